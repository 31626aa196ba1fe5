/*
 * Turns failures and level wins into steps on a ladder of rungs. GameOver() raises a stored count,
 * and LevelSuccess() spends it at levels divisible by four, returning a verdict without moving the
 * rung. The rung changes only when a caller stores the result of applyVerdict() through
 * setCurrentAdaptiveIndex().
 */
#include "levels/AdaptiveLevels.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/Values.h"
#include "engine/Log.h"
#include "engine/LogLine.h"
#include "engine/Math.h"
#include "engine/Store.h"

namespace {

constexpr const char* kGameOverCountKey = "LevelGameOverCount";
constexpr const char* kLastAdaptiveLevelKey = "LastAdaptiveLevel";
constexpr const char* kCurrentAdaptiveIndexKey = "CurrentAdaptiveIndex";
// Failures before level 10 and evaluations before level 10 do not count.
constexpr int kFirstCountedLevel = 10;
constexpr int kEvaluationEvery = 4;
constexpr int kMaxFailuresForIncrease = 1;
constexpr int kMinFailuresForDecrease = 4;

}  // namespace

std::unique_ptr<AdaptiveLevels> AdaptiveLevels::instance;

AdaptiveLevels& AdaptiveLevels::Instance() {
    // The private constructor is out of reach of std::make_unique, hence reset(new ...).
    if (!instance)
        instance.reset(new AdaptiveLevels());
    return *instance;
}

int AdaptiveLevels::GameOverCount() const {
    // A negative stored count reads as 0.
    return std::max(eng::Store::shared().getInt(kGameOverCountKey, 0), 0);
}

void AdaptiveLevels::setGameOverCount(int value) {
    eng::Store::shared().setInt(kGameOverCountKey, std::max(value, 0));
}

int AdaptiveLevels::LastAdaptiveLevel() const {
    return eng::Store::shared().getInt(kLastAdaptiveLevelKey, 0);
}

void AdaptiveLevels::setLastAdaptiveLevel(int value) {
    eng::Store::shared().setInt(kLastAdaptiveLevelKey, value);
}

int AdaptiveLevels::CurrentAdaptiveIndex() const {
    return eng::Store::shared().getInt(kCurrentAdaptiveIndexKey, 0);
}

void AdaptiveLevels::setCurrentAdaptiveIndex(int value) {
    eng::Store::shared().setInt(kCurrentAdaptiveIndexKey, clampRung(value));
}

int AdaptiveLevels::CurrentAdaptiveIndexForLadder() const {
    return clampRung(CurrentAdaptiveIndex());
}

void AdaptiveLevels::GameOver(int level) {
    if (level >= kFirstCountedLevel)
        setGameOverCount(eng::addClamped(GameOverCount(), 1, 0, std::numeric_limits<int>::max()));
}

AdaptiveStatus AdaptiveLevels::LevelSuccess(int level) {
    eng::Log::info(eng::LogLine() << level << " level: " << GameOverCount());
    if (!Values::AdaptiveActiveStatus())
        return AdaptiveStatus::None;
    // The stored level keeps a replay of the level judged last from being judged again.
    if (level < kFirstCountedLevel || level == LastAdaptiveLevel())
        return AdaptiveStatus::None;
    eng::Log::info(eng::LogLine() << "CHECK FOR ADAPTIVE: " << level);
    // Levels 10 and 11 leave here with the count intact, so their failures weigh on the verdict at
    // level 12.
    if (level % kEvaluationEvery != 0)
        return AdaptiveStatus::None;

    // Read before the reset below. The count starts over even when the verdict is None.
    const int failures = GameOverCount();
    setGameOverCount(0);
    setLastAdaptiveLevel(level);
    // 0 or 1 failures move up, 2 or 3 stay, 4 or more move down.
    if (failures <= kMaxFailuresForIncrease)
        return AdaptiveStatus::Increase;
    if (failures >= kMinFailuresForDecrease)
        return AdaptiveStatus::Decrease;
    return AdaptiveStatus::None;
}

int AdaptiveLevels::clampRung(int rung) {
    return std::clamp(rung, 0, kTopRung);
}

int AdaptiveLevels::applyVerdict(AdaptiveStatus status, int rung) {
    switch (status) {
        case AdaptiveStatus::Increase:
            // At the top rung, 6, an increase gives 7 and is clamped back to 6.
            return clampRung(rung + 1);
        case AdaptiveStatus::Decrease:
            return clampRung(rung - 1);
        default:
            return clampRung(rung);
    }
}

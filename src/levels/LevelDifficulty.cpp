/*
 * Scores stages from their geometry and speed, then builds level and system scores from those.
 * openWindows() does the groundwork: it turns the opened outer slots into the gaps left between
 * obstacles, which largestOpenArcDegrees() and blockedShare() reduce to one number. The functions
 * keep no state.
 */
#include "levels/LevelDifficulty.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr float kFullTurn = 360.0f;
constexpr float kPatternFactor = 1.25f;
constexpr float kReferenceSpeed = 60.0f;

// Free firing windows between consecutive open obstacles, in degrees.
std::vector<float> openWindows(const StageInfo& stage) {
    // The set sorts the slots and drops repeats; the gap arithmetic below needs both.
    std::set<int> slots;
    for (int i : stage.outerCircle_blockToBeOpenedIndexes) {
        if (i >= 0 && i < kOuterSlotCount)
            slots.insert(i);
    }
    if (slots.empty())
        return {kFullTurn};
    const std::vector<int> sorted(slots.begin(), slots.end());
    std::vector<float> windows;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        // The last slot is paired with the first one a turn later. A single obstacle thus gets one
        // window that runs right round to itself.
        const int next = k + 1 < sorted.size() ? sorted[k + 1] : sorted[0] + kOuterSlotCount;
        const float apart = static_cast<float>(next - sorted[k]) * kDegreesPerSlot;
        // Both neighbours take their contact width from the gap, and a gap narrower than that
        // counts as 0.
        windows.push_back(std::max(0.0f, apart - 2.0f * LevelDifficulty::kObstacleContactDegrees));
    }
    return windows;
}

}  // namespace

float LevelDifficulty::largestOpenArcDegrees(const StageInfo& stage) {
    const std::vector<float> windows = openWindows(stage);
    // openWindows() returns at least one window, so the dereference is valid.
    return *std::max_element(windows.begin(), windows.end());
}

float LevelDifficulty::blockedShare(const StageInfo& stage) {
    float open = 0.0f;
    for (float w : openWindows(stage))
        open += w;
    return std::clamp(1.0f - open / kFullTurn, 0.0f, 1.0f);
}

float LevelDifficulty::stageDifficulty(const StageInfo& stage) {
    const float speed =
        stage.outerCircleSpeed != 0.0f ? stage.outerCircleSpeed : stage.innerCircleSpeed;
    std::set<int> closed;
    for (int i : stage.innerCircle_blockToBeClosedIndexes) {
        if (i >= 0 && i < kInnerSlotCount)
            closed.insert(i);
    }
    // Repeated closed slots count once, thanks to the set.
    const float parts = static_cast<float>(kInnerSlotCount - static_cast<int>(closed.size()));
    const bool stops = stage.outerCircleMovementType != MovementType::FULL_ROTATE_WITHOUT_STOP;
    // Half blocked at speed -120 with a stopping pattern and no closed parts gives 0.5 * 2 * 1.25
    // * 1 = 1.25.
    return blockedShare(stage) * (std::fabs(speed) / kReferenceSpeed) *
           (stops ? kPatternFactor : 1.0f) * (parts / static_cast<float>(kInnerSlotCount));
}

float LevelDifficulty::levelDifficulty(const LevelInfo& level) {
    float sum = 0.0f;
    for (const StageInfoPtr& stage : level.stages) {
        if (stage)
            sum += stageDifficulty(*stage);
    }
    return sum;
}

float LevelDifficulty::systemDifficulty(const LevelSystem& system) {
    // Avoids dividing by zero below.
    if (system.levelList.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const LevelInfo& level : system.levelList)
        sum += levelDifficulty(level);
    return sum / static_cast<float>(system.levelList.size());
}

/*
 * Checks how failures and successes steer the difficulty ladder. GameOver() adds to a stored count
 * from level 10 on, and LevelSuccess() turns that count into a verdict at levels such as 12, 16
 * and 20, then resets it and remembers the level. applyVerdict() maps a verdict and a rung to the
 * next rung, from 0 to 6. Count, level and rung live in the store, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "core/Values.h"
#include "engine/Store.h"
#include "levels/AdaptiveLevels.h"
#include "levels/LevelTestSupport.h"

namespace {

class AdaptiveLevelsTest : public LevelTest {
  protected:
    // The -99 marks a key that was never written, as no test here stores that value.
    static int stored(const std::string& key) { return eng::Store::shared().getInt(key, -99); }
    // Level 20 lies above 10, where counting starts, so each call adds one failure.
    static void failTimes(int count) {
        for (int i = 0; i < count; ++i)
            AdaptiveLevels::Instance().GameOver(20);
    }
};

TEST_F(AdaptiveLevelsTest, EvaluationAtLevelTwelveJudgesTheFailures) {
    const std::pair<int, AdaptiveStatus> cases[] = {
        {0, AdaptiveStatus::Increase}, {1, AdaptiveStatus::Increase}, {2, AdaptiveStatus::None},
        {3, AdaptiveStatus::None},     {4, AdaptiveStatus::Decrease}, {7, AdaptiveStatus::Decrease},
    };
    for (const auto& [failures, verdict] : cases) {
        // Without a new store the level 12 remembered from the case before would block the
        // evaluation, and the verdict would be None.
        eng::Store::setShared(std::make_unique<eng::Store>());
        eng::Log::clearMemory();
        Values::setAdaptiveActiveStatus(true);
        failTimes(failures);
        EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(12), verdict) << failures;
        EXPECT_EQ(stored("LevelGameOverCount"), 0) << failures;
        EXPECT_EQ(stored("LastAdaptiveLevel"), 12) << failures;
        EXPECT_EQ(eng::Log::lines(),
                  (std::vector<std::string>{"12 level: " + std::to_string(failures),
                                            "CHECK FOR ADAPTIVE: 12"}));
    }
}

TEST_F(AdaptiveLevelsTest, LevelsBetweenEvaluationsNeverChangeAnything) {
    Values::setAdaptiveActiveStatus(true);
    // Five failures would bring Decrease if the levels below were judged.
    failTimes(5);
    for (int level : {13, 14, 15}) {
        EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(level), AdaptiveStatus::None);
        EXPECT_TRUE(logged("CHECK FOR ADAPTIVE: " + std::to_string(level)));
    }
    EXPECT_EQ(stored("LevelGameOverCount"), 5);
    EXPECT_EQ(stored("LastAdaptiveLevel"), -99);
}

TEST_F(AdaptiveLevelsTest, NoEvaluationEarlyTwiceOrWhenSwitchedOff) {
    failTimes(3);
    // Off: only the count line, nothing reset.
    EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(12), AdaptiveStatus::None);
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"12 level: 3"}));
    EXPECT_EQ(stored("LevelGameOverCount"), 3);

    Values::setAdaptiveActiveStatus(true);
    eng::Log::clearMemory();
    EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(8), AdaptiveStatus::None);
    EXPECT_FALSE(logged("CHECK FOR ADAPTIVE: 8"));

    // Three failures give None and reset the count. The repeat at 16 is skipped, so level 20 then
    // finds no failures and gives Increase.
    EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(16), AdaptiveStatus::None);  // 3 failures
    EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(16), AdaptiveStatus::None);  // same level
    EXPECT_EQ(countLogged("CHECK FOR ADAPTIVE: 16"), 1);
    EXPECT_EQ(AdaptiveLevels::Instance().LevelSuccess(20), AdaptiveStatus::Increase);
}

TEST_F(AdaptiveLevelsTest, FailuresCountFromLevelTenOnWhetherOnOrOff) {
    AdaptiveLevels::Instance().GameOver(9);
    // A failure at level 9 does not even create the key.
    EXPECT_EQ(stored("LevelGameOverCount"), -99);
    AdaptiveLevels::Instance().GameOver(10);
    AdaptiveLevels::Instance().GameOver(57);
    EXPECT_EQ(stored("LevelGameOverCount"), 2);
}

TEST_F(AdaptiveLevelsTest, RungWritesClampAndReadsStayRaw) {
    AdaptiveLevels& a = AdaptiveLevels::Instance();
    EXPECT_EQ(a.CurrentAdaptiveIndex(), 0);
    a.setCurrentAdaptiveIndex(7);
    EXPECT_EQ(stored("CurrentAdaptiveIndex"), 6);
    a.setCurrentAdaptiveIndex(-1);
    EXPECT_EQ(stored("CurrentAdaptiveIndex"), 0);

    // Another writer's value is reported as stored, but indexing stays on the ladder.
    for (const auto& [raw, rung] : {std::pair{9, 6}, {-3, 0}, {4, 4}}) {
        // Written past the setter, which would have clamped it.
        eng::Store::shared().setInt("CurrentAdaptiveIndex", raw);
        EXPECT_EQ(a.CurrentAdaptiveIndex(), raw);
        EXPECT_EQ(a.CurrentAdaptiveIndexForLadder(), rung);
        EXPECT_EQ(stored("CurrentAdaptiveIndex"), raw);
    }
}

TEST_F(AdaptiveLevelsTest, VerdictMovesOneRungAndStaysOnTheLadder) {
    struct Case {
        AdaptiveStatus status;
        int rung, expected;
    };
    // Decrease from 9 gives 6 because the move comes first and the clamp second: 9 to 8, then 6.
    // Clamping first would give 5.
    const Case cases[] = {
        {AdaptiveStatus::Increase, 2, 3}, {AdaptiveStatus::Decrease, 2, 1},
        {AdaptiveStatus::None, 4, 4},     {AdaptiveStatus::Increase, 6, 6},
        {AdaptiveStatus::Decrease, 0, 0}, {AdaptiveStatus::Decrease, 9, 6},
        {AdaptiveStatus::None, -4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdaptiveLevels::applyVerdict(c.status, c.rung), c.expected)
            << static_cast<int>(c.status) << " from " << c.rung;
    }
}

}  // namespace

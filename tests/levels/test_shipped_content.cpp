/*
 * Loads the real level content from the source directory and checks what the game relies on:
 * enough systems, shared stage records, passable stages and a difficulty that rises. Difficulty is
 * compared in two ways, through LevelDifficulty and through plain averages of obstacles, speed and
 * stops over ranges of levels. The last test hands the content to a LevelManager and looks up
 * levels in each system that can be selected. The tests share one loaded copy and only read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "levels/ContentLoader.h"
#include "levels/LevelDifficulty.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestSupport.h"

namespace {

class ShippedContentTest : public LevelTest {
  protected:
    // The content is loaded once, on the first call, and kept until the program ends, so
    // references and raw pointers into it stay valid. The check of ok() runs on every call, so
    // each test that needs the content reports a failed load. Such a test then gets an empty
    // content instead of reading a missing one.
    static const LevelContent& content() {
        static const LoadResult loaded = ContentLoader::load(ContentLoader::sourceContentDir());
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        static const LevelContent empty;
        return loaded.ok() ? *loaded.content : empty;
    }
};

TEST_F(ShippedContentTest, LoadsWithEverySystemTheGameSelects) {
    const LevelContent& c = content();
    ASSERT_GE(c.wholeLevelList.size(), 21u);
    // The default system repeats entries 10 to 24 once the player is past its end, which takes at
    // least 25 levels.
    EXPECT_GE(c.wholeLevelList[0].levelList.size(), 25u);
    EXPECT_FALSE(c.levelBonusMode.levels.empty());
    EXPECT_FLOAT_EQ(c.tuning.spaceBetweenStages, 15.0f);
    EXPECT_GT(c.tuning.bonusMultiplier, 0);
}

TEST_F(ShippedContentTest, LevelsShareTheRecordsOfTheStageLists) {
    const LevelContent& c = content();
    // Holds addresses, not values: a level with its own equal copy of a stage fails, because it
    // must point to the record in the list.
    std::set<const StageInfo*> listed;
    for (const CustomStages* list : {&c.easyStages, &c.mediumStages, &c.hardStages, &c.oldStages}) {
        for (const StageInfoPtr& s : list->stages)
            listed.insert(s.get());
    }
    for (const LevelSystem& system : c.wholeLevelList) {
        for (const LevelInfo& level : system.levelList) {
            for (const StageInfoPtr& s : level.stages)
                EXPECT_TRUE(listed.count(s.get()));
        }
    }
}

TEST_F(ShippedContentTest, EveryStageLeavesAWideOpenArc) {
    const LevelContent& c = content();
    for (const CustomStages* list : {&c.easyStages, &c.mediumStages, &c.hardStages, &c.oldStages}) {
        for (std::size_t i = 0; i < list->stages.size(); ++i) {
            EXPECT_GE(LevelDifficulty::largestOpenArcDegrees(*list->stages[i]), 40.0f) << i;
        }
    }
}

TEST_F(ShippedContentTest, StageListsGetHarderFromEasyToHard) {
    const LevelContent& c = content();
    auto mean = [](const CustomStages& list) {
        float sum = 0.0f;
        for (const StageInfoPtr& s : list.stages)
            sum += LevelDifficulty::stageDifficulty(*s);
        // An empty list gives 0 / 0, which is NaN. Every comparison with NaN is false, so the test
        // fails instead of passing unnoticed.
        return sum / static_cast<float>(list.stages.size());
    };
    EXPECT_LT(mean(c.easyStages), mean(c.mediumStages));
    EXPECT_LT(mean(c.mediumStages), mean(c.hardStages));
}

TEST_F(ShippedContentTest, DefaultAndLadderSystemsRiseInDifficulty) {
    const LevelContent& c = content();
    ASSERT_GE(c.wholeLevelList.size(), 21u);
    // Each system must be strictly harder than the one before it in this list, and the first must
    // be above zero.
    float previous = 0.0f;
    for (int index : {12, 15, 16, 17, 18, 19, 20}) {
        const float d =
            LevelDifficulty::systemDifficulty(c.wholeLevelList[static_cast<std::size_t>(index)]);
        EXPECT_GT(d, previous) << "system " << index;
        previous = d;
    }
}

// Mean over levels `from` to `to` (1-based) of a per-level figure.
template <typename F>
float meanOver(const LevelSystem& system, int from, int to, F figure) {
    float sum = 0.0f;
    for (int l = from; l <= to; ++l)
        sum += figure(system.levelList[static_cast<std::size_t>(l - 1)]);
    // Both ends count: levels 9 to 20 are entries 8 to 19, so the sum is divided by 20 - 9 + 1 =
    // 12. The caller must keep the range inside the system.
    return sum / static_cast<float>(to - from + 1);
}

float obstacles(const LevelInfo& level) {
    float n = 0.0f;
    for (const StageInfoPtr& s : level.stages)
        n += static_cast<float>(s->outerCircle_blockToBeOpenedIndexes.size());
    // Dividing by the number of stages keeps a level with three stages from looking harder than
    // one with two merely because it is longer.
    return n / static_cast<float>(level.stages.size());
}

float speed(const LevelInfo& level) {
    float v = 0.0f;
    // The sign is dropped, so -30 and 30 count as equally fast. The inner circle's speed counts
    // only where the outer one stands still.
    for (const StageInfoPtr& s : level.stages)
        v += std::fabs(s->outerCircleSpeed != 0.0f ? s->outerCircleSpeed : s->innerCircleSpeed);
    return v / static_cast<float>(level.stages.size());
}

float stopShare(const LevelInfo& level) {
    float n = 0.0f;
    // Every movement type other than the full turn without a stop counts as stopping, so a level
    // with two such stages out of three gives about 0.67.
    for (const StageInfoPtr& s : level.stages)
        n += s->outerCircleMovementType != MovementType::FULL_ROTATE_WITHOUT_STOP ? 1.0f : 0.0f;
    return n / static_cast<float>(level.stages.size());
}

TEST_F(ShippedContentTest, TheDefaultSystemKeepsGettingHarder) {
    const LevelContent& c = content();
    ASSERT_GE(c.wholeLevelList.size(), 13u);
    // LevelGroupID 11 plays system 12.
    const LevelSystem& system = c.wholeLevelList[12];
    // The averages below read up to level 100 without a bounds check, so a shorter system has to
    // end the test here.
    ASSERT_EQ(system.levelList.size(), 100u);
    const auto difficulty = [](const LevelInfo& l) { return LevelDifficulty::levelDifficulty(l); };
    EXPECT_LT(meanOver(system, 1, 8, difficulty), meanOver(system, 9, 20, difficulty));
    EXPECT_GT(meanOver(system, 41, 100, difficulty), 1.5f * meanOver(system, 9, 20, difficulty));
    // Block after block: more obstacles, faster rings, more stops.
    for (auto figure : {obstacles, speed, stopShare}) {
        EXPECT_LT(meanOver(system, 1, 8, figure), meanOver(system, 9, 38, figure));
        EXPECT_LT(meanOver(system, 9, 38, figure), meanOver(system, 71, 100, figure));
    }
}

// How the ladder's rungs rise is measured with the player models, in test_level_checker.cpp
// (ShippedTimingTest).

TEST_F(ShippedContentTest, EveryLevelOfTheLadderCanBeSelected) {
    LevelManager lm;
    lm.setContent(content());
    for (int selected : {-1, 11, 14, 15, 16, 17, 18, 19}) {
        lm.SELECTED_LEVEL_SYSTEM_INDEX = selected;
        // Steps of 7 up to 294 reach well past a system of 100 levels, so the repeat rules are
        // tried as well as direct entries. The level number is kept one above the index.
        for (int a = 0; a < 300; a += 7) {
            const LevelInfo* info = lm.getLevelInfoFor(a + 1, a);
            ASSERT_NE(info, nullptr);
            EXPECT_GE(info->stages.size(), 1u);
            EXPECT_LE(info->stages.size(), 3u);
        }
        // A selection without a system would have been set back to -1, so an unchanged value shows
        // that the system exists.
        EXPECT_EQ(lm.SELECTED_LEVEL_SYSTEM_INDEX, selected);
    }
}

}  // namespace

/*
 * Checks the content folder of the source tree rather than made-up data. The tests share one set
 * of records, loaded once through content(), and look at its shared stages, open arcs, rising
 * difficulty and selectable levels. A failure here can therefore come from an edit of the content
 * files as well as from the loader.
 */
#include <gtest/gtest.h>

#include <set>

#include "levels/ContentLoader.h"
#include "levels/LevelDifficulty.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestSupport.h"

namespace {

class ShippedContentTest : public LevelTest {
  protected:
    static const LevelContent& content() {
        // Loaded on the first call and kept for the rest of the process. A failed load is reported
        // again on each call, and the empty content below still gives the caller a valid
        // reference.
        static const LoadResult loaded = ContentLoader::load(ContentLoader::sourceContentDir());
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        static const LevelContent empty;
        return loaded.ok() ? *loaded.content : empty;
    }
};

TEST_F(ShippedContentTest, LoadsWithEverySystemTheGameSelects) {
    const LevelContent& c = content();
    ASSERT_GE(c.wholeLevelList.size(), 21u);
    EXPECT_GE(c.wholeLevelList[0].levelList.size(), 25u);
    EXPECT_FALSE(c.levelBonusMode.levels.empty());
    EXPECT_FLOAT_EQ(c.tuning.spaceBetweenStages, 15.0f);
    EXPECT_GT(c.tuning.bonusMultiplier, 0);
}

TEST_F(ShippedContentTest, LevelsShareTheRecordsOfTheStageLists) {
    const LevelContent& c = content();
    // Holds addresses, not values, so a level stage that is merely equal to a listed one fails the
    // check.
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
        // An empty list would give NaN here, and the comparisons below would then fail.
        return sum / static_cast<float>(list.stages.size());
    };
    EXPECT_LT(mean(c.easyStages), mean(c.mediumStages));
    EXPECT_LT(mean(c.mediumStages), mean(c.hardStages));
}

TEST_F(ShippedContentTest, DefaultAndLadderSystemsRiseInDifficulty) {
    const LevelContent& c = content();
    ASSERT_GE(c.wholeLevelList.size(), 21u);
    // Starting at 0 also asks the first system for a difficulty above zero; two equal neighbours
    // fail too.
    float previous = 0.0f;
    for (int index : {12, 15, 16, 17, 18, 19, 20}) {
        const float d =
            LevelDifficulty::systemDifficulty(c.wholeLevelList[static_cast<std::size_t>(index)]);
        EXPECT_GT(d, previous) << "system " << index;
        previous = d;
    }
}

TEST_F(ShippedContentTest, EveryLevelOfTheLadderCanBeSelected) {
    LevelManager lm;
    lm.setContent(content());
    for (int selected : {-1, 11, 14, 15, 16, 17, 18, 19}) {
        lm.SELECTED_LEVEL_SYSTEM_INDEX = selected;
        // Samples 43 values from 0 to 294, with the first argument one ahead of the second.
        for (int a = 0; a < 300; a += 7) {
            const LevelInfo* info = lm.getLevelInfoFor(a + 1, a);
            ASSERT_NE(info, nullptr);
            EXPECT_GE(info->stages.size(), 1u);
            EXPECT_LE(info->stages.size(), 3u);
        }
        // Looking levels up must leave the selection as it was.
        EXPECT_EQ(lm.SELECTED_LEVEL_SYSTEM_INDEX, selected);
    }
}

}  // namespace

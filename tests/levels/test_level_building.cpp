/*
 * Builds level systems through a LevelManager that holds four stage lists of known size, then asks
 * of each stage in the result which list it came from. Systems come in three ways: from shuffled
 * queues, from single random draws by hardness, and from a range of old stages; in each case the
 * new system lands at the end of wholeLevelList. The queues and draws depend on the random
 * generator, so a test either fixes the seed, repeats over many seeds or draws, or checks only
 * what must hold for any order. Refusals are checked through the errors counted in the log.
 */
#include <gtest/gtest.h>

#include <set>

#include "levels/LevelManager.h"
#include "levels/LevelTestSupport.h"

namespace {

// GoogleTest makes a new fixture object for each test, so the queues, cursors and system list of
// lm never carry over from one test to the next.
class LevelBuildingTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        lm.setStageAssets(makeStages(10, 0), makeStages(5, 100), makeStages(4, 200),
                          makeStages(8, 300));
    }

    // The three checks tell the pools apart only as long as the lists share no stage. The
    // single-draw test depends on this: a medium stage that also counted as easy would break its
    // expected flags.
    bool isEasy(const StageInfoPtr& s) const { return contains(lm.easyStages, s); }
    bool isMedium(const StageInfoPtr& s) const { return contains(lm.mediumStages, s); }
    bool isHard(const StageInfoPtr& s) const { return contains(lm.hardStages, s); }

    LevelManager lm;
};

// The manager keeps a second copy of each list next to the asset itself. The single draws read
// that copy, which is why a later test can empty hardStageList alone and leave hardStages as it
// was.
TEST_F(LevelBuildingTest, AssetsFillTheSingleDrawPools) {
    EXPECT_EQ(lm.easyStageList, lm.easyStages.stages);
    EXPECT_EQ(lm.mediumStageList, lm.mediumStages.stages);
    EXPECT_EQ(lm.hardStageList, lm.hardStages.stages);
}

TEST_F(LevelBuildingTest, NewSystemFromQueuesHasFourBlocksAfterLevelOne) {
    lm.addNewLevelSystem();
    ASSERT_EQ(lm.wholeLevelList.size(), 1u);
    const auto& levels = lm.wholeLevelList[0].levelList;
    // 33 is one opening level plus four blocks of eight.
    ASSERT_EQ(levels.size(), 33u);
    EXPECT_EQ(levels[0].stages,
              (std::vector<StageInfoPtr>{lm.easyStages.stages[0], lm.easyStages.stages[1]}));

    // Collects the stage counts met on the way. Without the final check for both 2 and 3, a
    // builder that never added a third stage would still pass.
    std::set<std::size_t> sizesSeen;
    for (std::size_t l = 1; l < levels.size(); ++l) {
        const auto& st = levels[l].stages;
        // Entry 0 is the opening level, so it is taken off first: entries 1 to 8 give block 1,
        // entry 9 gives 8 / 8 + 1 = 2, and entry 32 gives 31 / 8 + 1 = 4.
        const int block = static_cast<int>((l - 1) / 8) + 1;
        SCOPED_TRACE("level " + std::to_string(l + 1));
        // This has to be an ASSERT, because st[0] and st[1] are read below without another size
        // check.
        ASSERT_GE(st.size(), 2u);
        ASSERT_LE(st.size(), block == 1 ? 2u : 3u);
        sizesSeen.insert(st.size());
        EXPECT_TRUE(isEasy(st[0]));
        switch (block) {
            case 1:
                EXPECT_TRUE(isEasy(st[1]));
                break;
            case 2:
                EXPECT_TRUE(isEasy(st[1]));
                if (st.size() == 3) {
                    EXPECT_TRUE(isMedium(st[2]));
                }
                break;
            // Block 3 is the mixed one: after the easy first stage, each further stage may be easy
            // or medium, so only a hard one fails.
            case 3:
                for (std::size_t i = 1; i < st.size(); ++i) {
                    EXPECT_TRUE(isEasy(st[i]) || isMedium(st[i]));
                }
                break;
            // Block 4 still opens with an easy stage, checked above the switch. Its second stage
            // is medium and an optional third is hard.
            default:
                EXPECT_TRUE(isMedium(st[1]));
                if (st.size() == 3) {
                    EXPECT_TRUE(isHard(st[2]));
                }
                break;
        }
    }
    EXPECT_EQ(sizesSeen, (std::set<std::size_t>{2, 3}));
}

TEST_F(LevelBuildingTest, LevelTwoNeverUsesTheTwoOpeningStages) {
    // One seed could miss the opening stages by luck, so the build is repeated for 60 orders, each
    // with a new manager whose queues and cursors have not been used.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        eng::Random::seed(seed);
        LevelManager fresh;
        // Stages are compared by pointer, so the new manager must get the very records of lm.
        // Lists made anew would differ from them in any case and the check would prove nothing.
        fresh.setStageAssets(lm.easyStages, lm.mediumStages, lm.hardStages, lm.oldStages);
        fresh.addNewLevelSystem();
        for (const StageInfoPtr& s : fresh.wholeLevelList[0].levelList[1].stages) {
            EXPECT_NE(s, lm.easyStages.stages[0]) << "seed " << seed;
            EXPECT_NE(s, lm.easyStages.stages[1]) << "seed " << seed;
        }
    }
}

TEST_F(LevelBuildingTest, QueueCursorMovesBeforeReadingAndRefillsAtTheEnd) {
    const CustomStages queue = makeStages(3, 900);
    lm.shuffledEasyStageInfoList = queue.stages;
    // The cursor steps first and reads second: from 0 the first read returns entry 1, and entry 0
    // is passed over.
    lm.eIndex = 0;
    EXPECT_EQ(lm.getNextStageInfoFromEasyShuffledList(), queue.stages[1]);
    EXPECT_EQ(lm.getNextStageInfoFromEasyShuffledList(), queue.stages[2]);
    EXPECT_EQ(lm.eIndex, 2);
    // Cursor 3 reaches the end: a shuffle of all 10 easy stages, read at 3 % 10.
    const StageInfoPtr third = lm.getNextStageInfoFromEasyShuffledList();
    EXPECT_EQ(lm.eIndex, 3);
    // The size of 10 shows that the refill comes from the easy list and not from the three stages
    // put in by hand. It also guards the read of entry 3 below.
    ASSERT_EQ(lm.shuffledEasyStageInfoList.size(), 10u);
    EXPECT_EQ(third, lm.shuffledEasyStageInfoList[3]);
    EXPECT_TRUE(isEasy(third));

    lm.shuffledHardStageInfoList = {lm.hardStages.stages[0], lm.hardStages.stages[1]};
    lm.hIndex = 5;  // beyond a short queue: the read wraps instead of running off the end
    // The cursor steps from 5 to 6, and 6 % 2 = 0 picks the first of the two stages. The cursor
    // itself is left at the wrapped value.
    EXPECT_EQ(lm.getNextStageInfoFromHardShuffledList(), lm.hardStages.stages[0]);
    EXPECT_EQ(lm.hIndex, 0);
}

TEST_F(LevelBuildingTest, CursorsCarryOverToTheNextSystem) {
    // Filling the easy queue is the first draw of a build, so the same seed gives the same queue.
    const std::vector<StageInfoPtr> later(lm.easyStages.stages.begin() + 2,
                                          lm.easyStages.stages.end());
    // Works out the expected queue in advance: the easy list without its two opening stages,
    // shuffled from a known seed. The same seed is set again before the build, since this shuffle
    // has already used up random numbers.
    eng::Random::seed(5);
    const std::vector<StageInfoPtr> queue = eng::Random::shuffled(later);

    eng::Random::seed(5);
    lm.eIndex = 4;  // left over from an earlier system
    lm.addNewLevelSystem();
    // Level 1 takes its stages without the queue, so level 2 makes the first two reads: the cursor
    // goes from 4 to 5 and then to 6, both inside the queue of eight.
    EXPECT_EQ(lm.wholeLevelList[0].levelList[1].stages[0], queue[5]);
    EXPECT_EQ(lm.wholeLevelList[0].levelList[1].stages[1], queue[6]);
}

TEST_F(LevelBuildingTest, NewSystemNeedsEnoughStages) {
    LevelManager thin;
    // Two easy stages are just enough to open level 1 and leave none for the easy queue. The build
    // must refuse as a whole, with one error and no half-filled system in the list.
    thin.setStageAssets(makeStages(2), makeStages(1), makeStages(1), makeStages(1));
    thin.addNewLevelSystem();
    EXPECT_TRUE(thin.wholeLevelList.empty());
    EXPECT_EQ(eng::Log::errors().size(), 1u);
}

TEST_F(LevelBuildingTest, RandomSystemHasEightEasyLevelsThenChosenHardness) {
    // The three arguments are the hardness of the first, second and optional third stage, used
    // from level 9 on. The eight levels before that ignore them and take two easy stages each.
    lm.SetupNewLevel(StageHardness::B, StageHardness::C, StageHardness::AB);
    ASSERT_EQ(lm.wholeLevelList.size(), 1u);
    const auto& levels = lm.wholeLevelList[0].levelList;
    ASSERT_EQ(levels.size(), 100u);
    std::set<std::size_t> sizesSeen;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const auto& st = levels[l].stages;
        SCOPED_TRACE("level " + std::to_string(l + 1));
        if (l < 8) {
            ASSERT_EQ(st.size(), 2u);
            EXPECT_TRUE(isEasy(st[0]) && isEasy(st[1]));
            continue;
        }
        ASSERT_TRUE(st.size() == 2 || st.size() == 3);
        sizesSeen.insert(st.size());
        EXPECT_TRUE(isMedium(st[0]));
        EXPECT_TRUE(isHard(st[1]));
        if (st.size() == 3) {
            EXPECT_TRUE(isEasy(st[2]) || isMedium(st[2]));
        }
    }
    EXPECT_EQ(sizesSeen, (std::set<std::size_t>{2, 3}));
    EXPECT_TRUE(eng::Log::errors().empty());
}

TEST_F(LevelBuildingTest, RandomSystemWithBadHardnessLogsAndSkipsTheStage) {
    lm.SetupNewLevel(StageHardness::A, static_cast<StageHardness>(9), StageHardness::A);
    const auto& levels = lm.wholeLevelList.at(0).levelList;
    EXPECT_EQ(levels.size(), 100u);
    // Only levels 9 to 100 use the chosen hardness, so the bad second value is met 100 - 8 = 92
    // times. The level stays in the list with fewer stages, and no null stage may be stored in it.
    EXPECT_EQ(countLogged("yanlis bilgi"), 92);
    for (const LevelInfo& level : levels) {
        for (const StageInfoPtr& s : level.stages)
            EXPECT_NE(s, nullptr);
    }
}

TEST_F(LevelBuildingTest, SingleDrawsComeFromTheNamedLists) {
    struct Case {
        StageHardness h;
        bool easy, medium, hard;
    };
    const Case cases[] = {
        {StageHardness::A, true, false, false}, {StageHardness::B, false, true, false},
        {StageHardness::C, false, false, true}, {StageHardness::AB, true, true, false},
        {StageHardness::AC, true, false, true}, {StageHardness::BC, false, true, true},
        {StageHardness::ABC, true, true, true},
    };
    for (const Case& c : cases) {
        bool seenEasy = false, seenMedium = false, seenHard = false;
        // One draw shows only one list. The flags gather what 200 draws have touched, so the test
        // can demand that every named list turns up and that no other list does.
        for (int i = 0; i < 200; ++i) {
            const StageInfoPtr s = lm.GetStage(c.h);
            ASSERT_NE(s, nullptr);
            seenEasy = seenEasy || isEasy(s);
            seenMedium = seenMedium || isMedium(s);
            seenHard = seenHard || isHard(s);
        }
        EXPECT_EQ(seenEasy, c.easy) << static_cast<int>(c.h);
        EXPECT_EQ(seenMedium, c.medium) << static_cast<int>(c.h);
        EXPECT_EQ(seenHard, c.hard) << static_cast<int>(c.h);
    }
    EXPECT_TRUE(eng::Log::errors().empty());
}

TEST_F(LevelBuildingTest, WrongHardnessGivesNoStage) {
    // The first two values are outside the enum. The four calls after them pass real values to a
    // helper meant for another number of lists, and all six must log and return null.
    EXPECT_EQ(lm.GetStage(static_cast<StageHardness>(7)), nullptr);
    EXPECT_EQ(lm.GetStage(static_cast<StageHardness>(-1)), nullptr);
    EXPECT_EQ(lm.GetLevelFromOneType(StageHardness::AB), nullptr);
    EXPECT_EQ(lm.GetLevelFromTwoTypes(StageHardness::C), nullptr);
    EXPECT_EQ(lm.GetLevelFromTwoTypes(StageHardness::ABC), nullptr);
    EXPECT_EQ(lm.GetLevelFromThreeTypes(StageHardness::BC), nullptr);
    EXPECT_EQ(countLogged("yanlis bilgi"), 6);
}

TEST_F(LevelBuildingTest, DrawFromEmptyPoolGivesNoStage) {
    lm.hardStageList.clear();
    EXPECT_EQ(lm.GetLevelFromOneType(StageHardness::C), nullptr);
    EXPECT_EQ(eng::Log::errors().size(), 1u);
}

TEST_F(LevelBuildingTest, OldSystemRepeatsEachOldStage) {
    // Both ends of the range count: 3 to 5 gives the old stages 3, 4 and 5, one level for each,
    // with the same stage placed twice.
    lm.SetupOldLevels(3, 5);
    const auto& levels = lm.wholeLevelList.at(0).levelList;
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const StageInfoPtr& old = lm.oldStages.stages[3 + i];
        EXPECT_EQ(levels[i].stages, (std::vector<StageInfoPtr>{old, old}));
    }

    // A reversed range still appends a system, an empty one, so the systems added later keep the
    // positions their callers expect.
    lm.SetupOldLevels(5, 3);
    ASSERT_EQ(lm.wholeLevelList.size(), 2u);
    EXPECT_TRUE(lm.wholeLevelList[1].levelList.empty());

    lm.SetupOldLevels(6, 10);  // 8 old stages: only 6 and 7 exist
    EXPECT_EQ(lm.wholeLevelList.at(2).levelList.size(), 2u);
    // The missing indexes 8, 9 and 10 match the three errors, which are counted over the whole
    // test.
    EXPECT_EQ(eng::Log::errors().size(), 3u);
}

}  // namespace

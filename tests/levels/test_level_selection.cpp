/*
 * Checks which level getLevelInfoFor returns for a level number and a non-bonus index.
 * SELECTED_LEVEL_SYSTEM_INDEX picks the system with an offset of one: -1 means system 0, which
 * follows the level number, and k means system k + 1, which follows the non-bonus index. The
 * levels used here are blank, so a result is recognised by its address inside the system. An index
 * without a system is set back to -1 during the call.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestSupport.h"

namespace {

// Systems of the given sizes; every level is told apart by its position.
void addSystems(LevelManager& lm, const std::vector<int>& sizes) {
    for (int n : sizes) {
        LevelSystem system;
        system.levelList.resize(static_cast<std::size_t>(n));
        lm.wholeLevelList.push_back(std::move(system));
    }
}

// Turns the returned pointer back into a position. The subtraction is valid only if info points
// into the selected system, so this must run after the lookup, which may have changed the
// selection.
long entryOf(const LevelManager& lm, const LevelInfo* info) {
    const LevelSystem& system =
        lm.wholeLevelList[static_cast<std::size_t>(lm.SELECTED_LEVEL_SYSTEM_INDEX + 1)];
    return info - system.levelList.data();
}

class LevelSelectionTest : public LevelTest {};

struct DefaultCase {
    int systemLevels;
    int level;
    long entry;
};

TEST_F(LevelSelectionTest, DefaultSystemFollowsRawLevelNumber) {
    // Past the end, the expected entries cycle through 10 to 24. For level 31, index 30 gives 10 +
    // (30 - 10) % 15 = 15, and level 41 is back at 10. Systems of 20 and 24 levels have no entry
    // 24 and start again at 0.
    const DefaultCase cases[] = {
        {30, 1, 0},
        {30, 6, 5},
        {30, 7, 6},
        {30, 30, 29},
        {30, 31, 15},
        {30, 40, 24},
        {30, 41, 10},
        {25, 26, 10},
        {20, 21, 0},
        {24, 25, 0},
        // A level number below 1 plays the first entry instead of a negative index.
        {30, 0, 0},
        {30, -7, 0},
    };
    for (const DefaultCase& c : cases) {
        LevelManager lm;
        addSystems(lm, {c.systemLevels});
        // The non-bonus index 999 must have no effect here, because the default system goes by the
        // level number.
        const LevelInfo* info = lm.getLevelInfoFor(c.level, 999);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(entryOf(lm, info), c.entry) << c.systemLevels << " levels, LEVEL " << c.level;
    }
}

TEST_F(LevelSelectionTest, OtherSystemFollowsNonBonusIndex) {
    // With 33 levels, indexes up to 32 are used directly. Past the end, 33 and 49 land 17 lower,
    // on 16 and 32; 50 starts over at 0, and 65 gives 15. A negative index plays the first entry.
    const std::pair<int, long> cases[] = {{0, 0},  {32, 32}, {33, 16}, {49, 32},
                                          {50, 0}, {65, 15}, {-3, 0}};
    for (const auto& [a, entry] : cases) {
        LevelManager lm;
        addSystems(lm, {30, 33});
        lm.SELECTED_LEVEL_SYSTEM_INDEX = 0;
        const LevelInfo* info = lm.getLevelInfoFor(-100, a);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(entryOf(lm, info), entry) << "a = " << a;
    }
}

TEST_F(LevelSelectionTest, SelectionInRangeIsKept) {
    LevelManager lm;
    // With 13 systems, index 11 reaches the last one, number 12. Only that system is enlarged, so
    // entry 7 and the logged count of 40 can come from nowhere else.
    addSystems(lm, std::vector<int>(13, 5));
    lm.wholeLevelList[12].levelList.resize(40);
    lm.SELECTED_LEVEL_SYSTEM_INDEX = 11;
    const LevelInfo* info = lm.getLevelInfoFor(1, 7);
    EXPECT_EQ(lm.SELECTED_LEVEL_SYSTEM_INDEX, 11);
    EXPECT_EQ(info, &lm.wholeLevelList[12].levelList[7]);
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"get level info: 12", "40"}));
}

TEST_F(LevelSelectionTest, SelectionOutOfRangeFallsBackToDefault) {
    // With 12 systems, index 11 would need system 12 and is out by just one; 40 is far out, and -5
    // lies below the default of -1.
    for (int selected : {11, 40, -5}) {
        eng::Log::clearMemory();
        LevelManager lm;
        addSystems(lm, std::vector<int>(12, 5));
        lm.wholeLevelList[0].levelList.resize(30);
        lm.SELECTED_LEVEL_SYSTEM_INDEX = selected;
        const LevelInfo* info = lm.getLevelInfoFor(7, 3);
        EXPECT_EQ(lm.SELECTED_LEVEL_SYSTEM_INDEX, -1) << selected;
        // After the fallback the default rule applies: level 7 plays entry 6, and the index 3 is
        // ignored.
        EXPECT_EQ(info, &lm.wholeLevelList[0].levelList[6]) << selected;
        EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"get level info: 0", "30"}));
    }
}

TEST_F(LevelSelectionTest, NoSystemsOrEmptySystemGiveNoLevel) {
    LevelManager none;
    EXPECT_EQ(none.getLevelInfoFor(1, 0), nullptr);
    EXPECT_EQ(eng::Log::errors().size(), 1u);

    eng::Log::clearMemory();
    LevelManager empty;
    addSystems(empty, {0, 0});
    empty.SELECTED_LEVEL_SYSTEM_INDEX = 0;
    EXPECT_EQ(empty.getLevelInfoFor(1, 0), nullptr);
    EXPECT_EQ(empty.getLevelInfoFor(100, 100), nullptr);
    EXPECT_EQ(eng::Log::errors().size(), 2u);
}

TEST_F(LevelSelectionTest, WithoutGameManagerGivesNoLevel) {
    // The instance is global, so it is put back for the tests that follow. The checks in between
    // are EXPECTs, because a failed ASSERT would leave the function before the restore.
    GameManager* saved = GameManager::instance;
    GameManager::instance = nullptr;
    LevelManager lm;
    addSystems(lm, {30});
    EXPECT_EQ(lm.getLevelInfo(), nullptr);
    EXPECT_EQ(eng::Log::errors().size(), 1u);
    GameManager::instance = saved;
}

}  // namespace

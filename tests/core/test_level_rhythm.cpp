/*
 * Holds a table of level numbers against the rhythm that makes a level normal, map or bonus and
 * gives it an index. Each row first picks the five-level or the four-level rhythm, then states the
 * kind and the indices expected for one level. The single test asks the rhythm both mode questions
 * for every row and looks up indices only where the row gives them. Levels count from 1 and
 * indices from 0.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/LevelRhythm.h"

namespace {

enum class Kind { normal, map, bonus };

struct RhythmCase {
    // False picks the five-level rhythm and true the four-level one, through forBonus3.
    bool bonus3;
    int level;
    Kind kind;
    int index;          // bonus index, map index or normal index, by kind; -1 to skip
    int obstacleIndex;  // -1 to skip (bonus levels)
};

// Readable test names: the cycle and the level, not the bytes of the case.
void PrintTo(const RhythmCase& c, std::ostream* os) {
    *os << (c.bonus3 ? "bonus3 level " : "bonus5 level ") << c.level;
}

class LevelRhythmTable : public ::testing::TestWithParam<RhythmCase> {};

TEST_P(LevelRhythmTable, TypeAndIndices) {
    const RhythmCase c = GetParam();
    const LevelRhythm r = LevelRhythm::forBonus3(c.bonus3);
    EXPECT_EQ(r.isInBonusMode(c.level), c.kind == Kind::bonus);
    // Both mode questions are asked whatever the kind, so a normal level passes only when both
    // answer no, and no level can pass as both.
    EXPECT_EQ(r.isInMapMode(c.level), c.kind == Kind::map);
    // Real indices start at 0, which leaves -1 free to mean that the row makes no claim. The kind
    // decides which getter is asked.
    if (c.index >= 0) {
        switch (c.kind) {
            case Kind::bonus:
                EXPECT_EQ(r.getBonusExactIndex(c.level), c.index);
                break;
            case Kind::map:
                EXPECT_EQ(r.getInMapModeExactIndex(c.level), c.index);
                break;
            case Kind::normal:
                EXPECT_EQ(r.getNormalLevelExactIndex(c.level), c.index);
                break;
        }
    }
    // This index runs over normal and map levels together, so it is checked apart from the kind's
    // own index.
    if (c.obstacleIndex >= 0) {
        EXPECT_EQ(r.getObstacleNormalLevelExactIndex(c.level), c.obstacleIndex);
    }
}

// Level 9 is the second map level, index 1. Levels 1 to 4 take obstacle indices 0 to 3, bonus
// level 5 takes none, and 6 to 9 take 4 to 7.
INSTANTIATE_TEST_SUITE_P(FiveLevelRhythm, LevelRhythmTable,
                         ::testing::Values(RhythmCase{false, 1, Kind::normal, 0, 0},
                                           RhythmCase{false, 2, Kind::normal, 1, 1},
                                           RhythmCase{false, 3, Kind::normal, 2, 2},
                                           RhythmCase{false, 4, Kind::map, 0, 3},
                                           RhythmCase{false, 5, Kind::bonus, 0, -1},
                                           RhythmCase{false, 6, Kind::normal, 3, 4},
                                           RhythmCase{false, 9, Kind::map, 1, 7},
                                           RhythmCase{false, 10, Kind::bonus, 1, -1},
                                           RhythmCase{false, 11, Kind::normal, 6, 8},
                                           RhythmCase{false, 14, Kind::map, 2, -1},
                                           RhythmCase{false, 15, Kind::bonus, 2, -1}));

// Level 5 follows normal levels 1 and 2, so its normal index is 2; map level 3 also counts for
// obstacles, which makes that index 3.
INSTANTIATE_TEST_SUITE_P(FourLevelRhythm, LevelRhythmTable,
                         ::testing::Values(RhythmCase{true, 1, Kind::normal, -1, -1},
                                           RhythmCase{true, 2, Kind::normal, -1, -1},
                                           RhythmCase{true, 3, Kind::map, 0, -1},
                                           RhythmCase{true, 4, Kind::bonus, 0, -1},
                                           RhythmCase{true, 5, Kind::normal, 2, 3},
                                           RhythmCase{true, 7, Kind::map, 1, -1},
                                           RhythmCase{true, 8, Kind::bonus, 1, -1},
                                           RhythmCase{true, 11, Kind::map, 2, -1},
                                           RhythmCase{true, 12, Kind::bonus, 2, -1}));

// Level numbers of 0 or below are neither bonus nor map levels in either rhythm.
INSTANTIATE_TEST_SUITE_P(NonPositiveLevels, LevelRhythmTable,
                         ::testing::Values(RhythmCase{false, 0, Kind::normal, -1, -1},
                                           RhythmCase{false, -4, Kind::normal, -1, -1},
                                           RhythmCase{false, -5, Kind::normal, -1, -1},
                                           RhythmCase{true, -1, Kind::normal, -1, -1},
                                           RhythmCase{true, -4, Kind::normal, -1, -1}));

}  // namespace

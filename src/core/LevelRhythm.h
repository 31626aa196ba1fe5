#pragma once

// Which level numbers are bonus and map levels, and each level's number within its type.
// b: every b-th level is a bonus level; m: the first map level (always the one before a bonus).
// Division truncates toward zero and the remainder takes the dividend's sign, as in C++.
struct LevelRhythm {
    int bonusLevelInterval = 5;
    int mapliLevelInterval = 4;

    static LevelRhythm forBonus3(bool bonus3Active) {
        return bonus3Active ? LevelRhythm{4, 3} : LevelRhythm{5, 4};
    }

    bool isInBonusMode(int level) const {
        return level >= bonusLevelInterval && level % bonusLevelInterval == 0;
    }
    bool isInMapMode(int level) const {
        return level >= mapliLevelInterval &&
               (level - mapliLevelInterval) % (mapliLevelInterval + 1) == 0;
    }
    int getBonusExactIndex(int level) const { return level / bonusLevelInterval - 1; }
    int getInMapModeExactIndex(int level) const {
        return (level - mapliLevelInterval) / (mapliLevelInterval + 1);
    }
    int getNormalLevelExactIndex(int level) const {
        const int b = bonusLevelInterval;
        return (level - 1) % b + (level / b) * (b - 2);
    }
    int getObstacleNormalLevelExactIndex(int level) const {
        const int b = bonusLevelInterval;
        return (level - 1) % b + (level / b) * (b - 1);
    }
};

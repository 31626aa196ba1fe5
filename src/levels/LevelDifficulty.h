#pragma once

#include "levels/LevelRecords.h"

// Rough difficulty measures of authored levels, for content tools and content checks.
class LevelDifficulty {
  public:
    // A ball meets an open obstacle within this many degrees of the line of fire.
    static constexpr float kObstacleContactDegrees = 8.0f;

    // Widest arc of firing angles that no open obstacle blocks (360 without obstacles).
    static float largestOpenArcDegrees(const StageInfo& stage);
    // Share of firing angles that some open obstacle blocks, 0 to 1.
    static float blockedShare(const StageInfo& stage);
    // Grows with blocked share, ring speed, a pattern with stops and the parts to break.
    static float stageDifficulty(const StageInfo& stage);
    static float levelDifficulty(const LevelInfo& level);
    // Mean level difficulty over the whole system (0 when it has no levels).
    static float systemDifficulty(const LevelSystem& system);
};

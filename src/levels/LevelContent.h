#pragma once

#include <optional>
#include <string>
#include <vector>

#include "levels/LevelRecords.h"

// Values an editor would set on the scene's components.
struct Tuning {
    float spaceBetweenStages = 15.0f;  // road distance between two stages of a level
    int bonusMultiplier = 5;           // coins per gold in bonus levels
    // The rewarded-video ad unit of the advertising SDK: 32 lowercase hexadecimal characters.
    std::string rewardedVideoAdUnit = "5c1e3a9d7b2f4e6a8c0d1f3b5a7e9c24";
};

// Everything the content directory authors for levels.
struct LevelContent {
    CustomStages easyStages;
    CustomStages mediumStages;
    CustomStages hardStages;
    CustomStages oldStages;
    // Level systems; their stages are the records of the four lists above.
    std::vector<LevelSystem> wholeLevelList;
    LevelBonusMode levelBonusMode;
    Tuning tuning;
};

// Content on success; otherwise a message naming the file and the field path.
struct LoadResult {
    std::optional<LevelContent> content;
    std::string error;

    bool ok() const { return content.has_value(); }
};

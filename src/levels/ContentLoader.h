#pragma once

#include <optional>
#include <string>

#include "levels/LevelContent.h"

// Reads and checks the level content of a content directory:
//   stages/easy.json, stages/medium.json, stages/hard.json, stages/old.json
//   levels/systems.json, bonus.json, tuning.json
// Never throws: every failure comes back as a message naming the file and the field path.
class ContentLoader {
  public:
    static constexpr const char* kEasyStagesFile = "stages/easy.json";
    static constexpr const char* kMediumStagesFile = "stages/medium.json";
    static constexpr const char* kHardStagesFile = "stages/hard.json";
    static constexpr const char* kOldStagesFile = "stages/old.json";
    static constexpr const char* kSystemsFile = "levels/systems.json";
    static constexpr const char* kBonusFile = "bonus.json";
    static constexpr const char* kTuningFile = "tuning.json";

    // Level systems the game relies on: the default, LevelGroupID 11 and the adaptive
    // ladder select systems up to 20.
    static constexpr int kMinLevelSystems = 21;
    static constexpr int kMinDefaultSystemLevels = 25;
    // Building a system takes two fixed easy stages plus a queue of the others.
    static constexpr int kMinEasyStages = 3;
    static constexpr float kMaxRingSpeed = 720.0f;

    static LoadResult load(const std::string& contentDir);

    // One stage list file (relative path), checked alone; for content tools.
    static std::optional<CustomStages> loadStageList(const std::string& contentDir,
                                                     const std::string& file, int minStages,
                                                     std::string& error);

    // The content directory of the source tree.
    static std::string sourceContentDir();

  private:
    static LoadResult loadChecked(const std::string& contentDir);
};

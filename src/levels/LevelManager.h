#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "levels/LevelRecords.h"

struct LevelContent;

// Owns the level systems, picks the level to play and builds new systems from the
// authored stage lists.
class LevelManager : public eng::Component {
  public:
    static inline LevelManager* instance = nullptr;

    std::vector<LevelSystem> wholeLevelList;
    CustomStages easyStages;
    CustomStages mediumStages;
    CustomStages hardStages;
    CustomStages oldStages;
    // Offset by one: k selects wholeLevelList[k + 1], -1 the default system.
    int SELECTED_LEVEL_SYSTEM_INDEX = -1;

    // Pools of the single random draws; filled from the easy/medium/hard assets.
    std::vector<StageInfoPtr> easyStageList;
    std::vector<StageInfoPtr> mediumStageList;
    std::vector<StageInfoPtr> hardStageList;
    std::vector<StageInfoPtr> shuffledEasyStageInfoList;
    std::vector<StageInfoPtr> shuffledMediumStageInfoList;
    std::vector<StageInfoPtr> shuffledHardStageInfoList;
    int eIndex = 0;
    int mIndex = 0;
    int hIndex = 0;

    // Assigns the four stage assets and fills the single-draw pools from them.
    void setStageAssets(CustomStages easy, CustomStages medium, CustomStages hard,
                        CustomStages old);
    // Stage assets plus the authored level systems.
    void setContent(const LevelContent& content);

    // Level for the current LEVEL of the game manager; nullptr (and an error) without one.
    const LevelInfo* getLevelInfo();
    // The same selection for a given raw level number and non-bonus level index.
    const LevelInfo* getLevelInfoFor(int level, int obstacleNormalIndex);

    void addNewLevelSystem();
    void SetupNewLevel(StageHardness stage1Hardness, StageHardness stage2Hardness,
                       StageHardness stage3Hardness);
    void SetupOldLevels(int startIndex, int endIndex);

    StageInfoPtr GetStage(StageHardness stageHardness);
    StageInfoPtr GetLevelFromOneType(StageHardness stageHardness);
    StageInfoPtr GetLevelFromTwoTypes(StageHardness stageHardness);
    StageInfoPtr GetLevelFromThreeTypes(StageHardness stageHardness);

    StageInfoPtr getNextStageInfoFromEasyShuffledList();
    StageInfoPtr getNextStageInfoFromMediumShuffledList();
    StageInfoPtr getNextStageInfoFromHardShuffledList();

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    // The level number and index are asked only when the chosen system needs them, as
    // the game manager's index query logs a line of its own.
    const LevelInfo* selectLevel(const std::function<int()>& level,
                                 const std::function<int()>& obstacleNormalIndex);
    static int defaultSystemIndex(int level, int count);
    static int otherSystemIndex(int obstacleNormalIndex, int count);
    static StageInfoPtr nextFromQueue(std::vector<StageInfoPtr>& queue, int& cursor,
                                      const CustomStages& source);
    static StageInfoPtr randomElement(const std::vector<StageInfoPtr>& list);
    static void appendIfPresent(LevelInfo& level, StageInfoPtr stage);
    StageInfoPtr drawEasyOrMedium();
};

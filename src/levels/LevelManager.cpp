/*
 * Chooses which level record is played and builds further level systems out of the authored stage
 * lists. Selection turns the stored system index into an entry of wholeLevelList, then maps a
 * level number or an obstacle index onto that system's levels, wrapping once the number runs past
 * the end. Building goes two ways: addNewLevelSystem draws from shuffled queues with a cursor
 * each, while SetupNewLevel draws at random from the plain pools. Both feed on the stage lists, so
 * setStageAssets or setContent has to run before them.
 */
#include "levels/LevelManager.h"

#include <string>
#include <utility>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/LogLine.h"
#include "engine/Random.h"
#include "levels/LevelContent.h"

namespace {

constexpr const char* kWrongHardness = "yanlis bilgi";
// Past its end the default system cycles through its entries 10 to 24.
constexpr int kDefaultCycleMinLevels = 25;
constexpr int kDefaultCycleStart = 10;
constexpr int kDefaultCycleLength = 15;
constexpr int kBuiltBlockCount = 4;
// Together with kBuiltBlockCount this gives 4 * 8 = 32 levels; the fixed opening level makes 33.
constexpr int kBuiltBlockLevels = 8;
constexpr int kNewLevelEasyLevels = 8;
// Counts the easy levels too, so 100 - 8 = 92 levels use the requested hardnesses.
constexpr int kNewLevelTotalLevels = 100;

}  // namespace

void LevelManager::awake() {
    instance = this;
}

void LevelManager::onDestroy() {
    // Clears the pointer only while it still refers to this object, so destroying an older manager
    // does not drop a newer one.
    if (instance == this)
        instance = nullptr;
}

void LevelManager::setStageAssets(CustomStages easy, CustomStages medium, CustomStages hard,
                                  CustomStages old) {
    easyStages = std::move(easy);
    mediumStages = std::move(medium);
    hardStages = std::move(hard);
    oldStages = std::move(old);
    // The parameters were moved from above, so the pools are copied from the members. The copies
    // share the stage records.
    easyStageList = easyStages.stages;
    mediumStageList = mediumStages.stages;
    hardStageList = hardStages.stages;
}

// Replaces wholeLevelList, so systems built before this call are lost and level pointers handed
// out earlier must not be used again.
void LevelManager::setContent(const LevelContent& content) {
    setStageAssets(content.easyStages, content.mediumStages, content.hardStages, content.oldStages);
    wholeLevelList = content.wholeLevelList;
}

// ---- Selection ----

const LevelInfo* LevelManager::getLevelInfo() {
    GameManager* gm = GameManager::instance;
    if (gm == nullptr) {
        eng::Log::error("get level info: no game manager");
        return nullptr;
    }
    return selectLevel([gm] { return gm->LEVEL(); },
                       [gm] { return gm->getObstacleNormalLevelExactIndex(); });
}

const LevelInfo* LevelManager::getLevelInfoFor(int level, int obstacleNormalIndex) {
    return selectLevel([level] { return level; },
                       [obstacleNormalIndex] { return obstacleNormalIndex; });
}

// The result points into wholeLevelList and is not owned by the caller. It is null when there is
// no system or the chosen one is empty.
const LevelInfo* LevelManager::selectLevel(const std::function<int()>& level,
                                           const std::function<int()>& obstacleNormalIndex) {
    const int systemCount = static_cast<int>(wholeLevelList.size());
    // Compared without adding to the index: a stored INT_MAX must not wrap into range.
    if (SELECTED_LEVEL_SYSTEM_INDEX < 0 || SELECTED_LEVEL_SYSTEM_INDEX >= systemCount - 1) {
        // With 3 systems, 0 and 1 select the second and third, while 2 falls back to the default.
        // The reset is stored, so later calls start from -1 as well.
        SELECTED_LEVEL_SYSTEM_INDEX = -1;
    }
    if (systemCount == 0) {
        eng::Log::error("get level info: there is no level system");
        return nullptr;
    }
    const int s = SELECTED_LEVEL_SYSTEM_INDEX;
    const LevelSystem& system = wholeLevelList[static_cast<std::size_t>(s + 1)];
    const int n = static_cast<int>(system.levelList.size());
    eng::Log::info(eng::LogLine() << "get level info: " << s + 1);
    eng::Log::info(eng::LogLine() << n);
    // Both index functions can take a remainder by n, so an empty system has to be turned away
    // first.
    if (n == 0) {
        eng::Log::error("get level info: level system " + std::to_string(s + 1) + " has no levels");
        return nullptr;
    }
    const int index =
        s < 0 ? defaultSystemIndex(level(), n) : otherSystemIndex(obstacleNormalIndex(), n);
    return &system.levelList[static_cast<std::size_t>(index)];
}

int LevelManager::defaultSystemIndex(int level, int count) {
    // Levels start at 1; a lower stored level plays the first entry.
    const int l = level < 1 ? 1 : level;
    if (l > count && count >= kDefaultCycleMinLevels) {
        // With 25 entries level 25 still plays entry 24; level 26 gives (26 - 11) % 15 + 10 = 10,
        // level 40 gives 24 and level 41 is back at 10. The check on count guarantees that entry
        // 24 exists.
        return (l - 11) % kDefaultCycleLength + kDefaultCycleStart;
    }
    // Covers levels within the system and the wrap of shorter systems: with 10 entries level 11
    // gives entry 0.
    return (l - 1) % count;
}

// With 20 entries, index 19 plays entry 19, index 20 gives (20 + 10) % 20 = 10 and index 30 gives
// 0. Negative indexes play entry 0.
int LevelManager::otherSystemIndex(int obstacleNormalIndex, int count) {
    const int a = obstacleNormalIndex < 0 ? 0 : obstacleNormalIndex;
    // A long run continues from the middle of the system.
    if (a >= count)
        return (a + count / 2) % count;
    return a;
}

// ---- Shuffled queues ----

StageInfoPtr LevelManager::nextFromQueue(std::vector<StageInfoPtr>& queue, int& cursor,
                                         const CustomStages& source) {
    // The cursor moves before the read, so element 0 of the first queue is skipped.
    ++cursor;
    // The refill takes the full source list, so the two easy stages that addNewLevelSystem held
    // back for its opening level can come up from here on.
    if (cursor == static_cast<int>(queue.size()))
        queue = eng::Random::shuffled(source.stages);
    if (queue.empty()) {
        eng::Log::error("stage queue is empty");
        return nullptr;
    }
    // With 3 medium stages the cursor goes 1, 2, then 3 triggers the reshuffle and wraps to 0. The
    // empty check above keeps this from dividing by zero.
    cursor %= static_cast<int>(queue.size());
    return queue[static_cast<std::size_t>(cursor)];
}

StageInfoPtr LevelManager::getNextStageInfoFromEasyShuffledList() {
    return nextFromQueue(shuffledEasyStageInfoList, eIndex, easyStages);
}

StageInfoPtr LevelManager::getNextStageInfoFromMediumShuffledList() {
    return nextFromQueue(shuffledMediumStageInfoList, mIndex, mediumStages);
}

StageInfoPtr LevelManager::getNextStageInfoFromHardShuffledList() {
    return nextFromQueue(shuffledHardStageInfoList, hIndex, hardStages);
}

// ---- Building ----

void LevelManager::appendIfPresent(LevelInfo& level, StageInfoPtr stage) {
    // A failed draw has already been logged, so the level just gets one stage fewer and no null
    // pointer is stored in it.
    if (stage)
        level.stages.push_back(std::move(stage));
}

StageInfoPtr LevelManager::drawEasyOrMedium() {
    // The upper bound is exclusive, so the draw is 0 or 1. Only the chosen queue's cursor moves.
    return eng::Random::range(0, 2) == 0 ? getNextStageInfoFromEasyShuffledList()
                                         : getNextStageInfoFromMediumShuffledList();
}

// Appends one system whose blocks bring in harder lists step by step. It goes to the end, so
// existing systems keep their indexes.
void LevelManager::addNewLevelSystem() {
    // The first two easy stages form the opening level and the easy queue starts from the rest,
    // which must not be empty; hence three.
    if (easyStages.stages.size() < 3 || mediumStages.stages.empty() || hardStages.stages.empty()) {
        eng::Log::error("addNewLevelSystem needs at least 3 easy, 1 medium and 1 hard stage");
        return;
    }
    LevelSystem system;
    system.levelList.push_back(LevelInfo{{easyStages.stages[0], easyStages.stages[1]}});

    const std::vector<StageInfoPtr> laterEasy(easyStages.stages.begin() + 2,
                                              easyStages.stages.end());
    shuffledEasyStageInfoList = eng::Random::shuffled(laterEasy);
    shuffledMediumStageInfoList = eng::Random::shuffled(mediumStages.stages);
    shuffledHardStageInfoList = eng::Random::shuffled(hardStages.stages);

    for (int block = 1; block <= kBuiltBlockCount; ++block) {
        for (int i = 0; i < kBuiltBlockLevels; ++i) {
            // The number of stages the level aims for, 2 or 3; block 1 is fixed at 2.
            const int r = block == 1 ? 2 : eng::Random::range(2, 4);
            LevelInfo level;
            appendIfPresent(level, getNextStageInfoFromEasyShuffledList());
            switch (block) {
                case 1:
                    appendIfPresent(level, getNextStageInfoFromEasyShuffledList());
                    break;
                case 2:
                    appendIfPresent(level, getNextStageInfoFromEasyShuffledList());
                    if (r == 3)
                        appendIfPresent(level, getNextStageInfoFromMediumShuffledList());
                    break;
                case 3:
                    // Each further stage is drawn separately, so a level of this block can still
                    // come out all easy.
                    appendIfPresent(level, drawEasyOrMedium());
                    if (r == 3)
                        appendIfPresent(level, drawEasyOrMedium());
                    break;
                default:
                    appendIfPresent(level, getNextStageInfoFromMediumShuffledList());
                    if (r == 3)
                        appendIfPresent(level, getNextStageInfoFromHardShuffledList());
                    break;
            }
            system.levelList.push_back(std::move(level));
        }
    }
    wholeLevelList.push_back(std::move(system));
}

// Draws are independent, so one stage can appear twice in a level. An empty pool makes levels
// shorter, but the system still gets its 100 entries.
void LevelManager::SetupNewLevel(StageHardness stage1Hardness, StageHardness stage2Hardness,
                                 StageHardness stage3Hardness) {
    LevelSystem system;
    for (int i = 0; i < kNewLevelEasyLevels; ++i) {
        LevelInfo level;
        appendIfPresent(level, GetLevelFromOneType(StageHardness::A));
        appendIfPresent(level, GetLevelFromOneType(StageHardness::A));
        system.levelList.push_back(std::move(level));
    }
    for (int i = kNewLevelEasyLevels; i < kNewLevelTotalLevels; ++i) {
        const int r = eng::Random::range(2, 4);
        LevelInfo level;
        appendIfPresent(level, GetStage(stage1Hardness));
        appendIfPresent(level, GetStage(stage2Hardness));
        if (r == 3)
            appendIfPresent(level, GetStage(stage3Hardness));
        system.levelList.push_back(std::move(level));
    }
    wholeLevelList.push_back(std::move(system));
}

// Both ends are inclusive: 2 to 5 gives four levels. If no index is valid an empty system is still
// appended, and selecting it logs an error and gives null.
void LevelManager::SetupOldLevels(int startIndex, int endIndex) {
    LevelSystem system;
    const int count = static_cast<int>(oldStages.stages.size());
    for (int i = startIndex; i <= endIndex; ++i) {
        if (i < 0 || i >= count) {
            eng::Log::error("SetupOldLevels: there is no old stage " + std::to_string(i));
            continue;
        }
        const StageInfoPtr& stage = oldStages.stages[static_cast<std::size_t>(i)];
        // Both stages of the level point to the same shared record.
        system.levelList.push_back(LevelInfo{{stage, stage}});
    }
    wholeLevelList.push_back(std::move(system));
}

// ---- Single random draws ----

StageInfoPtr LevelManager::randomElement(const std::vector<StageInfoPtr>& list) {
    if (list.empty()) {
        eng::Log::error("stage list to draw from is empty");
        return nullptr;
    }
    // The exclusive upper bound keeps the index in range: a list of 5 gives 0 to 4.
    return list[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(list.size())))];
}

StageInfoPtr LevelManager::GetStage(StageHardness stageHardness) {
    switch (stageHardness) {
        case StageHardness::A:
        case StageHardness::B:
        case StageHardness::C:
            return GetLevelFromOneType(stageHardness);
        case StageHardness::AB:
        case StageHardness::AC:
        case StageHardness::BC:
            return GetLevelFromTwoTypes(stageHardness);
        case StageHardness::ABC:
            return GetLevelFromThreeTypes(stageHardness);
    }
    // Reached only by a value outside the enum, since the cases above return for all its members.
    eng::Log::error(kWrongHardness);
    return nullptr;
}

StageInfoPtr LevelManager::GetLevelFromOneType(StageHardness stageHardness) {
    switch (stageHardness) {
        case StageHardness::A:
            return randomElement(easyStageList);
        case StageHardness::B:
            return randomElement(mediumStageList);
        case StageHardness::C:
            return randomElement(hardStageList);
        default:
            eng::Log::error(kWrongHardness);
            return nullptr;
    }
}

StageInfoPtr LevelManager::GetLevelFromTwoTypes(StageHardness stageHardness) {
    const std::vector<StageInfoPtr>* first = nullptr;   // picked on 0
    const std::vector<StageInfoPtr>* second = nullptr;  // picked on 1
    switch (stageHardness) {
        case StageHardness::AB:
            first = &easyStageList;
            second = &mediumStageList;
            break;
        case StageHardness::AC:
            first = &easyStageList;
            second = &hardStageList;
            break;
        case StageHardness::BC:
            first = &mediumStageList;
            second = &hardStageList;
            break;
        default:
            eng::Log::error(kWrongHardness);
            return nullptr;
    }
    // The list is chosen before the stage, so the weight is per list: with 2 easy and 10 medium
    // stages, even draws give each easy stage 1/4 and each medium one 1/20.
    return randomElement(eng::Random::range(0, 2) == 1 ? *second : *first);
}

StageInfoPtr LevelManager::GetLevelFromThreeTypes(StageHardness stageHardness) {
    if (stageHardness != StageHardness::ABC) {
        eng::Log::error(kWrongHardness);
        return nullptr;
    }
    // If the picked list is empty the result is null; the draw is not repeated with another list.
    switch (eng::Random::range(0, 3)) {
        case 0:
            return randomElement(easyStageList);
        case 1:
            return randomElement(mediumStageList);
        default:
            return randomElement(hardStageList);
    }
}

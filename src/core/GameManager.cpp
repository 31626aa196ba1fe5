#include "core/GameManager.h"

#include <algorithm>
#include <string>

#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/TweenManager.h"
#include "engine/ui/Text.h"
#include "levels/AdaptiveLevels.h"
#include "levels/LevelManager.h"
#include "looks/ColorManager.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "settings/SettingsPanel.h"
#include "tuning/SettingsManager.h"
#include "ui/RateUsManager.h"
#include "ui/UiManager.h"

namespace {
constexpr const char* kCameraIntroCall = "doCameraRotationAnimationThread";
constexpr const char* kRemoteValueCheck = "remoteValueCheck";
constexpr float kCameraIntroWait = 0.75f;
constexpr float kCameraIntroSeconds = 1.0f;
constexpr int kRemoteValueTries = 5;
// Levels from this number on ask the rate bookkeeping at every later load.
constexpr int kRateUsFromLevel = 8;
// The endless level keeps taking whole levels while it holds at most this many stages.
constexpr std::size_t kEndlessStageLimit = 94;
}  // namespace

GameManager::GameManager() : adaptiveList{11, 14, 15, 16, 17, 18, 19} {}

void GameManager::awake() {
    instance = this;
    gameState = GameState::MENU;
}

void GameManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

int GameManager::LEVEL() const {
    return eng::Store::shared().getInt("LEVEL", 1);
}

void GameManager::setLEVEL(int value) {
    eng::Log::info("level set: " + std::to_string(value));
    eng::Store::shared().setInt("LEVEL", value);
}

int GameManager::BEST_SCORE() const {
    return eng::Store::shared().getInt("BEST_SCORE", 0);
}

void GameManager::setBEST_SCORE(int value) {
    eng::Store::shared().setInt("BEST_SCORE", value);
}

int GameManager::getObstacleNormalLevelExactIndex() const {
    const int value = rhythm().getObstacleNormalLevelExactIndex(LEVEL());
    eng::Log::info("getObstacleNormalLevelExactIndex: " + std::to_string(value));
    return value;
}

void GameManager::start() {
    scene().scheduler().startSequence(this, kRemoteValueCheck, remoteValueCheck());
    tempBallList.reserve(64);
    possibleHitList.reserve(64);
    gameState = GameState::MENU;
    score_ = 0;
    if (levelText)
        levelText->text = "关卡 " + std::to_string(LEVEL());
    if (scoreText)
        scoreText->text.clear();
    if (bestScoreText)
        bestScoreText->text = std::to_string(BEST_SCORE());
    scene().clock().setTargetFrameRate(60);
    blockControllerList.reserve(kStageObjectCount);
    for (int i = 0; i < kStageObjectCount; ++i)
        addStageObject(true);
}

void GameManager::addStageObject(bool withGolds) {
    eng::GameObject* go = scene().instantiate(blockControllPrefab_WithObstacles);
    BlockController* bc = go ? go->getComponent<BlockController>() : nullptr;
    if (!bc) {
        eng::Log::error("stage template has no BlockController");
        return;
    }
    go->setActive(false);
    if (withGolds)
        bc->insertGolds(goldPrefab);
    blockControllerList.push_back(bc);
}

eng::Sequence GameManager::remoteValueCheck() {
    isValueRetrieved = false;
    int tries = 0;
    while (!isValueRetrieved && tries < kRemoteValueTries) {
        ++tries;
        co_await eng::seconds(1.0f);
        eng::Log::info("remote value check, LevelGroupID: " +
                       std::to_string(Values::LevelGroupID()));
        if (isValueRetrieved && LevelManager::instance) {
            LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX = Values::LevelGroupID();
        }
    }
}

void GameManager::loadingFinnished() {
    initGame();
}

void GameManager::initGame() {
    scene().scheduler().stopSequence(this, kRemoteValueCheck);
    if (LevelManager::instance) {
        LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX =
            Values::AdaptiveActiveStatus()
                ? adaptiveList[static_cast<std::size_t>(
                      AdaptiveLevels::Instance().CurrentAdaptiveIndexForLadder())]
                : Values::LevelGroupID();
    }
    const LevelRhythm r = LevelRhythm::forBonus3(Values::Bonus3ActiveStatus());
    bonusLevelInterval = r.bonusLevelInterval;
    mapliLevelInterval = r.mapliLevelInterval;
    doCameraRotationAnimation(kCameraIntroWait);
}

void GameManager::doCameraRotationAnimation(float wait) {
    if (Player::instance)
        Player::instance->resetData();
    eng::GameObject* holder = Player::instance ? Player::instance->cameraContainer : nullptr;
    if (holder)
        holder->setLocalEulerAngles({270.0f, 0.0f, 180.0f});
    scene().scheduler().cancelInvoke(this, kCameraIntroCall);
    scene().scheduler().invoke(this, kCameraIntroCall, wait, [this, holder] {
        if (!holder) {
            loadLevel(true);
            return;
        }
        scene()
            .tweens()
            .localRotate(holder, {270.0f, 0.0f, 0.0f}, kCameraIntroSeconds)
            .onComplete([this] { loadLevel(true); });
    });
}

void GameManager::startGame() {
    if (SettingsPanel::instance)
        SettingsPanel::instance->hideSettingsPanel();
    if (UiManager::instance)
        UiManager::instance->showGamePanel();
    gameState = GameState::INGAME;
}

void GameManager::restartLevelClicked() {
    score_ = 0;
    if (Player::instance)
        Player::instance->setPositionToBase();
    if (UiManager::instance)
        UiManager::instance->ShowOrHideGameOverPanelWithSecondChance(false);
    loadLevel(false);
}

void GameManager::playPreviousLevelButtonClicked() {
    if (LEVEL() <= 1)
        return;
    setLEVEL(LEVEL() - 1);
    restartLevelClicked();
}

void GameManager::playNextLevelClicked(bool shouldIncrementLevel) {
    if (UiManager::instance)
        UiManager::instance->ShowLevelCompletedPanel(false);
    if (shouldIncrementLevel) {
        CheckForAdaptive();
        setLEVEL(LEVEL() + 1);
    }
    if (Player::instance) {
        Player::instance->setPositionToBase();
        Player::instance->resetData();
    }
    loadLevel(false);
}

void GameManager::CheckForAdaptive() {
    AdaptiveLevels& adaptive = AdaptiveLevels::Instance();
    const AdaptiveStatus s = adaptive.LevelSuccess(getObstacleNormalLevelExactIndex() + 1);
    int step = 0;
    switch (s) {
        case AdaptiveStatus::Decrease:
            eng::Log::info("seviyeyi düsür yau bu ne çok zor");
            step = -1;
            break;
        case AdaptiveStatus::Increase:
            eng::Log::info("seviyeyi arttır çok kolay olmuş bu seviye");
            step = 1;
            break;
        case AdaptiveStatus::None:
            eng::Log::info("aynı seviyede oynamaya devam etsin");
            return;
    }
    adaptive.setCurrentAdaptiveIndex(adaptive.CurrentAdaptiveIndex() + step);
    if (LevelManager::instance) {
        LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX =
            adaptiveList[static_cast<std::size_t>(adaptive.CurrentAdaptiveIndexForLadder())];
    }
}

BlockController* GameManager::getCurrentBlockController() const {
    if (currentStage < 0 || currentStage >= static_cast<int>(blockControllerList.size())) {
        return nullptr;
    }
    return blockControllerList[static_cast<std::size_t>(currentStage)];
}

void GameManager::update() {
    if (gameState == GameState::INGAME && BallPool::instance) {
        // Balls leave the active list during their own update; walk a copy.
        tempBallList.clear();
        tempBallList.insert(tempBallList.end(), BallPool::instance->activeBallList.begin(),
                            BallPool::instance->activeBallList.end());
        for (Ball* ball : tempBallList) {
            if (gameState != GameState::INGAME)
                break;
            ball->MyUpdate();
        }
    }
    if (player)
        player->MyUpdate();
    BlockController* bc = getCurrentBlockController();
    if (bc && bc->gameObject()->activeInHierarchy()) {
        Blocks* ring = isInBonusMode() ? bc->bonusCircle : bc->outerCircle;
        if (ring)
            ring->MyUpdate();
    }
}

const BonusStageInfo* GameManager::getBonusStageInfo() const {
    if (!levelBonusMode || levelBonusMode->levels.empty())
        return nullptr;
    return &levelBonusMode->levels.front();
}

int GameManager::getCurrentStageBallCount() const {
    if (isInBonusMode()) {
        const BonusStageInfo* info = getBonusStageInfo();
        return info ? info->ballCount : 0;
    }
    if (!currentLevelInfo || currentStage < 0 ||
        currentStage >= static_cast<int>(currentLevelInfo->stages.size())) {
        return 0;
    }
    return currentLevelInfo->stages[static_cast<std::size_t>(currentStage)]->stageBallCount;
}

void GameManager::hideAllCircles() {
    for (BlockController* bc : blockControllerList)
        bc->gameObject()->setActive(false);
}

void GameManager::arrangeZScaleOfCyclinders(float zScale) {
    for (BlockController* bc : blockControllerList) {
        bc->gameObject()->setLocalScale({1.0f, 1.0f, zScale});
    }
}

void GameManager::doGenerationForEndlessSystem() {
    if (static_cast<int>(blockControllerList.size()) >= kEndlessStageObjectCount)
        return;
    const int missing = kEndlessStageObjectCount - static_cast<int>(blockControllerList.size());
    for (int i = 0; i < missing; ++i)
        addStageObject(false);
}

void GameManager::updateLabels() {
    if (levelText)
        levelText->text = "关卡 " + std::to_string(LEVEL());
    if (scoreText)
        scoreText->text = std::to_string(score_);
    if (bestScoreText)
        bestScoreText->text = std::to_string(BEST_SCORE());
}

void GameManager::placeStage(int index, float baseZ) {
    BlockController* bc = blockControllerList[static_cast<std::size_t>(index)];
    bc->gameObject()->setPosition(
        {0.0f, 0.0f,
         baseZ + kStageDistanceFromPlayer + static_cast<float>(index) * spaceBetweenStages});
    bc->gameObject()->setActive(true);
    bc->setInfo(index + 1);
}

void GameManager::buildEndlessLevel() {
    endlessLevelInfo_.stages.clear();
    const LevelManager* lm = LevelManager::instance;
    if (!lm || lm->wholeLevelList.empty())
        return;
    for (const LevelInfo& level : lm->wholeLevelList.front().levelList) {
        if (endlessLevelInfo_.stages.size() > kEndlessStageLimit)
            break;
        endlessLevelInfo_.stages.insert(endlessLevelInfo_.stages.end(), level.stages.begin(),
                                        level.stages.end());
    }
    currentLevelInfo = &endlessLevelInfo_;
}

void GameManager::loadLevel(bool isFirstTime) {
    if (!isFirstTime && LEVEL() >= kRateUsFromLevel && RateUsManager::instance) {
        RateUsManager::instance->showRateUs();
    }
    gameState = GameState::MENU;
    if (BallPool::instance)
        BallPool::instance->deActiveAllBalls();
    if (SettingsPanel::instance)
        SettingsPanel::instance->hideSettingsPanel();
    UiManager* ui = UiManager::instance;
    if (ui) {
        ui->showOrHideLevelBars(true);
        ui->hideBonusTextAnimation();
    }
    if (PerfectManager::instance)
        PerfectManager::instance->reset();
    if (ui)
        ui->updateLevelText();
    ballSwitch = true;
    updateLabels();
    currentStage = 0;
    lastDestroyedDiamondCount = 0;
    if (Player::instance)
        Player::instance->setPositionToBase();
    const float baseZ = Player::instance ? Player::instance->gameObject()->position().z : 0.0f;
    hideAllCircles();

    if (isInBonusMode()) {
        if (!blockControllerList.empty()) {
            placeStage(0, baseZ);
            gameState = GameState::INNER_CIRCLE_FANNING;
            blockControllerList.front()->startFanningInnerCircle();
        }
        if (ui)
            ui->showOrHideLevelBars(false);
        lastCompletedBonusLevel = 0;
    } else {
        if (LevelManager::instance)
            currentLevelInfo = LevelManager::instance->getLevelInfo();
        SettingsManager* tuning = SettingsManager::instance;
        if (tuning && tuning->endlessLevelToggle)
            buildEndlessLevel();
        const int stageCount =
            currentLevelInfo ? static_cast<int>(currentLevelInfo->stages.size()) : 0;
        // A level longer than the stage objects can hold plays only the stages that fit.
        const int placed = std::min(stageCount, static_cast<int>(blockControllerList.size()));
        for (int i = 0; i < placed; ++i) {
            placeStage(i, baseZ);
            BlockController* bc = blockControllerList[static_cast<std::size_t>(i)];
            if (i == 0) {
                gameState = GameState::INNER_CIRCLE_FANNING;
                bc->startFanningInnerCircle();
            }
            if (tuning && bc->halka)
                bc->halka->setActive(tuning->toggleForDisplayHalka);
        }
        if (ui)
            ui->setCurrentStage(currentStage, placed);
    }

    if (ColorManager::instance) {
        ColorManager::instance->arrangeBackgroundForLevel();
        ColorManager::instance->changeRoadForLevel();
    }
    if (Player::instance)
        Player::instance->resetData();
    PerfectManager* perfect = PerfectManager::instance;
    if (perfect && perfect->powerOnGUIShowingTransform) {
        perfect->powerOnGUIShowingTransform->setActive(Values::BOOSTER_ACTIVE_STATUS() &&
                                                       !isInBonusMode());
    }
    if (ui)
        ui->updateGameOverLevelText();
}

// placeholder: built with shot resolution and scoring
void GameManager::incrementScore(Blocks* /*blocks*/, Ball* /*ball*/, float /*yPos*/) {
    if (gameState != GameState::INGAME)
        return;
    score_ += LEVEL();
    if (score_ > BEST_SCORE())
        setBEST_SCORE(score_);
}

// placeholder: built with stage completion, bonus completion and game over
void GameManager::stageCompleted() {
    if (gameState != GameState::INGAME)
        return;
    gameState = GameState::MENU;
    ++currentStage;
}

// placeholder: built with stage completion, bonus completion and game over
void GameManager::bonusLevelCompleted(int destroyedDiamondCount) {
    if (LEVEL() == lastCompletedBonusLevel) {
        eng::Log::info("return due to second call");
        return;
    }
    lastDestroyedDiamondCount = destroyedDiamondCount;
    gameState = GameState::MENU;
    lastCompletedBonusLevel = LEVEL();
}

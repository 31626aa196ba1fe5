/*
 * Runs the game's flow around `gameState`: once loading ends, a camera turn leads to loadLevel,
 * which lays out the stages and starts the first one's fanning, and startGame then opens play.
 * During play, update moves balls, player and ring, and CheckForCollision settles a shot as either
 * a hit on a part or a game over. stageCompleted moves `currentStage` on, which indexes both the
 * stage objects and the level's stages. Scoring, stage completion and game over act only while the
 * state is INGAME, so leaving that state is what blocks a repeated call.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Values.h"
#include "engine/Log.h"
#include "engine/LogLine.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/TweenManager.h"
#include "engine/ui/Text.h"
#include "host/SendMsgAndroidUtil.h"
#include "levels/AdaptiveLevels.h"
#include "levels/LevelManager.h"
#include "looks/ColorManager.h"
#include "looks/WarningFlash.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/PBall.h"
#include "player/PBallPool.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "rings/GlassBreaker.h"
#include "rings/MeshFracture.h"
#include "settings/SettingsPanel.h"
#include "settings/SoundManager.h"
#include "settings/VibrationManager.h"
#include "tuning/SettingsManager.h"
#include "ui/RateUsManager.h"
#include "ui/UiManager.h"

namespace {
// These two names are the keys under which the scheduler entries are started and later cancelled,
// so both sides must use the same constant.
constexpr const char* kCameraIntroCall = "doCameraRotationAnimationThread";
constexpr const char* kRemoteValueCheck = "remoteValueCheck";
// Together with the turn itself this puts loadLevel(true) 0.75 + 1.0 = 1.75 seconds after the
// intro is asked for.
constexpr float kCameraIntroWait = 0.75f;
constexpr float kCameraIntroSeconds = 1.0f;
// With one second between tries, the check gives up after five seconds.
constexpr int kRemoteValueTries = 5;
// Levels from this number on ask the rate bookkeeping at every later load.
constexpr int kRateUsFromLevel = 8;
// The endless level keeps taking whole levels while it holds at most this many stages.
constexpr std::size_t kEndlessStageLimit = 94;
}  // namespace

// The level systems of the adaptive ladder, one per rung: rung 0 is system 11 and rung 6 is system
// 19. The list is indexed without a check, so the ladder index must stay within 0 to 6.
GameManager::GameManager() : adaptiveList{11, 14, 15, 16, 17, 18, 19} {}

void GameManager::awake() {
    instance = this;
    gameState = GameState::MENU;
}

// Clears the pointer only while it still names this manager, so destroying an old one does not
// wipe out a newer one that has already woken.
void GameManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

// A stored value out of range is read as the nearest limit, while the store keeps it until
// setLEVEL writes. Negative levels are possible, so callers that need a floor check for it
// themselves.
int GameManager::LEVEL() const {
    return std::clamp(eng::Store::shared().getInt("LEVEL", 1), -kMaxLevel, kMaxLevel);
}

void GameManager::setLEVEL(int value) {
    value = std::clamp(value, -kMaxLevel, kMaxLevel);
    eng::Log::info(eng::LogLine() << "level set: " << value);
    eng::Store::shared().setInt("LEVEL", value);
}

// A negative stored score reads as 0, and the setter never writes one below 0.
int GameManager::BEST_SCORE() const {
    return std::max(eng::Store::shared().getInt("BEST_SCORE", 0), 0);
}

void GameManager::setBEST_SCORE(int value) {
    eng::Store::shared().setInt("BEST_SCORE", std::max(value, 0));
}

int GameManager::getObstacleNormalLevelExactIndex() const {
    const int value = rhythm().getObstacleNormalLevelExactIndex(LEVEL());
    eng::Log::info(eng::LogLine() << "getObstacleNormalLevelExactIndex: " << value);
    return value;
}

void GameManager::start() {
    scene().scheduler().startSequence(this, kRemoteValueCheck, remoteValueCheck());
    fractureEffect = MeshFracture::instance;
    // Both lists are cleared and refilled during play; the reserved room keeps that free of
    // allocation up to 64 entries.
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
    // The stage objects are made once here and reused by each later load, which only moves, shows
    // and hides them.
    blockControllerList.reserve(kStageObjectCount);
    for (int i = 0; i < kStageObjectCount; ++i)
        addStageObject(true);
}

// Appends one hidden stage object. If the template lacks the component nothing is appended, so the
// list may be shorter than the number asked for; code that indexes it must go by its size and not
// by the constants.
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

// Polls once a second until `isValueRetrieved` is set from outside this sequence or the tries run
// out. If the value never comes, the level system is left as it was.
eng::Sequence GameManager::remoteValueCheck() {
    isValueRetrieved = false;
    int tries = 0;
    while (!isValueRetrieved && tries < kRemoteValueTries) {
        ++tries;
        co_await eng::seconds(1.0f);
        eng::Log::info(eng::LogLine()
                       << "remote value check, LevelGroupID: " << Values::LevelGroupID());
        if (isValueRetrieved && LevelManager::instance) {
            LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX = Values::LevelGroupID();
        }
    }
}

void GameManager::loadingFinnished() {
    initGame();
}

void GameManager::initGame() {
    // The poll has to end before the level system is chosen below, or a late answer could replace
    // an adaptive choice with the plain group.
    scene().scheduler().stopSequence(this, kRemoteValueCheck);
    if (LevelManager::instance) {
        // With adaptive play on, the ladder's rung picks the system, so rung 2 gives 15; otherwise
        // the group ID is used directly.
        LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX =
            Values::AdaptiveActiveStatus()
                ? adaptiveList[static_cast<std::size_t>(
                      AdaptiveLevels::Instance().CurrentAdaptiveIndexForLadder())]
                : Values::LevelGroupID();
    }
    const LevelRhythm r = LevelRhythm::forBonus3(Values::Bonus3ActiveStatus());
    bonusLevelInterval = r.bonusLevelInterval;
    mapliLevelInterval = r.mapliLevelInterval;
    // The level's look from the first frame of the camera intro, which shows the road and the
    // sky before the level loads: a resumed bonus level looks like one at once.
    if (ColorManager::instance) {
        ColorManager::instance->arrangeBackgroundForLevel();
        ColorManager::instance->changeRoadForLevel();
    }
    doCameraRotationAnimation(kCameraIntroWait);
}

// Waits, turns the camera holder by half a turn from 180 to 0 degrees about z, and loads the level
// when the turn ends. Without a holder there is nothing to turn, and the level loads right after
// the wait.
void GameManager::doCameraRotationAnimation(float wait) {
    if (Player::instance)
        Player::instance->resetData();
    eng::GameObject* holder = Player::instance ? Player::instance->cameraContainer : nullptr;
    if (holder)
        holder->setLocalEulerAngles({270.0f, 0.0f, 180.0f});
    // A second call replaces a waiting intro; otherwise both would go on to load the level.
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

// From here update moves the balls, and shots can score, finish the stage or end the game.
void GameManager::startGame() {
    if (SettingsPanel::instance)
        SettingsPanel::instance->hideSettingsPanel();
    if (UiManager::instance)
        UiManager::instance->showGamePanel();
    gameState = GameState::INGAME;
}

// loadLevel leaves `score_` alone, which is how the score carries over from one level to the next.
// A restart must therefore zero it first, before loadLevel writes the labels.
void GameManager::restartLevelClicked() {
    score_ = 0;
    if (Player::instance)
        Player::instance->setPositionToBase();
    if (UiManager::instance)
        UiManager::instance->ShowOrHideGameOverPanelWithSecondChance(false);
    loadLevel(false);
}

// Stops at level 1 and goes through the restart, so stepping back also costs the score.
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
        // The adaptive check judges the level just finished and reads it through LEVEL(), so it
        // must come before the number is raised.
        CheckForAdaptive();
        setLEVEL(LEVEL() + 1);
    }
    if (Player::instance) {
        Player::instance->setPositionToBase();
        Player::instance->resetData();
    }
    loadLevel(false);
}

// Moves one rung up or down the ladder, or stays. On rung 2 (system 15) an Increase stores 3 and
// selects system 16. The rung is read back through the ladder's own getter after the step, and
// that value, not the raw sum, indexes the list.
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
            // Leaves before the index is written, so both the stored rung and the selected system
            // stay as they are.
            return;
    }
    // Stepped from the rung actually played: a foreign stored index must not overflow.
    adaptive.setCurrentAdaptiveIndex(adaptive.CurrentAdaptiveIndexForLadder() + step);
    if (LevelManager::instance) {
        LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX =
            adaptiveList[static_cast<std::size_t>(adaptive.CurrentAdaptiveIndexForLadder())];
    }
}

// Null is a normal answer here: finishing the last stage object raises `currentStage` to the
// list's size, so callers must test the result.
BlockController* GameManager::getCurrentBlockController() const {
    if (currentStage < 0 || currentStage >= static_cast<int>(blockControllerList.size())) {
        return nullptr;
    }
    return blockControllerList[static_cast<std::size_t>(currentStage)];
}

// Only balls depend on the INGAME state. The player and the current stage's ring are updated in
// other states too, so a ring has to be halted with StopRotation and not by changing the state.
void GameManager::update() {
    if (gameState == GameState::INGAME && BallPool::instance) {
        // Balls leave the active list during their own update; walk a copy.
        tempBallList.clear();
        tempBallList.insert(tempBallList.end(), BallPool::instance->activeBallList.begin(),
                            BallPool::instance->activeBallList.end());
        for (Ball* ball : tempBallList) {
            // stageCompleted and gameOver send all balls back to the pool, so once play has ended
            // the rest of the copy is out of date and must not be moved.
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

// A bonus level has a single stage, the first entry, and `currentStage` plays no part in finding
// it.
const BonusStageInfo* GameManager::getBonusStageInfo() const {
    if (!levelBonusMode || levelBonusMode->levels.empty())
        return nullptr;
    return &levelBonusMode->levels.front();
}

// Returns 0 when there is no level or the stage is out of range, as it is just after the last
// stage was finished.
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

// Tops the list up to the endless count, so calling it again adds nothing once the list is full.
// It has to run before an endless level is loaded, because loadLevel places only as many stages as
// there are objects. The added objects carry no golds.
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

// Puts a stage object on the road ahead of `baseZ`: index 0 stands one kStageDistanceFromPlayer
// away and index 2 two stage gaps further. setInfo counts stages from 1, hence index + 1. The
// caller must keep the index inside the list.
void GameManager::placeStage(int index, float baseZ) {
    BlockController* bc = blockControllerList[static_cast<std::size_t>(index)];
    bc->gameObject()->setPosition(
        {0.0f, 0.0f,
         baseZ + kStageDistanceFromPlayer + static_cast<float>(index) * spaceBetweenStages});
    bc->gameObject()->setActive(true);
    bc->setInfo(index + 1);
}

// Strings the levels of the first group together into one long level. When the group list is empty
// it leaves `currentLevelInfo` untouched, so the ordinary level chosen just before is played.
void GameManager::buildEndlessLevel() {
    endlessLevelInfo_.stages.clear();
    const LevelManager* lm = LevelManager::instance;
    if (!lm || lm->wholeLevelList.empty())
        return;
    for (const LevelInfo& level : lm->wholeLevelList.front().levelList) {
        // Checked before a level is added and never in the middle of one, so the total may pass
        // the limit: at 94 stages a level of 5 is still taken, giving 99, and the next pass stops.
        if (endlessLevelInfo_.stages.size() > kEndlessStageLimit)
            break;
        endlessLevelInfo_.stages.insert(endlessLevelInfo_.stages.end(), level.stages.begin(),
                                        level.stages.end());
    }
    // Points at a member that the next build clears and refills in place, so stage counts read
    // from it earlier do not outlast a reload.
    currentLevelInfo = &endlessLevelInfo_;
}

// Clears away the previous play and then lays out the level. The order matters: play is closed
// first, the player goes back to base before the stages are measured from it, and old stages are
// hidden before new ones are shown. If no stage can be placed the state stays MENU.
void GameManager::loadLevel(bool isFirstTime) {
    ++levelLoads_;
    if (!isFirstTime && LEVEL() >= kRateUsFromLevel && RateUsManager::instance) {
        RateUsManager::instance->showRateUs();
    }
    gameState = GameState::MENU;
    if (warningFlash)
        warningFlash->restore();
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
    // Each load starts the two ball materials from the first one again.
    ballSwitch = true;
    updateLabels();
    currentStage = 0;
    lastDestroyedDiamondCount = 0;
    if (Player::instance)
        Player::instance->setPositionToBase();
    // Read after the player is back at base; taken earlier, the stages would be laid out from
    // where the last level ended.
    const float baseZ = Player::instance ? Player::instance->gameObject()->position().z : 0.0f;
    hideAllCircles();

    if (isInBonusMode()) {
        // A bonus level uses just the first stage object, whatever the length of the list.
        if (!blockControllerList.empty()) {
            placeStage(0, baseZ);
            gameState = GameState::INNER_CIRCLE_FANNING;
            blockControllerList.front()->startFanningInnerCircle();
        }
        if (ui)
            ui->showOrHideLevelBars(false);
        // Lets the same bonus level be completed again when it is replayed; otherwise
        // bonusLevelCompleted would take the new finish for a repeated call.
        lastCompletedBonusLevel = 0;
    } else {
        if (LevelManager::instance)
            currentLevelInfo = LevelManager::instance->getLevelInfo();
        SettingsManager* tuning = SettingsManager::instance;
        // Runs after the ordinary lookup so that the endless level replaces it, and before the
        // stage count is taken.
        if (tuning && tuning->endlessLevelToggle.isOn)
            buildEndlessLevel();
        const int stageCount =
            currentLevelInfo ? static_cast<int>(currentLevelInfo->stages.size()) : 0;
        // A level longer than the stage objects can hold plays only the stages that fit.
        const int placed = std::min(stageCount, static_cast<int>(blockControllerList.size()));
        for (int i = 0; i < placed; ++i) {
            placeStage(i, baseZ);
            BlockController* bc = blockControllerList[static_cast<std::size_t>(i)];
            // Only the first stage fans out at load. The later ones stand ready on the road until
            // doFanning reaches them.
            if (i == 0) {
                gameState = GameState::INNER_CIRCLE_FANNING;
                bc->startFanningInnerCircle();
            }
            if (tuning && bc->halka)
                bc->halka->setActive(tuning->toggleForDisplayHalka.isOn);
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

void GameManager::refreshAllMaterials() {
    for (BlockController* bc : blockControllerList)
        bc->refreshMaterials();
}

// ---- Shot resolution and scoring ----

namespace {

// Where a ring's part will stand at contact, in [0, 360).
float angleAtContact(const Blocks& ring, const eng::GameObject& part, float dt) {
    // Carries the part's present angle forward at the ring's present speed. Adding 360 keeps a
    // backward turn positive, since fmod keeps the sign: at -60 degrees per second, 0.1 s ahead, a
    // part at 2 degrees gives -6 + 2 + 360 = 356. That holds while the ring turns back by no more
    // than a full circle within `dt`.
    return std::fmod(ring.speed * dt + part.eulerAngles().z + 360.0f, 360.0f);
}

}  // namespace

// Settles a shot `dt` seconds before contact by predicting where the parts will stand, with angle
// 0 as the point of impact. A bonus ring loses the nearest part in reach; a normal ring is tested
// for obstacles first, and only a shot that clears them reaches the inner circle.
void GameManager::CheckForCollision(float dt, Ball* ball, const eng::Vec3& /*pos*/) {
    possibleHitList.clear();
    BlockController* bc = getCurrentBlockController();
    if (!bc || !ball)
        return;
    const eng::Vec3 ballPosition = ball->gameObject()->position();
    if (isInBonusMode()) {
        Blocks* ring = bc->bonusCircle;
        if (!ring)
            return;
        const auto& parts = ring->gameObject()->children();
        float best = 999.0f;
        std::size_t chosen = 0;
        for (std::size_t i = parts.size(); i-- > 0;) {
            eng::GameObject* part = parts[i];
            if (!part->activeInHierarchy())
                continue;
            const float a = angleAtContact(*ring, *part, dt);
            // Ten degrees either side of the impact point, in two tests because the window crosses
            // the jump from 360 to 0.
            if (a <= 10.0f || a >= 350.0f) {
                possibleHitList.push_back(part);
                // The shorter way round to 0: a part at 355 is min(5, 355) = 5 away and one at 4
                // is min(356, 4) = 4, so the part at 4 is chosen. On a tie the first one met
                // stays, which is the later child because the walk runs backward.
                const float d = std::min(std::fabs(360.0f - a), std::fabs(a));
                if (d < best) {
                    best = d;
                    chosen = possibleHitList.size() - 1;
                }
            }
        }
        if (!possibleHitList.empty()) {
            eng::GameObject* hit = possibleHitList[chosen];
            const auto& gold = hit->children();
            // The gold is the part's first child and counts only while it is still showing.
            const bool shouldGiveGold = !gold.empty() && gold.front()->activeInHierarchy();
            ring->aPartIsDestroyed(ball, ballPosition.y, hit, shouldGiveGold);
        }
    } else {
        // While the player cannot be killed the obstacles are not searched at all, and the shot
        // goes straight on to the inner circle.
        const bool killable =
            !PerfectManager::instance || PerfectManager::instance->canPlayerBeKilled();
        Blocks* obstacles = bc->outerCircle;
        if (killable && obstacles) {
            const auto& slots = obstacles->gameObject()->children();
            for (std::size_t i = slots.size(); i-- > 0;) {
                eng::GameObject* slot = slots[i];
                if (!slot->activeInHierarchy())
                    continue;
                const float a = angleAtContact(*obstacles, *slot, dt);
                // A narrower window than for bonus parts, 8 degrees either side. One obstacle in
                // reach is enough, so the search stops there.
                if (a <= 8.0f || a >= 352.0f) {
                    possibleHitList.push_back(slot);
                    // Kept for showFailureMoment, which makes this obstacle blink.
                    hitObstacle_ = slot;
                    break;
                }
            }
            const bool stillKillable =
                !PerfectManager::instance || PerfectManager::instance->canPlayerBeKilled();
            if (!possibleHitList.empty() && stillKillable) {
                gameOver(obstacles, ball);
                // A fatal shot must not go on to damage the inner circle or send a forward echo
                // ball.
                return;
            }
        }
        if (bc->innerCircle)
            bc->innerCircle->aPartIsDestroyed(ball, ballPosition.y, nullptr, true);
    }
    CreateFakeBallForGoForward(ballPosition);
}

// Throws a ball from the second pool onward from the point of impact. It is only for show: with no
// pool or no ball to spare the shot counts just the same.
void GameManager::CreateFakeBallForGoForward(const eng::Vec3& position) {
    if (Player::instance && Player::instance->isMovingOverCyclinder)
        return;
    PBall* echo = PBallPool::instance ? PBallPool::instance->getABall() : nullptr;
    if (echo)
        echo->GiveForce(position + eng::Vec3(0.0f, 0.0f, 0.25f), {0.0f, 20.0f, 400.0f}, 3.5f);
}

// Each hit is worth the level's number, so three hits on level 7 add 21.
void GameManager::incrementScore(Blocks* blocks, Ball* ball, float /*yPos*/) {
    if (gameState != GameState::INGAME)
        return;
    if (gb && blocks) {
        // The breaker must be active before it starts on the ring, and it is reset at the end so
        // that the next hit finds it ready.
        gb->gameObject()->setActive(true);
        gb->startBreaking(blocks, ball);
        const BlockController* bc = blocks->blockController;
        const float z =
            bc && bc->explosionPosition ? bc->explosionPosition->position().z + 0.1f : 0.1f;
        const eng::Vec3 burst{0.0f, eng::Random::range(1.0f, 1.25f), z};
        if (fractureEffect) {
            fractureEffect->gameObject()->setPosition(burst);
            fractureEffect->explode();
        }
        gb->reset();
    }
    // The sum stops at the limits of int instead of overflowing in a very long run.
    score_ = eng::addClamped(score_, LEVEL(), std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max());
    if (scoreText)
        scoreText->text = std::to_string(score_);
    if (score_ > BEST_SCORE()) {
        // Stored at the moment it is beaten and not at game over, so delayedGameOver can simply
        // read it back.
        setBEST_SCORE(score_);
        if (bestScoreText)
            bestScoreText->text = std::to_string(score_);
    }
}

// In a normal level each call hands out the next of two alternating colours, so it has to be
// called once per ball and not just to look. Bonus and map levels return earlier and leave the
// switch alone.
eng::Color GameManager::getBallColor() {
    ColorManager* colors = ColorManager::instance;
    const eng::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    if (!colors)
        return white;
    if (isInBonusMode())
        return colors->getBallColorForBonusLevel();
    if (isInMapMode())
        return colors->getBallColorForMapLevel();
    const bool first = ballSwitch;
    ballSwitch = !ballSwitch;
    const eng::MaterialPtr m = first ? colors->getIcMaterial() : colors->getIc2Material();
    if (!m)
        return white;
    static const eng::PropertyId kFillColor("_FillColor");
    return m->getColor(kFillColor, m->color);
}

// Turns the same switch as getBallColor. In a normal level, asking both for one ball uses up two
// turns and gives the colour of one material and the other material itself.
eng::MaterialPtr GameManager::getBallMaterial() {
    ColorManager* colors = ColorManager::instance;
    const bool first = ballSwitch;
    ballSwitch = !ballSwitch;
    if (!colors)
        return nullptr;
    return first ? colors->getIcMaterial() : colors->getIc2Material();
}

// Never more than the hits the ring still needs: 12 remaining gives 5, 3 remaining gives 3, and no
// ring gives 0.
int GameManager::getNumberOfPerfectBall() const {
    const BlockController* bc = getCurrentBlockController();
    const int life = bc && bc->innerCircle ? bc->innerCircle->remainingLife : 0;
    return std::min(5, life);
}

// ---- Stage completion, bonus completion and game over ----

void GameManager::returnFlyingBalls() {
    if (BallPool::instance)
        BallPool::instance->deActiveAllBalls();
}

// Goes through all stage objects and not just the current one; the flags choose which kind of ring
// is halted.
void GameManager::stopRings(bool obstacle, bool bonus) {
    for (BlockController* bc : blockControllerList) {
        if (obstacle && bc->outerCircle)
            bc->outerCircle->StopRotation();
        if (bonus && bc->bonusCircle)
            bc->bonusCircle->StopRotation();
    }
}

void GameManager::stageCompleted() {
    if (gameState != GameState::INGAME)
        return;
    returnFlyingBalls();
    if (PerfectManager::instance)
        PerfectManager::instance->ShootFinished();
    // Closes play while the player travels on; doFanning takes over the state when the next stage
    // begins.
    gameState = GameState::MENU;
    // Raised before the test for the end below: in a level of three stages, finishing index 2
    // makes it 3, and 3 >= 3 ends the level.
    currentStage = currentStage + 1;
    ++stagesCompleted;
    const int stageCount = currentLevelInfo ? static_cast<int>(currentLevelInfo->stages.size()) : 0;
    const bool bonus = isInBonusMode();
    // A bonus level's end has the level's own fanfare.
    if (!bonus && SoundManager::instance)
        SoundManager::instance->playEffect(SoundManager::Effect::stageCompleted);
    // The smaller of the two counts matches what loadLevel placed, so a level longer than the
    // stage objects ends at the last one that fitted.
    if (bonus ||
        currentStage >= std::min(stageCount, static_cast<int>(blockControllerList.size()))) {
        stopRings(true, bonus);
        if (Player::instance)
            Player::instance->moveVeryForward();
    } else {
        if (UiManager::instance)
            UiManager::instance->setCurrentStage(currentStage, stageCount);
        // `currentStage` already names the next stage, so the finished one is one back. It is at
        // least 1 here, which keeps the index valid.
        BlockController* done = blockControllerList[static_cast<std::size_t>(currentStage - 1)];
        if (done->outerCircle)
            done->outerCircle->StopRotation();
        if (Player::instance)
            Player::instance->moveForward();
    }
    if (PBallPool::instance)
        PBallPool::instance->deActiveAllBalls();
}

// Opens the stage that `currentStage` names, so stageCompleted must have moved it on before this
// is called.
void GameManager::doFanning() {
    gameState = GameState::INNER_CIRCLE_FANNING;
    returnFlyingBalls();
    BlockController* next = getCurrentBlockController();
    if (!next)
        return;
    next->gameObject()->setActive(true);
    next->startFanningInnerCircle();
}

void GameManager::celebrateLevel() {
    if (SoundManager::instance)
        SoundManager::instance->playEffect(SoundManager::Effect::levelCompleted);
    if (VibrationManager::instance)
        VibrationManager::instance->vibrateLevelCompleted();
}

void GameManager::showLevelCompleted() {
    hideAllCircles();
    // The attempt log sees this counter rise and marks the current level as passed. LEVEL() still
    // names the finished level then, since playNextLevelClicked raises it later.
    ++levelsCompleted;
    celebrateLevel();
    if (UiManager::instance)
        UiManager::instance->ShowLevelCompletedPanel(true);
}

// May be called twice for one finish: the level number noted at the end makes the second call
// return before anything is counted or played again.
void GameManager::bonusLevelCompleted(int destroyedDiamondCount) {
    if (LEVEL() == lastCompletedBonusLevel) {
        eng::Log::info("return due to second call");
        return;
    }
    lastDestroyedDiamondCount = destroyedDiamondCount;
    if (PerfectManager::instance)
        PerfectManager::instance->ShootFinished();
    gameState = GameState::MENU;
    stopRings(false, true);
    ++levelsCompleted;
    celebrateLevel();
    if (Player::instance)
        Player::instance->moveVeryForward();
    lastCompletedBonusLevel = LEVEL();
}

// Ends play at once but shows the panel only later. The state check lets a single game over
// through, even if several balls strike in the same frame.
void GameManager::gameOver(Blocks* b, Ball* ball) {
    if (gameState != GameState::INGAME)
        return;
    ++gameOvers;
    if (SendMsgAndroidUtil* host = SendMsgAndroidUtil::Instance())
        host->GameOver();
    AdaptiveLevels::Instance().GameOver(LEVEL());
    // Set before the balls are returned, so update's walk over its copy stops after the ball that
    // failed.
    gameState = GameState::MENU;
    returnFlyingBalls();
    if (Player::instance)
        Player::instance->playIdleAnim();
    stopRings(true, false);
    showFailureMoment(b);
    const eng::Vec3 ballPosition = ball ? ball->gameObject()->position() : eng::Vec3(0.0f);
    if (b && wrongShootParticleSystem) {
        // The burst sits at the ball's height, 0.65 in front of the struck ring on the player's
        // side.
        wrongShootParticleSystem->gameObject()->setPosition(
            {0.0f, ballPosition.y, b->gameObject()->position().z - 0.65f});
        if (ColorManager::instance) {
            if (const eng::MaterialPtr dis = ColorManager::instance->getDisMaterial())
                wrongShootParticleSystem->color = dis->color;
        }
        wrongShootParticleSystem->gameObject()->setActive(true);
        wrongShootParticleSystem->play();
    }
    if (Player::instance && Player::instance->cameraContainer) {
        scene().tweens().shakeRotation(Player::instance->cameraContainer, 0.6f, {1.0f, 1.0f, 0.0f},
                                       15, 35.0f, true);
    }
    // Throws an echo ball back from the ring: the z force is -200, against +400 for a shot that
    // got through, with a random push to either side.
    if (PBall* echo = PBallPool::instance ? PBallPool::instance->getABall() : nullptr) {
        const float sideways = static_cast<float>(eng::Random::range(-100, 100));
        echo->GiveForce(ballPosition, {sideways, 20.0f, -200.0f}, 3.0f);
    }
    // The panel comes one second later, which leaves time to see the blink, the burst and the
    // shake.
    scene().scheduler().invoke(this, "delayedGameOver", 1.0f, [this] { delayedGameOver(); });
}

// What tells the player at once what went wrong, beside the steps above: the struck obstacle
// blinks, the failure sounds and vibrates, and the game-over panel learns how far the stage got.
void GameManager::showFailureMoment(Blocks* b) {
    // The parent test makes sure the remembered obstacle belongs to the ring that ended the game,
    // so a leftover from another ring does not blink.
    if (warningFlash && b && hitObstacle_ && hitObstacle_->parent() == b->gameObject())
        warningFlash->flash(hitObstacle_);
    // Forgotten after use, so a later game over without a struck obstacle does not flash this one.
    hitObstacle_ = nullptr;
    if (SoundManager::instance)
        SoundManager::instance->playEffect(SoundManager::Effect::failure);
    if (VibrationManager::instance)
        VibrationManager::instance->vibrateFailure();
    const BlockController* bc = getCurrentBlockController();
    // Progress is measured on the ring the player has to clear, not on the obstacles: 20 parts
    // with 6 lives left are shown as 14 of 20.
    const Blocks* ring = !bc ? nullptr : isInBonusMode() ? bc->bonusCircle : bc->innerCircle;
    if (UiManager::instance && ring)
        UiManager::instance->setGameOverProgress(ring->partCount - ring->remainingLife,
                                                 ring->partCount);
}

// Sweeps the balls once more, in case any became active during the wait. The best score read here
// already includes this run.
void GameManager::delayedGameOver() {
    returnFlyingBalls();
    if (gameOverBestScoreText)
        gameOverBestScoreText->text = std::to_string(BEST_SCORE());
    if (gameOverScoreText)
        gameOverScoreText->text = std::to_string(score_);
    if (UiManager::instance)
        UiManager::instance->ShowOrHideGameOverPanelWithSecondChance(true);
    if (PerfectManager::instance)
        PerfectManager::instance->reset();
}

// Resumes the stage where it stopped: score, stage number and the ring's remaining life are not
// touched here. `gameOvers` is not taken back either, so the attempt log counts the continued play
// as a further attempt.
void GameManager::secondChanceUsed() {
    // Gives the struck obstacle its normal look back before play goes on.
    if (warningFlash)
        warningFlash->restore();
    gameState = GameState::INGAME;
    ++secondChances;
    if (Player::instance)
        Player::instance->secondChanceUsed();
    BlockController* bc = getCurrentBlockController();
    if (bc && bc->outerCircle)
        bc->outerCircle->continueRotation();
}

// Waits for the end of the frame, so whatever still uses the breaker during this frame finishes
// before it is reset.
eng::Sequence GameManager::manualReset() {
    co_await eng::endOfFrame();
    if (gb)
        gb->reset();
}

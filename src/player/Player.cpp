/*
 * Drives the character: it fires pooled balls at a steady interval while the pointer is held, and
 * flies to the next stage or away at the end of a level. MyUpdate is the frame entry and lets a
 * flight take precedence over shooting. moveForward and moveVeryForward only set targets and
 * speeds; moveStep carries them out and reports the arrival. playerLastZ is the resting depth that
 * the recoil returns to, and isFirstTimeShoot tells whether the next ball also starts the fire
 * animation.
 */
#include "player/Player.h"

#include "core/GameManager.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/TweenManager.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/CharacterOption.h"
#include "player/PerfectManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "shop/MarketManager.h"
#include "tuning/SettingsManager.h"
#include "ui/UiManager.h"

namespace {
constexpr const char* kPlayKonfek = "playKonfek";
constexpr const char* kStartFlying = "startFlying";
constexpr const char* kAutomaticalShooting = "automaticalShooting";
constexpr float kFlyOverSpeed = 10.0f;
constexpr float kEndFlightRise = 3.2f;
constexpr float kEndFlightRun = 8.0f;
constexpr float kEndFlightRiseSpeed = 2.0f;
constexpr float kEndFlightRunSpeed = 6.5f;
constexpr float kKonfekDelay = 0.4f;
constexpr float kStartFlyingDelay = 0.6f;
constexpr float kBurstBallScale = 0.1f;
}  // namespace

void Player::awake() {
    instance = this;
}

void Player::start() {
    basePositionOfPlayer = gameObject()->position();
    playerLastZ = basePositionOfPlayer.z;
}

void Player::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

bool Player::tuningCanvasShown() const {
    const SettingsManager* tuning = SettingsManager::instance;
    return tuning && tuning->settingsCanvas && tuning->settingsCanvas->activeInHierarchy();
}

// A missing GameManager blocks shooting, while a missing settings, panel or perfect-mode manager
// does not.
bool Player::canShoot() const {
    const GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::INGAME)
        return false;
    if (tuningCanvasShown())
        return false;
    if (UiManager::instance && UiManager::instance->isAnyPanelActive())
        return false;
    if (PerfectManager::instance && !PerfectManager::instance->canPlayerShoot())
        return false;
    return true;
}

void Player::MyUpdate() {
    const float dt = scene().clock().deltaTime();
    const eng::Input& input = scene().input();
    _time += dt;
    // Zero makes fireOneBall begin a new timing series, so the pause between two presses is not
    // taken for lateness.
    if (input.pointerReleasedThisFrame())
        lastPerfectShootTime = 0.0f;
    if (isMovingOverCyclinder) {
        moveStep(dt);
        return;
    }
    if (!canShoot()) {
        lastPerfectShootTime = 0.0f;
        return;
    }
    // Runs down with or without a press, so quick tapping cannot beat the firing interval.
    remainingTimeForShoot -= dt;
    if (input.pointerHeld() || input.pointerPressedThisFrame()) {
        isPressing = true;
        const float topOfShootArea = kShootAreaTop * static_cast<float>(input.screenHeight());
        if (input.pointerPosition().y < topOfShootArea && remainingTimeForShoot <= kTimeSlack)
            fireOneBall();
    }
    if (input.pointerReleasedThisFrame()) {
        isPressing = false;
        if (PerfectManager::instance)
            PerfectManager::instance->isShooting = false;
        playIdleAnim();
        isFirstTimeShoot = true;
        lastPerfectShootTime = 0.0f;
    }
}

// Keeps the balls on a fixed schedule instead of counting from the last shot. The first ball sets
// _time to 0 and the next due time to 0.1. If the second leaves at 0.117, lateness is 0.017: it
// starts that much flight further ahead, the due time becomes 0.2 and the wait is 0.083.
void Player::fireOneBall() {
    const float interval = 0.1f;
    float lateness = 0.0f;
    if (lastPerfectShootTime <= 0.0f) {
        _time = 0.0f;
        lastPerfectShootTime = interval;
    } else {
        // A ball that leaves late starts where it would be had it left on time.
        lateness = _time - lastPerfectShootTime;
        lastPerfectShootTime += interval;
    }
    BallPool* pool = BallPool::instance;
    Ball* ball = pool ? pool->getABall() : nullptr;
    if (ball) {
        ball->setNormal();
        const float y = gameObject()->position().y - kBallBelowCharacter;
        const float z = getPlayerExactPos() + kBallStartAhead + lateness * kBallSpeed;
        ball->gameObject()->setPosition({0.0f, y, z});
        ball->gameObject()->setActive(true);
    }
    if (PerfectManager::instance)
        PerfectManager::instance->isShooting = true;
    // Later balls of the same press skip this, because the recoil renews itself while shooting
    // goes on.
    if (isFirstTimeShoot) {
        isFirstTimeShoot = false;
        playFireAnim();
        doShootingAnimation();
    }
    // A ball more than 0.1 late makes this negative, so the following frames catch up with one
    // ball each.
    remainingTimeForShoot = interval - lateness;
}

// Worked out from the stage number, not from the transform, whose z swings with the recoil. Stage
// 3 lies three spacings past the base.
float Player::getPlayerExactPos() const {
    const GameManager* gm = GameManager::instance;
    if (!gm)
        return basePositionOfPlayer.z;
    return basePositionOfPlayer.z + gm->spaceBetweenStages * static_cast<float>(gm->currentStage);
}

void Player::resetData() {
    playIdleAnim();
    isFirstTimeShoot = true;
    isPressing = false;
    const SettingsManager* tuning = SettingsManager::instance;
    if (!tuning)
        return;
    if (tuning->toggleForDisplayChar.isOn) {
        if (MarketManager::instance) {
            MarketManager::instance->reLoadLastSelectedChar();
            return;
        }
        // Without a shop, show the stored character directly.
        const int id = eng::Store::shared().getInt("lastSelectedCharacterID", 0);
        if (id >= 0 && id < gameObject()->childCount()) {
            for (eng::GameObject* c : gameObject()->children())
                c->setActive(false);
            gameObject()->child(id)->setActive(true);
        }
    } else {
        for (eng::GameObject* c : gameObject()->children())
            c->setActive(false);
    }
}

void Player::setPositionToBase() {
    gameObject()->setPosition(basePositionOfPlayer);
    playerLastZ = basePositionOfPlayer.z;
    followCamera();
}

void Player::followCamera() {
    if (!cameraContainer)
        return;
    const SettingsManager* tuning = SettingsManager::instance;
    const float d = tuning ? tuning->cameraPlayerZDistance : 0.0f;
    const eng::Vec3 rig = cameraContainer->position();
    cameraContainer->setPosition({rig.x, rig.y, gameObject()->position().z + d});
}

void Player::moveForward() {
    isFirstTimeShoot = true;
    if (BallPool::instance)
        BallPool::instance->deActiveAllBalls();
    playFlyAnim();
    // A recoil tween still running would write z against moveStep.
    scene().tweens().kill(gameObject());
    const eng::Vec3 p = gameObject()->position();
    // The target height is the current one, so only z decides the arrival in moveStep.
    yTargetPosition = p.y;
    const float spacing = GameManager::instance ? GameManager::instance->spaceBetweenStages : 0.0f;
    zTargetPosition = p.z + spacing;
    showLevelCompleted = false;
    yMovingSpeed = 0.0f;
    zMovingSpeed = kFlyOverSpeed;
    isMovingOverCyclinder = true;
}

// The character stands for 0.6 seconds before startFlying lets MyUpdate move it. Rising 3.2 at
// speed 2.0 takes about 1.6 seconds and running 8.0 at 6.5 about 1.2, so the rise decides when the
// flight ends, roughly 2.2 seconds after this call. Earlier pending calls are cancelled so that a
// repeated call does not run them twice.
void Player::moveVeryForward() {
    isFirstTimeShoot = true;
    if (BallPool::instance)
        BallPool::instance->deActiveAllBalls();
    playFlyAnim();
    scene().tweens().kill(gameObject());
    const eng::Vec3 p = gameObject()->position();
    zTargetPosition = p.z + kEndFlightRun;
    yTargetPosition = p.y + kEndFlightRise;
    yMovingSpeed = kEndFlightRiseSpeed;
    zMovingSpeed = kEndFlightRunSpeed;
    showLevelCompleted = true;
    eng::Scheduler& s = scene().scheduler();
    s.cancelInvoke(this, kPlayKonfek);
    s.cancelInvoke(this, kStartFlying);
    s.invoke(this, kPlayKonfek, kKonfekDelay, [this] { playKonfek(); });
    s.invoke(this, kStartFlying, kStartFlyingDelay, [this] { startFlying(); });
}

void Player::startFlying() {
    isMovingOverCyclinder = true;
}

void Player::playKonfek() {
    if (!particleSystem)
        return;
    particleSystem->gameObject()->setActive(true);
    particleSystem->play();
}

void Player::moveStep(float dt) {
    const eng::Vec3 p = gameObject()->position();
    gameObject()->setPosition(p + eng::Vec3(0.0f, dt * yMovingSpeed, dt * zMovingSpeed));
    // On the flight that ends a level the camera stays behind.
    if (!showLevelCompleted)
        followCamera();
    const eng::Vec3 now = gameObject()->position();
    // Both axes must arrive, and one that is there first keeps moving. The position is not snapped
    // to the target, so playerLastZ takes the depth really reached.
    if (now.y >= yTargetPosition - kArrivalSlack && now.z >= zTargetPosition - kArrivalSlack) {
        isMovingOverCyclinder = false;
        playIdleAnim();
        if (!showLevelCompleted) {
            if (GameManager::instance)
                GameManager::instance->doFanning();
            playerLastZ = gameObject()->position().z;
            return;
        }
        setPositionToBase();
        followCamera();
        GameManager* gm = GameManager::instance;
        if (gm && gm->isInBonusMode()) {
            if (UiManager::instance)
                UiManager::instance->showBonusLevelCompleted();
        } else if (gm) {
            gm->showLevelCompleted();
        }
    }
    isPressing = false;
}

void Player::secondChanceUsed() {
    isFirstTimeShoot = true;
    playIdleAnim();
}

// The stored id doubles as the child index. An id out of range gives null, which turns the three
// play methods below into no-ops.
CharacterOption* Player::selectedCharacter() const {
    const int id = eng::Store::shared().getInt("lastSelectedCharacterID", 0);
    if (id < 0 || id >= gameObject()->childCount())
        return nullptr;
    return gameObject()->child(id)->getComponent<CharacterOption>();
}

void Player::playIdleAnim() {
    if (CharacterOption* c = selectedCharacter())
        c->PlayIdleAnim();
}

void Player::playFireAnim() {
    if (CharacterOption* c = selectedCharacter())
        c->PlayFireAnim();
}

void Player::playFlyAnim() {
    if (CharacterOption* c = selectedCharacter())
        c->PlayFlyAnim();
}

// One swing back and forth, which starts the next from its own completion while shooting goes on.
// The return to playerLastZ is begun before that check, so the last swing also comes home.
void Player::doShootingAnimation() {
    eng::GameObject* go = gameObject();
    scene().tweens().moveZ(go, playerLastZ - kRecoilDepth, kRecoilSeconds).onComplete([this, go] {
        scene().tweens().moveZ(go, playerLastZ, kRecoilReturnSeconds);
        const PerfectManager* perfect = PerfectManager::instance;
        const GameManager* gm = GameManager::instance;
        if (perfect && perfect->isShooting && gm && gm->gameState == GameState::INGAME &&
            !isMovingOverCyclinder && !tuningCanvasShown()) {
            doShootingAnimation();
        }
    });
}

void Player::doAutomaticalShooting(float time) {
    scene().scheduler().startSequence(this, kAutomaticalShooting, automaticalShooting(time));
}

// Fires at once and then every 0.1 seconds, so a time of 1.0 gives about ten balls. It does not
// ask canShoot, which lets the burst run in a mode that blocks the player's own shooting. A round
// without a ball still uses up its 0.1 seconds.
eng::Sequence Player::automaticalShooting(float time) {
    float remaining = time;
    while (remaining > 0.0f) {
        BallPool* pool = BallPool::instance;
        Ball* ball = pool ? pool->getABall() : nullptr;
        if (ball) {
            ball->setNormal();
            const float y = gameObject()->position().y - kBallBelowCharacter;
            ball->gameObject()->setPosition({0.0f, y, getPlayerExactPos() + kBallStartAhead});
            ball->setBallSkin();
            ball->gameObject()->setLocalScale(eng::Vec3(kBurstBallScale));
            ball->gameObject()->setActive(true);
        }
        co_await eng::seconds(0.1f);
        remaining -= 0.1f;
    }
    // The next press then starts the fire animation and the recoil afresh.
    isFirstTimeShoot = true;
    playIdleAnim();
}

void Player::characterChanged(int charIndex) {
    // Hiding comes before the range check, so an index out of range leaves no model shown.
    for (eng::GameObject* c : gameObject()->children())
        c->setActive(false);
    if (charIndex < 0 || charIndex >= gameObject()->childCount())
        return;
    eng::GameObject* model = gameObject()->child(charIndex);
    model->setActive(true);
    if (auto* option = model->getComponent<CharacterOption>())
        option->PlayIdleAnim();
}

// Turns the diamonds destroyed in the bonus ring into the reward: 7 with a multiplier of 2 pass on
// 14. Without a stage the count is taken as 10, giving 20, while a stage without a bonus ring
// gives 0.
void Player::callForGameOver() {
    GameManager* gm = GameManager::instance;
    if (!gm)
        return;
    BlockController* bc = gm->getCurrentBlockController();
    if (!bc) {
        gm->bonusLevelCompleted(gm->bonusMultiplier * 10);
        return;
    }
    const int golds = bc->bonusCircle ? bc->bonusCircle->destroyedDiamondCount : 0;
    gm->bonusLevelCompleted(golds * gm->bonusMultiplier);
}

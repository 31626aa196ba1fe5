#include "player/PerfectManager.h"

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "player/FastShootingPerfectMode.h"
#include "player/FreezePerfectMode.h"

namespace {

constexpr const char* kStopSequence = "invokeStopPerfectMode";
constexpr const char* kFinishCall = "perfectFinished";
// Frame times add up with rounding: 132 frames of 1/60 s are 2.2 s of play.
constexpr float kMeterSlack = 1e-4f;

}  // namespace

void PerfectManager::awake() {
    instance = this;
    perfectMode = getPlayerChoiceForPerfectMode();
    isInPerfecMode = false;
}

void PerfectManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

std::unique_ptr<IPerfectMode> PerfectManager::getPlayerChoiceForPerfectMode() {
    if (perfectType != PerfectType::FREEZE)
        return std::make_unique<FastShootingPerfectMode>(*this);
    return std::make_unique<FreezePerfectMode>(*this);
}

bool PerfectManager::canPlayerShoot() const {
    if (isInPerfecMode && perfectMode)
        return perfectMode->canPlayerShoot();
    return true;
}

bool PerfectManager::canPlayerBeKilled() const {
    if (isInPerfecMode && perfectMode)
        return perfectMode->canPlayerBeKilled();
    return true;
}

void PerfectManager::update() {
    GameManager* gm = GameManager::instance;
    if (!Values::BOOSTER_ACTIVE_STATUS() || !gm || gm->isInBonusMode() || isInPerfecMode ||
        gm->gameState != GameState::INGAME)
        return;
    const float dt = scene().clock().deltaTime();
    perfectTimer += isShooting ? dt : -kDrainFactor * dt;
    if (perfectTimer < 0.0f)
        perfectTimer = 0.0f;
    if (powerCircle)
        powerCircle->fillAmount = perfectTimer / PERFECT_TIME;
    if (perfectTimer >= PERFECT_TIME - kMeterSlack)
        startMode();
}

void PerfectManager::startMode() {
    isInPerfecMode = true;
    if (powerBtnAnim)
        powerBtnAnim->setTrigger("play");
    if (perfectMode)
        perfectMode->doPerfect();
}

void PerfectManager::clearMeter() {
    isInPerfecMode = false;
    perfectTimer = 0.0f;
    if (powerCircle)
        powerCircle->fillAmount = 0.0f;
    if (powerBtnAnim)
        powerBtnAnim->setTrigger("stop");
}

void PerfectManager::reset() {
    isShooting = false;
    // A stop or a freeze flight still pending belongs to the level being left; left running it
    // would freeze or end a mode of the next one.
    scene().scheduler().stopSequence(this, kStopSequence);
    if (auto* freeze = dynamic_cast<FreezePerfectMode*>(perfectMode.get()))
        freeze->cancelFlight();
    if (isInPerfecMode && perfectMode)
        perfectMode->stopPerfect();
    clearMeter();
}

void PerfectManager::perfectFinished() {
    if (!isInPerfecMode)
        return;
    isShooting = false;
    clearMeter();
    if (perfectMode)
        perfectMode->afterStopPerfect();
}

void PerfectManager::perfectModeStopThread(float time) {
    scene().scheduler().startSequence(this, kStopSequence, invokeStopPerfectMode(time));
}

eng::Sequence PerfectManager::invokeStopPerfectMode(float time) {
    co_await eng::seconds(time);
    if (perfectMode)
        perfectMode->stopPerfect();
}

void PerfectManager::perfectFinishedDelayly(float amount) {
    scene().scheduler().invoke(this, kFinishCall, amount, [this] { perfectFinished(); });
}

void PerfectManager::willBeRemovedPerfectButtonActivator() {
    startMode();
}

#include "ui/BonusParticleAnimator.h"

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"

namespace {

constexpr const char* kAnimateCall = "animate";
constexpr const char* kFlashingName = "doFlashing";

}  // namespace

void BonusParticleAnimator::awake() {
    instance = this;
}

void BonusParticleAnimator::start() {
    scene().scheduler().invoke(this, kAnimateCall, kStartUpDelay, [this] { animate(); });
}

void BonusParticleAnimator::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void BonusParticleAnimator::animate() {
    const int level = GameManager::instance ? GameManager::instance->LEVEL() : 1;
    if (Values::Bonus3ActiveStatus()) {
        switch (level % 3) {
            case 1:
                moveAlong(BonusP0_0, BonusP1_1);
                break;
            case 2:
                moveAlong(BonusP2_0, BonusP3_1);
                break;
            default:
                break;
        }
    } else {
        switch (level % 5) {
            case 1:
                moveAlong(BonusP0_0, BonusP0_1);
                break;
            case 2:
                moveAlong(BonusP1_0, BonusP1_1);
                break;
            case 3:
                moveAlong(BonusP2_0, BonusP2_1);
                break;
            case 4:
                moveAlong(BonusP3_0, BonusP3_1);
                break;
            default:
                break;
        }
    }
    // A new flicker replaces one still running, so two never fight over the pictures.
    scene().scheduler().stopSequence(this, kFlashingName);
    scene().scheduler().startSequence(this, kFlashingName, doFlashing());
}

void BonusParticleAnimator::moveAlong(eng::GameObject* from, eng::GameObject* to) {
    if (!bonusParticleContainer || !from || !to)
        return;
    eng::TweenManager& tweens = scene().tweens();
    tweens.kill(bonusParticleContainer);
    bonusParticleContainer->setPosition(from->position());
    tweens.move(bonusParticleContainer, to->position(), kMoveSeconds);
}

eng::Image* BonusParticleAnimator::particleAt(int index) const {
    const int n = static_cast<int>(particleImageList.size());
    if (n == 0)
        return nullptr;
    const int i = ((index % n) + n) % n;
    return particleImageList[static_cast<std::size_t>(i)];
}

eng::Sequence BonusParticleAnimator::doFlashing() {
    float timer = kFlickerSeconds;
    bool first = true;
    const int n = static_cast<int>(particleImageList.size());
    while (true) {
        if (!first)
            timer -= scene().clock().deltaTime();
        first = false;
        if (eng::Image* shown = particleAt(activeParticleIndex))
            shown->setEnabled(false);
        if (timer < 0.0f || n == 0)
            break;
        activeParticleIndex = (activeParticleIndex + 1) % n;
        if (eng::Image* next = particleAt(activeParticleIndex))
            next->setEnabled(true);
        co_await eng::endOfFrame();
    }
}

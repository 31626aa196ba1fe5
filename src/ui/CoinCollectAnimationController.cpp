#include "ui/CoinCollectAnimationController.h"

#include "engine/Scene.h"
#include "settings/SoundManager.h"

namespace {

constexpr const char* kBurstName = "StartEffect";

}  // namespace

void CoinCollectAnimationController::awake() {
    instance = this;
}

void CoinCollectAnimationController::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void CoinCollectAnimationController::PlayCoinCollectAnim(eng::GameObject* coinObject) {
    (void)coinObject;  // the burst starts from the scene's fixed point, not from the gold
    if (coins.empty())
        return;
    if (SoundManager::instance)
        SoundManager::instance->playEffect(SoundManager::Effect::coin);
    eng::GameObject* current = coins[static_cast<std::size_t>(coinListIndex) % coins.size()];
    if (current)
        current->setActive(true);
    // Bursts overlap: each hit runs its own under the same name.
    scene().scheduler().startSequence(this, kBurstName, StartEffect());
}

eng::Sequence CoinCollectAnimationController::StartEffect() {
    // Each coin is timed from the start of the burst, so waits rounded up to whole frames do
    // not add up: the fifth coin leaves 4 delays after the first at any frame rate.
    const double startedAt = scene().clock().time();
    for (int k = 0; k < kCoinsPerBurst; ++k) {
        if (!coins.empty()) {
            launch(coins[static_cast<std::size_t>(coinListIndex) % coins.size()]);
            ++coinListIndex;
        }
        const double next = startedAt + static_cast<double>(timeBetweenAnims) * (k + 1);
        co_await eng::seconds(static_cast<float>(next - scene().clock().time()));
    }
}

void CoinCollectAnimationController::launch(eng::GameObject* coin) {
    if (!coin)
        return;
    eng::TweenManager& tweens = scene().tweens();
    // A coin still flying from an earlier burst starts again from the start.
    tweens.kill(coin);
    coin->setActive(true);
    if (startingTransform)
        coin->setPosition(startingTransform->position());
    coin->setLocalScale(eng::Vec3(kStartScale));
    if (targetPos)
        tweens.move(coin, targetPos->position(), kFlightSeconds).onComplete([coin] {
            coin->setActive(false);
        });
    tweens.scale(coin, kEndScale, kScaleSeconds);
}

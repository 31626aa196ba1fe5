#include "ui/CoinCollectAnimationController.h"

// placeholder: built with reward effects
void CoinCollectAnimationController::awake() {
    instance = this;
}

void CoinCollectAnimationController::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void CoinCollectAnimationController::PlayCoinCollectAnim(eng::GameObject* /*coinObject*/) {}

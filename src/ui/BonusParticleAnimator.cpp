#include "ui/BonusParticleAnimator.h"

// placeholder: built with reward effects

void BonusParticleAnimator::awake() {
    instance = this;
}

void BonusParticleAnimator::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void BonusParticleAnimator::animate() {}

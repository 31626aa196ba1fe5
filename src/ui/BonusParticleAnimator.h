#pragma once

#include "engine/Component.h"

// placeholder: built with reward effects
// Slides a sparkle along the bonus bar segment that a completed level fills.
class BonusParticleAnimator : public eng::Component {
  public:
    static inline BonusParticleAnimator* instance = nullptr;

    void animate();

  protected:
    void awake() override;
    void onDestroy() override;
};

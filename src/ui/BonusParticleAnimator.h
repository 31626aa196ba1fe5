#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"

namespace eng {
class Image;
}

// Slides a sparkle along the bonus bar segment that the completed level fills, flickering its
// pictures one at a time.
class BonusParticleAnimator : public eng::Component {
  public:
    static inline BonusParticleAnimator* instance = nullptr;
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kFlickerSeconds = 1.25f;
    static constexpr float kStartUpDelay = 5.0f;

    eng::GameObject* bonusParticleContainer = nullptr;
    std::vector<eng::Image*> particleImageList;
    eng::GameObject* BonusP0_0 = nullptr;
    eng::GameObject* BonusP0_1 = nullptr;
    eng::GameObject* BonusP1_0 = nullptr;
    eng::GameObject* BonusP1_1 = nullptr;
    eng::GameObject* BonusP2_0 = nullptr;
    eng::GameObject* BonusP2_1 = nullptr;
    eng::GameObject* BonusP3_0 = nullptr;
    eng::GameObject* BonusP3_1 = nullptr;
    int activeParticleIndex = 0;

    void animate();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void moveAlong(eng::GameObject* from, eng::GameObject* to);
    eng::Image* particleAt(int index) const;
    eng::Sequence doFlashing();
};

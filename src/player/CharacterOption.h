#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class Animator;
}

enum class CharacterAnimState : int { none = 0, idle = 1, fire = 2, fly = 3 };

// Plays one character model's idle, fire and fly animations, and sets the model's pose
// angles for each where the model wants that.
class CharacterOption : public eng::Component {
  public:
    CharacterAnimState animState = CharacterAnimState::none;
    bool usingIdleAnim = true;
    bool usingFireAnim = true;
    bool usingFlyAnim = true;
    eng::Animator* animator = nullptr;
    bool angleChangeOnFire = false;
    eng::Vec3 fireEularAngle{0.0f};
    eng::Vec3 flyEularAngle{0.0f};
    eng::Vec3 idleEularAngle{0.0f};

    void PlayIdleAnim();
    void PlayFireAnim();
    void PlayFlyAnim();

  protected:
    void start() override;

  private:
    void unfreeze();
    void setAngles(const eng::Vec3& angles);
    void trigger(const char* name);
};

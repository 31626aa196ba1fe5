#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class RigidBody;
}

// A bouncing echo of a projectile: thrown out of the stage by the physics world, it hops along
// the road a few times and is taken back by its pool.
class PBall : public eng::Component {
  public:
    static constexpr float kBounceHeight = 0.25f;
    static constexpr float kRoadHalfWidth = 0.12f;
    static constexpr int kMaxBounces = 5;
    static inline const eng::Vec3 kBounceImpulse{0.0f, 4.0f, 0.0f};

    eng::RigidBody* _rigidbody = nullptr;
    eng::Vec3 bounceForce{0.0f};
    int bounceCount = 0;
    bool willKill = false;

    void GiveForce(const eng::Vec3& startPosition, const eng::Vec3& force, float lifeTime);
    void Kill();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

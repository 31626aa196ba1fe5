#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class btRigidBody;
class btCollisionShape;
struct btDefaultMotionState;

namespace eng {

class PhysicsWorld;

// A sphere moved by the scene's physics world. Set mass, radius and the switches before the
// first step or velocity call; the body is made from them then. While its object is inactive
// the body is out of the world and at rest.
class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;
    float radius = 0.1f;
    bool useGravity = true;
    // Decorations fly through everything: no contacts unless asked for.
    bool collides = false;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // A force acting over one fixed step: velocity change = force x step / mass.
    void addForce(const Vec3& force);
    // Velocity change = impulse / mass.
    void addImpulse(const Vec3& impulse);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;

    btRigidBody* ensureBody() const;
    void pushTransform();
    void pullTransform();

    mutable std::unique_ptr<btCollisionShape> shape_;
    mutable std::unique_ptr<btDefaultMotionState> motion_;
    mutable std::unique_ptr<btRigidBody> body_;
    PhysicsWorld* world_ = nullptr;
    bool inDynamics_ = false;
    Vec3 lastSynced_{0.0f};
    bool synced_ = false;
};

}  // namespace eng

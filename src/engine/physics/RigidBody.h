#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class btRigidBody;
class btCollisionShape;
struct btDefaultMotionState;

namespace eng {

class PhysicsWorld;

// A body moved by the scene's physics world: a sphere or a box, dynamic, or static when its
// mass is 0. Set the shape, mass and switches before the first step or velocity call; the
// body is made from them then (a box may be resized later). While its object is inactive the
// body is out of the simulation and at rest. Units: metres, kilograms, seconds.
class RigidBody : public Component {
  public:
    enum class Shape { Sphere, Box };

    RigidBody();
    ~RigidBody() override;

    Shape shape = Shape::Sphere;
    // 0 makes a static body: it never moves, but others hit it.
    float mass = 1.0f;
    float radius = 0.1f;
    Vec3 halfExtents{0.1f};
    // The shape's middle in the object's own axes, from the object's position (metres).
    Vec3 centre{0.0f};
    bool useGravity = true;
    float restitution = 0.0f;
    float friction = 0.5f;
    // Grip against rolling over and against spinning flat on a surface (a chip of glass must
    // come to rest, not spin on the road like a top).
    float rollingFriction = 0.0f;
    float spinningFriction = 0.0f;
    // Fraction of the speed lost per second.
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    // Keeps the body at the rotation its object had when the body was made: contacts never
    // turn it (a projectile that must keep flying point first).
    bool lockRotation = false;
    // Whether the body may fall asleep once it rests (it wakes when pushed).
    bool canSleep = false;
    // Slower than this (metres per second, degrees per second) for long enough, it sleeps.
    float sleepSpeed = 0.8f;
    float sleepSpin = 57.3f;
    // A falling sphere with no bounce (restitution 0) that comes this close (metres) to a
    // static body below it lands: it is put on the surface at once and keeps no speed into
    // it. 0: Bullet's own contacts only.
    float landingSkin = 0.0f;
    // A box that falls into level ground (the top of a static body) is lifted out onto it at
    // the end of the step, however fast and however turned it came: never left inside.
    bool keepOutOfGround = false;
    // Contacts are made between two bodies only when each one's layer is in the other's
    // mask. The default flies through everything: decorations need no contacts unless asked.
    int layer = 1;
    int collidesWith = 0;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Degrees per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& degreesPerSecond);
    // A force acting over one fixed step: velocity change = force x step / mass.
    void addForce(const Vec3& force);
    // Velocity change = impulse / mass.
    void addImpulse(const Vec3& impulse);
    // A new size for a box body, keeping its mass (inertia follows).
    void setBoxHalfExtents(const Vec3& halfExtents);
    // Puts the body where its object now stands, at once, and wakes it.
    void syncFromObject();
    bool sleeping() const;
    // Makes the body and puts it in the world now, at rest while its object is inactive, so
    // that the first time it comes into play costs nothing.
    void prepare();

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;

    btRigidBody* ensureBody() const;
    void pushTransform();
    void pullTransform();
    bool isStatic() const { return mass <= 0.0f; }

    mutable std::unique_ptr<btCollisionShape> shape_;
    mutable std::unique_ptr<btDefaultMotionState> motion_;
    mutable std::unique_ptr<btRigidBody> body_;
    PhysicsWorld* world_ = nullptr;
    bool inDynamics_ = false;
    Vec3 lastSynced_{0.0f};
    Quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool synced_ = false;
};

}  // namespace eng

#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class RigidBody;
class Scene;

// The scene's rigid-body world (Bullet). It hooks itself into the physics phase of the frame
// and runs fixed steps of 0.02 s with an accumulator, so the motion does not depend on the
// frame rate. Objects moved by code between steps are carried over to their bodies.
class PhysicsWorld : public Component {
  public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kGravity = -9.81f;
    // How long a body that may sleep rests before it does.
    static constexpr float kSleepAfterSeconds = 0.1f;
    // Bodies the world can hold.
    static constexpr int kMaxBodies = 2048;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // Adds `deltaSeconds` to the accumulator and runs every fixed step that is due.
    void step(float deltaSeconds);
    int stepCount() const { return stepCount_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

    // The world component of a scene, or none.
    static PhysicsWorld* of(const Scene& scene);

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    friend class RigidBody;
    struct Impl;

    void attach(RigidBody* body);
    void detach(RigidBody* body);
    void release(RigidBody* body);
    void addToDynamics(RigidBody* body);
    void wake(RigidBody* body);
    void fixedStep();
    void landBodies();
    void liftBoxesOutOfGround();

    std::unique_ptr<Impl> impl_;
    std::vector<RigidBody*> bodies_;   // enabled bodies
    std::vector<RigidBody*> known_;    // every body in the dynamics world
    std::vector<RigidBody*> statics_;  // the static ones among them
    double accumulator_ = 0.0;
    int stepCount_ = 0;
    bool full_ = false;
};

}  // namespace eng

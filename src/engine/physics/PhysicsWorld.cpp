#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/RigidBody.h"

namespace eng {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    Impl() { world.setGravity(btVector3(0.0f, kGravity, 0.0f)); }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    bodies_.reserve(64);
    known_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const Scene& scene) {
    return scene.findComponent<PhysicsWorld>();
}

void PhysicsWorld::awake() {
    scene().physicsStep = [this](float dt) { step(dt); };
}

void PhysicsWorld::onDestroy() {
    // Bodies may outlive the world during scene tear-down; let go of them first.
    for (RigidBody* b : known_) {
        if (b->inDynamics_)
            impl_->world.removeRigidBody(b->body_.get());
        b->inDynamics_ = false;
        b->world_ = nullptr;
    }
    known_.clear();
    bodies_.clear();
    scene().physicsStep = nullptr;
}

void PhysicsWorld::attach(RigidBody* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end())
        bodies_.push_back(body);
    if (body->inDynamics_)
        body->body_->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::detach(RigidBody* body) {
    // A disabled body stays in the world, out of the simulation: pooled objects come and go
    // every shot, and leaving the world would allocate and free its broadphase entry each time.
    if (body->inDynamics_)
        body->body_->forceActivationState(DISABLE_SIMULATION);
    std::erase(bodies_, body);
}

void PhysicsWorld::release(RigidBody* body) {
    detach(body);
    if (body->inDynamics_)
        impl_->world.removeRigidBody(body->body_.get());
    body->inDynamics_ = false;
    std::erase(known_, body);
}

void PhysicsWorld::addToDynamics(RigidBody* body) {
    if (body->inDynamics_)
        return;
    btRigidBody* rb = body->ensureBody();
    const int group = 1;
    const int mask = body->collides ? -1 : 0;
    impl_->world.addRigidBody(rb, group, mask);
    known_.push_back(body);
    if (!body->useGravity)
        rb->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    body->inDynamics_ = true;
}

void PhysicsWorld::step(float deltaSeconds) {
    if (deltaSeconds <= 0.0f)
        return;
    accumulator_ += deltaSeconds;
    // A hair of slack so that 0.02 s frames run exactly one step each despite rounding.
    while (accumulator_ + 1e-7 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        fixedStep();
    }
    if (accumulator_ < 0.0)
        accumulator_ = 0.0;
}

void PhysicsWorld::fixedStep() {
    for (RigidBody* b : bodies_) {
        addToDynamics(b);
        b->pushTransform();
    }
    impl_->world.stepSimulation(kFixedStep, 0, kFixedStep);
    for (RigidBody* b : bodies_)
        b->pullTransform();
    ++stepCount_;
}

}  // namespace eng

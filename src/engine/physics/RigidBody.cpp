#include "engine/physics/RigidBody.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

using physics_detail::fromBt;
using physics_detail::toBt;

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() = default;

btRigidBody* RigidBody::ensureBody() const {
    if (body_)
        return body_.get();
    const float m = mass > 0.0f ? mass : 1.0f;
    shape_ = std::make_unique<btSphereShape>(radius > 0.0f ? radius : 0.01f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    shape_->calculateLocalInertia(m, inertia);
    btTransform start;
    start.setIdentity();
    if (gameObject()) {
        start.setOrigin(toBt(gameObject()->position()));
        start.setRotation(toBt(gameObject()->rotation()));
    }
    motion_ = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(m, motion_.get(), shape_.get(), inertia);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setActivationState(DISABLE_DEACTIVATION);
    if (!useGravity)
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    return body_.get();
}

Vec3 RigidBody::velocity() const {
    return fromBt(ensureBody()->getLinearVelocity());
}

void RigidBody::setVelocity(const Vec3& v) {
    ensureBody()->setLinearVelocity(toBt(v));
}

void RigidBody::addForce(const Vec3& force) {
    ensureBody()->applyCentralImpulse(toBt(force * PhysicsWorld::kFixedStep));
}

void RigidBody::addImpulse(const Vec3& impulse) {
    ensureBody()->applyCentralImpulse(toBt(impulse));
}

void RigidBody::onEnable() {
    if (!world_)
        world_ = PhysicsWorld::of(scene());
    if (world_)
        world_->attach(this);
    synced_ = false;
}

void RigidBody::onDisable() {
    if (body_) {
        body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (world_)
        world_->detach(this);
}

void RigidBody::onDestroy() {
    if (world_)
        world_->release(this);
    world_ = nullptr;
}

void RigidBody::pushTransform() {
    const Vec3 p = gameObject()->position();
    if (synced_ && p == lastSynced_)
        return;
    // Moved by code since the last step (or newly enabled): carry it over, keep the velocity.
    btTransform t;
    t.setOrigin(toBt(p));
    t.setRotation(toBt(gameObject()->rotation()));
    body_->setWorldTransform(t);
    motion_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    synced_ = true;
    lastSynced_ = p;
}

void RigidBody::pullTransform() {
    btTransform t;
    motion_->getWorldTransform(t);
    gameObject()->setPosition(fromBt(t.getOrigin()));
    gameObject()->setRotation(fromBt(t.getRotation()));
    lastSynced_ = gameObject()->position();
    synced_ = true;
}

}  // namespace eng

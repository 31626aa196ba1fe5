/*
 * Ties a scene object to a Bullet body, which is made from the component's fields when first
 * needed. Enabling or preparing the component hands it to the PhysicsWorld, which calls
 * pushTransform before a fixed step and pullTransform after it. The pose last exchanged is
 * remembered, so a move made by code can be told from one made by the simulation. Disabling parks
 * the body at rest, and destruction takes it out of the world before its memory goes.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

using physics_detail::fromBt;
using physics_detail::toBt;

namespace {

// Bullet's default 4 cm margin would swallow a glass chip; the boxes keep a thin one.
constexpr float kBoxMargin = 0.004f;

// The centre offset turns with the object: with centre (0, 1, 0) and a quarter turn about z, the
// body sits at (-1, 0, 0) from the object. pullTransform undoes this.
btTransform transformOf(const GameObject& o, const Vec3& centre) {
    const Quat q = o.rotation();
    btTransform t;
    t.setOrigin(toBt(o.position() + q * centre));
    t.setRotation(toBt(q));
    return t;
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() = default;

btRigidBody* RigidBody::ensureBody() const {
    if (body_)
        return body_.get();
    // Bullet takes mass 0 as static; a negative mass is treated the same.
    const float m = isStatic() ? 0.0f : mass;
    if (shape == Shape::Box) {
        // A unit box sized by its scaling, so setBoxHalfExtents can resize it without a new shape.
        // Half extents are held to at least 0.006, which leaves 0.002 inside the 0.004 margin.
        auto box = std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.0f));
        box->setMargin(kBoxMargin);
        box->setLocalScaling(toBt(glm::max(halfExtents, Vec3(kBoxMargin * 1.5f))));
        shape_ = std::move(box);
    } else {
        shape_ = std::make_unique<btSphereShape>(radius > 0.0f ? radius : 0.01f);
    }
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (m > 0.0f)
        shape_->calculateLocalInertia(m, inertia);
    btTransform start;
    start.setIdentity();
    if (gameObject())
        start = transformOf(*gameObject(), centre);
    // The body takes its starting pose from the motion state. It keeps plain pointers to this and
    // the shape, so both must outlive it.
    motion_ = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(m, motion_.get(), shape_.get(), inertia);
    info.m_restitution = restitution;
    info.m_friction = friction;
    info.m_rollingFriction = rollingFriction;
    info.m_spinningFriction = spinningFriction;
    info.m_linearDamping = linearDamping;
    info.m_angularDamping = angularDamping;
    info.m_linearSleepingThreshold = sleepSpeed;
    // Bullet wants radians per second; the default 57.3 degrees is about 1.
    info.m_angularSleepingThreshold = glm::radians(sleepSpin);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(const_cast<RigidBody*>(this));
    // No gyroscopic term: small tumbling bodies look the same without it, and it costs.
    body_->setFlags(body_->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body_->setActivationState(canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    if (lockRotation)
        body_->setAngularFactor(0.0f);
    // Without this flag, adding the body to the world would give it the world's gravity.
    if (!useGravity || m <= 0.0f)
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);

    return body_.get();
}

Vec3 RigidBody::velocity() const {
    return fromBt(ensureBody()->getLinearVelocity());
}

void RigidBody::setVelocity(const Vec3& v) {
    ensureBody()->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const {
    return glm::degrees(fromBt(ensureBody()->getAngularVelocity()));
}

void RigidBody::setAngularVelocity(const Vec3& degreesPerSecond) {
    ensureBody()->setAngularVelocity(toBt(glm::radians(degreesPerSecond)));
}

void RigidBody::addForce(const Vec3& force) {
    // One step's worth of force as an impulse: 50 N on 1 kg adds 50 * 0.02 / 1 = 1 m/s. A lasting
    // force must be added again for each step.
    ensureBody()->applyCentralImpulse(toBt(force * PhysicsWorld::kFixedStep));
    // A sleeping body would not move on the impulse alone. One parked out of the simulation stays
    // parked, as Bullet does not let activate override that state.
    body_->activate(true);
}

void RigidBody::addImpulse(const Vec3& impulse) {
    ensureBody()->applyCentralImpulse(toBt(impulse));
    body_->activate(true);
}

void RigidBody::setBoxHalfExtents(const Vec3& h) {
    halfExtents = h;
    // With no body yet, the stored size is enough: ensureBody reads it later.
    if (!body_ || shape != Shape::Box)
        return;
    shape_->setLocalScaling(toBt(glm::max(h, Vec3(kBoxMargin * 1.5f))));
    if (!isStatic()) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        shape_->calculateLocalInertia(mass, inertia);
        body_->setMassProps(mass, inertia);
        // The world-space inertia is derived from the local one just set and would otherwise be
        // out of date.
        body_->updateInertiaTensor();
    }
}

void RigidBody::syncFromObject() {
    ensureBody();
    // Forces the push even when the object's pose equals the one last exchanged.
    synced_ = false;
    pushTransform();
    body_->activate(true);
}

bool RigidBody::sleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::prepare() {
    ensureBody();
    if (!world_)
        world_ = PhysicsWorld::of(scene());
    if (!world_)
        return;
    // Adding wakes the body, so an inactive one is parked afterwards; detach can park only a body
    // already in the world.
    world_->addToDynamics(this);
    if (!isActiveAndEnabled())
        world_->detach(this);
}

void RigidBody::onEnable() {
    if (!world_)
        world_ = PhysicsWorld::of(scene());
    if (world_)
        world_->attach(this);
    // The object may have been placed anew while disabled, so the next step must carry its pose
    // over.
    synced_ = false;
}

void RigidBody::onDisable() {
    if (body_) {
        // Stopped before parking, so it does not resume its old motion when enabled again.
        body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (world_)
        world_->detach(this);
}

void RigidBody::onDestroy() {
    // The world holds plain pointers to this component and its body. If the world went first, it
    // has already cleared world_.
    if (world_)
        world_->release(this);
    world_ = nullptr;
}

void RigidBody::pushTransform() {
    const GameObject& o = *gameObject();
    const Vec3 p = o.position();
    const Quat q = o.rotation();
    // Exact comparison works because the remembered values were read from the object itself.
    if (synced_ && p == lastSynced_ && q == lastRotation_)
        return;
    // Moved by code since the last step (or newly enabled): carry it over, keep the velocity.
    const btTransform t = transformOf(o, centre);
    body_->setWorldTransform(t);
    motion_->setWorldTransform(t);
    // The predicted pose moves too, or it would stay behind at the old place.
    body_->setInterpolationWorldTransform(t);
    synced_ = true;
    lastSynced_ = p;
    lastRotation_ = q;
}

void RigidBody::pullTransform() {
    // A sleeping body has not moved.
    if (isStatic() || (synced_ && body_->getActivationState() == ISLAND_SLEEPING))
        return;
    // Read from the body itself: the world does not copy bodies into their motion states.
    const btTransform& t = body_->getWorldTransform();
    // The rotation is needed first: the object's position is the body's origin less the turned
    // centre.
    const Quat q = fromBt(t.getRotation());
    GameObject& o = *gameObject();
    o.setRotation(q);
    o.setPosition(fromBt(t.getOrigin()) - q * centre);
    // Read back from the object, not from t, so rounding in the conversion does not look like a
    // move by code at the next push.
    lastSynced_ = o.position();
    lastRotation_ = o.rotation();
    synced_ = true;
}

}  // namespace eng

/*
 * Throws a ball with a physics force, then makes its hops by hand: update gives an upward impulse
 * each time it finds the ball at or below kBounceHeight. A ball ends when its lifetime runs out, a
 * moment after it leaves the road, or on the landing after its last hop, and all three go through
 * Kill to the pool.
 */
#include "player/PBall.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/physics/RigidBody.h"
#include "player/PBallPool.h"

namespace {
constexpr const char* kKill = "Kill";
}

void PBall::awake() {
    _rigidbody = gameObject()->getComponent<eng::RigidBody>();
}

// Balls are reused, so the hop count and the end mark of the previous use are cleared on
// activation.
void PBall::onEnable() {
    bounceCount = 0;
    willKill = false;
}

void PBall::onDisable() {
    if (!_rigidbody)
        _rigidbody = gameObject()->getComponent<eng::RigidBody>();
    if (_rigidbody)
        _rigidbody->setVelocity(eng::Vec3(0.0f));
    // A ball taken back early must not be taken back again by its old lifetime once reused.
    scene().scheduler().cancelInvoke(this, kKill);
}

void PBall::GiveForce(const eng::Vec3& startPosition, const eng::Vec3& force, float lifeTime) {
    gameObject()->setPosition(startPosition);
    if (!_rigidbody)
        _rigidbody = gameObject()->getComponent<eng::RigidBody>();
    if (_rigidbody)
        _rigidbody->addForce(force);
    scene().scheduler().cancelInvoke(this, kKill);
    scene().scheduler().invoke(this, kKill, lifeTime, [this] { Kill(); });
}

void PBall::Kill() {
    if (PBallPool::instance)
        PBallPool::instance->aBallDestroyed(this);
}

void PBall::update() {
    if (willKill)
        return;
    const eng::Vec3 p = gameObject()->position();
    if (p.y > kBounceHeight)
        return;
    if (p.x > kRoadHalfWidth || p.x < -kRoadHalfWidth) {
        // Off the road: no more hops, gone a moment later.
        willKill = true;
        // The lifetime call uses the same key, so it is dropped before the one-second call takes
        // its place.
        scene().scheduler().cancelInvoke(this, kKill);
        scene().scheduler().invoke(this, kKill, 1.0f, [this] { Kill(); });
        return;
    }
    // With kMaxBounces at 5, five landings hop and the sixth gives the ball back.
    if (bounceCount >= kMaxBounces) {
        Kill();
        return;
    }
    // Just above the bounce height, so one landing makes one hop.
    gameObject()->setPosition({p.x, kBounceHeight + 0.001f, p.z});
    if (_rigidbody)
        _rigidbody->addImpulse(kBounceImpulse);
    bounceCount += 1;
    // The third hop adds a sideways push of 0.75 to 1.25 to either side, which can carry the ball
    // off the narrow road.
    if (bounceCount == 3) {
        const int side = eng::Random::range(1, 3);
        const float strength = eng::Random::range(0.75f, 1.25f);
        bounceForce = {side == 1 ? strength : -strength, 0.0f, 0.0f};
        if (_rigidbody)
            _rigidbody->addImpulse(bounceForce);
    }
}

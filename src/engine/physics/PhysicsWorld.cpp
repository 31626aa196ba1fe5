#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/RigidBody.h"

namespace eng {

namespace {

// Two passes over every moving body are skipped: RigidBody offers no swept (continuous)
// collision, so no body is predicted ahead to look for a fast one; and bodies are read back from
// their own transforms (RigidBody::pullTransform), so none is copied into its motion state after
// the step. Sleeping bodies are neither damped nor predicted ahead.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void synchronizeMotionStates() override {}

  protected:
    void createPredictiveContacts(btScalar /*timeStep*/) override {}

    // As Bullet's own, but a sleeping body is left alone: its speeds were zeroed when it fell
    // asleep, and its predicted pose is read only for awake bodies (their bounds), set anew in
    // the first step after it wakes. Glass chips lie asleep on the road for most of their life.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
                continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

    // As Bullet's own, but a body parked out of the simulation is passed over: Bullet would only
    // add to its rest time, which waking it resets. The pool's parked chips are most bodies.
    void updateActivationState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() == DISABLE_SIMULATION)
                continue;
            body->updateDeactivation(timeStep);
            if (!body->wantsSleeping()) {
                if (body->getActivationState() != DISABLE_DEACTIVATION)
                    body->setActivationState(ACTIVE_TAG);
            } else if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG)
                    body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        }
    }
};

// Bullet's contact and pair pools, made (and zeroed) when the world is: one per body is
// ample, as a body meets only a few others (a glass chip meets the road alone). Past it,
// Bullet takes from the heap.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kMaxBodies;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kMaxBodies;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    // Bodies are looked at only against the layers they meet: a burst throws tens of glass
    // chips close together that meet only the road, which a sweep-and-prune keeps sorting past
    // each other and a tree keeps testing against each other every step.
    LayerBroadphase broadphase{kMaxBodies + 2};
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    Impl() {
        world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        // Bodies that may sleep do so after this long at rest (Bullet's default is 2 s,
        // longer than a glass chip lives).
        gDeactivationTime = kSleepAfterSeconds;
        // Bodies at rest or out of the simulation keep their bounds.
        world.setForceUpdateAllAabbs(false);
        // Glass chips and balls meet only the road, one contact each: a few passes settle it.
        world.getSolverInfo().m_numIterations = 4;
    }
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
    statics_.clear();
    bodies_.clear();
    scene().physicsStep = nullptr;
}

void PhysicsWorld::wake(RigidBody* body) {
    btRigidBody* rb = body->body_.get();
    if (body->isStatic()) {
        // The ground counts as asleep: only moving bodies make contacts with it, not those
        // parked out of the simulation.
        rb->forceActivationState(ISLAND_SLEEPING);
        return;
    }
    rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    rb->forceActivationState(body->canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    rb->activate(true);
}

void PhysicsWorld::attach(RigidBody* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end())
        bodies_.push_back(body);
    if (body->inDynamics_)
        wake(body);
}

void PhysicsWorld::detach(RigidBody* body) {
    // A disabled body stays in the world, out of the simulation: pooled objects come and go
    // every shot, and leaving the world would allocate and free its broadphase entry each time.
    if (body->inDynamics_) {
        btRigidBody* rb = body->body_.get();
        rb->forceActivationState(DISABLE_SIMULATION);
        // Parked where its object now stands, with its bounds there, and counted as static:
        // Bullet integrates and copies back every dynamic body each step, asleep or not.
        body->synced_ = false;
        body->pushTransform();
        impl_->world.updateSingleAabb(rb);
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    std::erase(bodies_, body);
}

void PhysicsWorld::release(RigidBody* body) {
    detach(body);
    if (body->inDynamics_)
        impl_->world.removeRigidBody(body->body_.get());
    body->inDynamics_ = false;
    std::erase(known_, body);
    std::erase(statics_, body);
}

void PhysicsWorld::addToDynamics(RigidBody* body) {
    if (body->inDynamics_)
        return;
    if (known_.size() >= static_cast<std::size_t>(kMaxBodies)) {
        if (!full_)
            Log::error("physics: more than " + std::to_string(kMaxBodies) +
                       " bodies; the rest stay out of the simulation");
        full_ = true;
        return;
    }
    btRigidBody* rb = body->ensureBody();
    impl_->world.addRigidBody(rb, body->layer, body->collidesWith);
    wake(body);
    known_.push_back(body);
    // Room for every known body among the enabled ones, so enabling one in play (a pooled
    // fragment thrown) does not grow the list.
    if (bodies_.capacity() < known_.size())
        bodies_.reserve(known_.capacity());
    if (body->isStatic())
        statics_.push_back(body);
    if (!body->useGravity || body->isStatic())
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
        if (b->inDynamics_)
            b->pushTransform();
    }
    impl_->world.stepSimulation(kFixedStep, 0, kFixedStep);
    landBodies();
    liftBoxesOutOfGround();
    for (RigidBody* b : bodies_) {
        if (b->inDynamics_)
            b->pullTransform();
    }
    ++stepCount_;
}

namespace {

// The contacts' own resting overlap, left to them.
constexpr float kRestingDepth = 0.004f;

// `ground`, a static body, is in play and meets `body` by their layers.
bool meets(const RigidBody& body, const RigidBody& ground) {
    return ground.isActiveAndEnabled() && (ground.layer & body.collidesWith) &&
           (body.layer & ground.collidesWith);
}

}  // namespace

// Bullet stops a falling ball at the ground only a step after it arrives there, with the
// speed it came in with; a ball that must land dead (no bounce) and falls to within its
// landing skin of level ground is put on it at once instead, and keeps no speed into it.
// Level ground is the top of a static body's bounds (the game's road is a level box).
void PhysicsWorld::landBodies() {
    for (RigidBody* r : bodies_) {
        if (r->landingSkin <= 0.0f || r->isStatic() || r->restitution > 0.0f ||
            r->shape != RigidBody::Shape::Sphere || !r->inDynamics_)
            continue;
        btRigidBody* body = r->body_.get();
        const btVector3 v = body->getLinearVelocity();
        if (v.y() >= 0.0f)
            continue;
        const btVector3 c = body->getWorldTransform().getOrigin();
        const btScalar bottom = c.y() - r->radius;
        for (RigidBody* g : statics_) {
            if (!meets(*r, *g))
                continue;
            btVector3 lo, hi;
            g->body_->getAabb(lo, hi);
            // Over the top, not yet a skin above it, and not sunk through more than the ball.
            if (c.x() < lo.x() || c.x() > hi.x() || c.z() < lo.z() || c.z() > hi.z() ||
                bottom > hi.y() + r->landingSkin || c.y() + r->radius < hi.y())
                continue;
            btTransform t = body->getWorldTransform();
            t.setOrigin(btVector3(c.x(), hi.y() + r->radius, c.z()));
            body->setWorldTransform(t);
            r->motion_->setWorldTransform(t);
            body->setLinearVelocity(btVector3(v.x(), 0.0f, v.z()));
            break;
        }
    }
}

// Bullet's contacts push a thin tumbling box out of the ground over several steps; a box that
// must never show inside it is lifted out at once and stopped from sinking further.
void PhysicsWorld::liftBoxesOutOfGround() {
    for (RigidBody* r : bodies_) {
        if (!r->keepOutOfGround || r->isStatic() || r->shape != RigidBody::Shape::Box ||
            !r->inDynamics_)
            continue;
        btRigidBody* body = r->body_.get();
        if (body->getActivationState() == ISLAND_SLEEPING)
            continue;
        btTransform t = body->getWorldTransform();
        const btVector3 c = t.getOrigin();
        const btMatrix3x3& basis = t.getBasis();
        const btVector3 h = physics_detail::toBt(r->halfExtents);
        const btScalar reach = std::abs(basis[1][0]) * h.x() + std::abs(basis[1][1]) * h.y() +
                               std::abs(basis[1][2]) * h.z();
        const btScalar lowest = c.y() - reach;
        for (RigidBody* g : statics_) {
            if (!meets(*r, *g))
                continue;
            btVector3 lo, hi;
            g->body_->getAabb(lo, hi);
            // Fallen in through the top: its middle is over the ground and above its bottom.
            if (c.x() < lo.x() || c.x() > hi.x() || c.z() < lo.z() || c.z() > hi.z() ||
                lowest >= hi.y() - kRestingDepth || c.y() < lo.y())
                continue;
            t.setOrigin(btVector3(c.x(), hi.y() + reach, c.z()));
            body->setWorldTransform(t);
            r->motion_->setWorldTransform(t);
            // Out of the ground it keeps no speed into it, so lifting adds no energy.
            const btVector3 v = body->getLinearVelocity();
            if (v.y() < 0.0f)
                body->setLinearVelocity(btVector3(v.x(), 0.0f, v.z()));
            break;
        }
    }
}

}  // namespace eng

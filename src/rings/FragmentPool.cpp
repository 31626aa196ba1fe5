/*
 * Keeps a fixed set of box bodies and lends them out as flying glass chips. Each slot is built
 * parked and inactive by prepare(), dressed and thrown by launch(), aged by update() and parked
 * again by putAway(). The live flag tells a chip in flight from a free slot, and a running launch
 * number tells which flight is oldest when none is free. Until prepare() has run the list is empty
 * and a launch is dropped without effect.
 */
#include "rings/FragmentPool.h"

#include <algorithm>

#include "core/PhysicsLayers.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

// Fragments that fell past the road are put away once this low (metres), well under the
// road and out of the camera's sight.
constexpr float kLostHeight = -1.5f;
constexpr float kParkingHeight = -100.0f;

}  // namespace

void FragmentPool::prepare(int count) {
    if (!fragments_.empty() || count <= 0)
        return;
    fragments_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Fragment& f = fragments_[static_cast<std::size_t>(i)];
        f.object = scene().createObject("fragment" + std::to_string(i), gameObject());
        f.renderer = f.object->addComponent<eng::MeshRenderer>();
        f.body = f.object->addComponent<eng::RigidBody>();
        f.body->shape = eng::RigidBody::Shape::Box;
        f.body->mass = kMass;
        f.body->restitution = kRestitution;
        f.body->friction = kFriction;
        f.body->rollingFriction = kRollingFriction;
        f.body->spinningFriction = kSpinningFriction;
        f.body->linearDamping = 0.3f;
        f.body->angularDamping = 0.8f;
        f.body->canSleep = true;
        // A chip that only rocks or creeps on the road is at rest.
        f.body->sleepSpeed = 0.3f;
        f.body->sleepSpin = 150.0f;
        f.body->keepOutOfGround = true;
        f.body->layer = physics_layers::kGlassFragment;
        f.body->collidesWith = physics_layers::kRoad;
        f.object->setPosition({0.0f, kParkingHeight, 0.0f});
        f.object->setActive(false);
        // Into the world now, so no launch in play has to make anything.
        f.body->prepare();
    }
}

void FragmentPool::warmUp(const eng::Vec3& start) {
    eng::PhysicsWorld* world = eng::PhysicsWorld::of(scene());
    if (!world)
        return;
    // Turned 90 degrees about x, the box has its thin z side upright, so raising its centre by
    // half.z rests it on the height of `start`.
    const eng::Vec3 half{0.05f, 0.05f, 0.02f};
    for (std::size_t i = 0; i < fragments_.size(); ++i) {
        Fragment& f = fragments_[i];
        // Two columns: chips 0 and 1 lie at x -0.15 and +0.15 in the first row, chips 2 and 3 are
        // 0.12 further along z. 192 chips make 96 rows, the last one 11.4 from `start`.
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        f.object->setPosition(start +
                              eng::Vec3(side * 0.15f, half.z, 0.12f * static_cast<float>(i / 2)));
        f.object->setRotation(eng::Quat(glm::radians(eng::Vec3(90.0f, 0.0f, 0.0f))));
        f.object->setActive(true);
        f.body->setBoxHalfExtents(half);
        f.body->syncFromObject();
    }
    // One step makes every contact and grows all the storage; play then allocates no more
    // than after three, and the first frame comes sooner.
    world->step(eng::PhysicsWorld::kFixedStep);
    // These chips were never marked live, so clear() would pass over them; putAway() is called on
    // each directly. A chip in flight would be ended too.
    for (Fragment& f : fragments_)
        putAway(f);
}

int FragmentPool::liveCount() const {
    return static_cast<int>(std::count_if(fragments_.begin(), fragments_.end(),
                                          [](const Fragment& f) { return f.live; }));
}

// Looks at the direct parent only, so an object deeper under a fragment does not count; null gives
// false.
bool FragmentPool::owns(const eng::GameObject* object) const {
    return object && object->parent() == gameObject();
}

// The first slot not in flight wins; failing that, the smallest launch number. With all three
// slots live and numbered 7, 5 and 6, the second is taken in mid-flight. Null comes back only from
// an empty pool.
FragmentPool::Fragment* FragmentPool::freeFragment() {
    if (fragments_.empty())
        return nullptr;
    Fragment* oldest = &fragments_.front();
    for (Fragment& f : fragments_) {
        if (!f.live)
            return &f;
        if (f.launchedAt < oldest->launchedAt)
            oldest = &f;
    }
    return oldest;
}

void FragmentPool::launch(const Launch& l) {
    Fragment* f = freeFragment();
    if (!f || !l.mesh)
        return;
    f->renderer->mesh = *l.mesh;
    f->renderer->material = l.material;
    f->renderer->fade = 1.0f;
    f->renderer->batchAsGroup = true;
    f->age = 0.0f;
    f->life = std::max(l.life, 0.05f);
    f->live = true;
    // The count rises before it is stored, so later launches carry larger numbers, which
    // freeFragment() relies on.
    f->launchedAt = ++launches_;
    f->object->setPosition(l.position);
    f->object->setRotation(l.rotation);
    f->object->setLocalScale(l.scale);
    f->object->setActive(true);
    // The body follows the scaled mesh, but no half side goes below 0.004: a half depth of 0.05 at
    // scale 0.05 would be 0.0025 and is raised to 0.004.
    f->body->setBoxHalfExtents(glm::max(l.meshHalfExtents * l.scale, eng::Vec3(0.004f)));
    f->body->syncFromObject();
    f->body->setVelocity(l.velocity);
    const float axis = glm::length(l.spinAxis);
    // Spin is written even when the axis is too short to normalise, so a reused chip does not keep
    // the spin of its last flight. An axis of (0, 3, 4) at 200 degrees per second becomes (0, 120,
    // 160).
    f->body->setAngularVelocity(axis > 1e-4f ? l.spinAxis / axis * l.spinDegreesPerSecond
                                             : eng::Vec3(0.0f));
}

void FragmentPool::putAway(Fragment& f) {
    f.live = false;
    // Parked far under where it was, out of the way of the bodies still in play.
    const eng::Vec3 p = f.object->position();
    f.object->setPosition({p.x, kParkingHeight, p.z});
    f.object->setActive(false);
}

void FragmentPool::clear() {
    for (Fragment& f : fragments_)
        if (f.live)
            putAway(f);
}

void FragmentPool::update() {
    const float dt = scene().clock().deltaTime();
    // While the clock stands still, chips neither age nor fade.
    if (dt <= 0.0f)
        return;
    for (Fragment& f : fragments_) {
        if (!f.live)
            continue;
        f.age += dt;
        if (f.age >= f.life || f.object->position().y < kLostHeight) {
            putAway(f);
            continue;
        }
        const float left = f.life - f.age;
        // Full until the last fadeSeconds, then linear: with a life of 1.5 and a fade of 0.5, age
        // 1.25 gives 0.5. A fade time of zero keeps the chip full to its end and avoids the
        // division.
        f.renderer->fade = fadeSeconds > 0.0f ? std::clamp(left / fadeSeconds, 0.0f, 1.0f) : 1.0f;
    }
}

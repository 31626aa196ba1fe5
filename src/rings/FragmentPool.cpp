#include "rings/FragmentPool.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace {

// What is left of a landing's vertical speed, and of its sideways speed.
constexpr float kBounce = 0.3f;
constexpr float kLandingGrip = 0.45f;
// Below this the fragment stops bouncing and lies on the road.
constexpr float kRestSpeed = 0.4f;
// Sliding on the road dies out at this rate per second.
constexpr float kFriction = 5.0f;
// Fragments that fell off the road are put away once this far below it.
constexpr float kLostDepth = 6.0f;

float baseOpacity(const eng::Material& m) {
    return m.getFloat("_Opacity", m.color.a < 0.999f ? m.color.a : 0.7f);
}

}  // namespace

void FragmentPool::prepare(int count) {
    if (!fragments_.empty() || count <= 0)
        return;
    fragments_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Fragment& f = fragments_[static_cast<std::size_t>(i)];
        f.object = scene().createObject("fragment" + std::to_string(i), gameObject());
        f.renderer = f.object->addComponent<eng::MeshRenderer>();
        f.material = std::make_shared<eng::Material>();
        f.renderer->material = f.material;
        f.object->setActive(false);
    }
}

int FragmentPool::liveCount() const {
    return static_cast<int>(std::count_if(fragments_.begin(), fragments_.end(),
                                          [](const Fragment& f) { return f.live; }));
}

bool FragmentPool::owns(const eng::GameObject* object) const {
    return object && object->parent() == gameObject();
}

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
    if (l.material)
        *f->material = *l.material;
    else
        *f->material = eng::Material{};
    f->alpha = f->material->color.a;
    f->opacity = baseOpacity(*f->material);
    f->material->setFloat("_Opacity", f->opacity);
    f->renderer->mesh = *l.mesh;
    f->velocity = l.velocity;
    f->spinAxis = glm::length(l.spinAxis) > 1e-4f ? glm::normalize(l.spinAxis) : eng::Vec3(0, 0, 1);
    f->spin = l.spinDegreesPerSecond;
    f->scale = l.scale;
    f->age = 0.0f;
    f->life = std::max(l.life, 0.05f);
    f->live = true;
    f->resting = false;
    f->launchedAt = ++launches_;
    f->object->setPosition(l.position);
    f->object->setRotation(l.rotation);
    f->object->setLocalScale(l.scale);
    f->object->setActive(true);
}

void FragmentPool::putAway(Fragment& f) {
    f.live = false;
    f.object->setActive(false);
}

void FragmentPool::clear() {
    for (Fragment& f : fragments_)
        if (f.live)
            putAway(f);
}

void FragmentPool::fly(Fragment& f, float dt) {
    eng::GameObject* o = f.object;
    eng::Vec3 p = o->position();
    if (!f.resting) {
        f.velocity.y += gravity * dt;
        p += f.velocity * dt;
        o->setRotation(glm::angleAxis(glm::radians(f.spin * dt), f.spinAxis) * o->rotation());
        const bool overRoad = std::abs(p.x) <= groundHalfWidth;
        if (overRoad && p.y <= groundHeight && f.velocity.y < 0.0f && p.y > groundHeight - 0.5f) {
            p.y = groundHeight;
            f.velocity.y = -f.velocity.y * kBounce;
            f.velocity.x *= kLandingGrip;
            f.velocity.z *= kLandingGrip;
            f.spin *= kLandingGrip;
            if (f.velocity.y < kRestSpeed) {
                // Lying flat-ish on the road from here on, sliding to a stop.
                f.resting = true;
                f.velocity.y = 0.0f;
            }
        }
    } else {
        const float slow = std::exp(-kFriction * dt);
        f.velocity.x *= slow;
        f.velocity.z *= slow;
        p += eng::Vec3(f.velocity.x, 0.0f, f.velocity.z) * dt;
        if (std::abs(p.x) > groundHalfWidth)
            f.resting = false;  // slid off the side: falls on
    }
    o->setPosition(p);
}

void FragmentPool::update() {
    const float dt = scene().clock().deltaTime();
    if (dt <= 0.0f)
        return;
    for (Fragment& f : fragments_) {
        if (!f.live)
            continue;
        f.age += dt;
        if (f.age >= f.life || f.object->position().y < groundHeight - kLostDepth) {
            putAway(f);
            continue;
        }
        fly(f, dt);
        const float left = f.life - f.age;
        const float fade = fadeSeconds > 0.0f ? std::clamp(left / fadeSeconds, 0.0f, 1.0f) : 1.0f;
        f.material->color.a = f.alpha * fade;
        f.material->floats["_Opacity"] = f.opacity * fade;
        f.object->setLocalScale(f.scale * (0.35f + 0.65f * fade));
    }
}

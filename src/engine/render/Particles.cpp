#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"

namespace eng {

namespace {
constexpr std::size_t kMaxPerSystem = 600;
const Color kConfetti[] = {{1.0f, 0.36f, 0.42f, 1.0f},
                           {1.0f, 0.8f, 0.2f, 1.0f},
                           {0.3f, 0.85f, 0.55f, 1.0f},
                           {0.32f, 0.62f, 1.0f, 1.0f},
                           {0.78f, 0.45f, 1.0f, 1.0f}};
}  // namespace

// A small generator of its own: drawing must not move the game's shared random sequence.
float ParticleSimulator::random01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

int ParticleSimulator::particleCount() const {
    int n = 0;
    for (const auto& [system, e] : emitters_)
        n += static_cast<int>(e.particles.size());
    return n;
}

void ParticleSimulator::burst(const ParticleSystem& system, Emitter& e, const Vec3& origin,
                              int count) {
    const bool confetti = system.effect == "confetti";
    e.round = !confetti;
    e.gravity = confetti ? -3.5f : (system.effect == "freeze" ? 0.0f : -6.0f);
    for (int i = 0; i < count && e.particles.size() < kMaxPerSystem; ++i) {
        Particle p;
        p.position = origin;
        const float a = random01() * 6.2831853f;
        const float up = random01();
        if (confetti) {
            p.velocity = {std::cos(a) * (1.5f + 3.0f * up), 4.0f + 4.0f * random01(),
                          std::sin(a) * (1.0f + 2.0f * up)};
            p.color = kConfetti[static_cast<int>(random01() * 5.0f) % 5];
            p.size = 0.12f + 0.08f * random01();
            p.life = 1.6f + random01();
            p.spin = (random01() - 0.5f) * 14.0f;
        } else {
            const Vec3 dir =
                glm::normalize(Vec3{std::cos(a), std::sin(a), (random01() - 0.5f) * 0.6f} +
                               Vec3(0.0f, 0.3f, 0.0f));
            p.velocity = dir * (1.5f + 3.0f * up);
            const float tint = 0.85f + 0.15f * random01();
            p.color = {system.color.r * tint, system.color.g * tint, system.color.b * tint,
                       system.color.a};
            p.size = 0.07f + 0.08f * random01();
            p.life = 0.5f + 0.6f * random01();
        }
        e.particles.push_back(p);
    }
}

void ParticleSimulator::step(Scene& scene, float dt) {
    systems_.clear();
    scene.findComponents<ParticleSystem>(systems_);
    for (auto& [system, e] : emitters_)
        e.alive = false;
    for (ParticleSystem* system : systems_) {
        Emitter& e = emitters_[system];
        e.alive = true;
        const Vec3 origin = system->gameObject()->position();
        const bool active = system->isActiveAndEnabled();
        if (active && system->playCount() != e.seenPlays) {
            e.seenPlays = system->playCount();
            burst(*system, e, origin, system->effect == "confetti" ? 140 : 40);
        }
        if (active && system->isPlaying() && system->loop) {
            e.streamDebt += dt * 30.0f;
            const int n = static_cast<int>(e.streamDebt);
            e.streamDebt -= static_cast<float>(n);
            burst(*system, e, origin, n);
        }
        for (Particle& p : e.particles) {
            p.age += dt;
            p.velocity.y += e.gravity * dt;
            p.velocity *= std::max(0.0f, 1.0f - 1.2f * dt);
            p.position += p.velocity * dt;
            p.angle += p.spin * dt;
        }
        std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
    }
    // Systems that left the scene take their particles with them.
    std::erase_if(emitters_, [](const auto& kv) { return !kv.second.alive; });
}

}  // namespace eng

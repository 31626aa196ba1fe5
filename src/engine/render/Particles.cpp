/*
 * Keeps one emitter of live particles for each particle system in the scene and advances them by
 * dt. step looks up or creates the emitter, lets burst add particles for a new play or a running
 * stream, then moves and ages them and drops the expired ones. Emitters are keyed by the system's
 * address, and those whose system was not met during the step are erased at its end.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"

namespace eng {

namespace {
// Both the limit that burst keeps and the room reserved for a new emitter.
constexpr std::size_t kMaxPerSystem = 600;
const Color kConfetti[] = {{1.0f, 0.36f, 0.42f, 1.0f},
                           {1.0f, 0.8f, 0.2f, 1.0f},
                           {0.3f, 0.85f, 0.55f, 1.0f},
                           {0.32f, 0.62f, 1.0f, 1.0f},
                           {0.78f, 0.45f, 1.0f, 1.0f}};
}  // namespace

// A small generator of its own: drawing must not move the game's shared random sequence.
float ParticleSimulator::random01() {
    // The unsigned arithmetic wraps at 32 bits by design. The upper 24 bits fit a float exactly,
    // so the result runs from 0 to just below 1 and never reaches 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

int ParticleSimulator::particleCount() const {
    int n = 0;
    for (const auto& [system, e] : emitters_)
        n += static_cast<int>(e.particles.size());
    return n;
}

// A stream spreads its particles along the way the system moved since the last step, so a
// fast one leaves an unbroken trail.
void ParticleSimulator::burst(const ParticleSystem& system, Emitter& e, int count, bool stream) {
    const bool confetti = system.effect == "confetti";
    const Mat4 world = system.gameObject()->worldMatrix();
    const Vec3 origin(world[3]);
    // Particles beyond the limit are dropped, not postponed: with 500 alive, a burst of 140 adds
    // 100.
    for (int i = 0; i < count && e.particles.size() < kMaxPerSystem; ++i) {
        Particle p;
        p.position = stream ? glm::mix(e.lastOrigin, origin, random01()) : origin;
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
            if (system.shapeRadius > 0.0f) {
                const Vec3 local{std::cos(a) * system.shapeRadius, std::sin(a) * system.shapeRadius,
                                 0.0f};
                // w = 0 applies the object's rotation and scale but not its translation, which
                // p.position already holds.
                p.position += Vec3(world * Vec4(local, 0.0f));
            }
            // The sum is at least 0.7 long, even when the angle points straight down, so normalize
            // never divides by zero.
            const Vec3 dir =
                glm::normalize(Vec3{std::cos(a), std::sin(a), (random01() - 0.5f) * 0.6f} +
                               Vec3(0.0f, 0.3f, 0.0f));
            p.velocity = dir * (system.startSpeed + system.speedSpread * up);
            const float tint = 0.85f + 0.15f * random01();
            // A second colour with zero alpha means that there is none, and the first is used
            // alone.
            const Color base = system.color2.a > 0.0f
                                   ? glm::mix(system.color, system.color2, random01())
                                   : system.color;
            p.color = {base.r * tint, base.g * tint, base.b * tint, base.a};
            p.size = system.size + system.sizeSpread * random01();
            // The floor matters because a life of 0 would end in the very step that emits the
            // particle.
            p.life = std::max(0.05f, system.lifetime + system.lifetimeSpread * random01());
        }
        // Kept apart from size, so that the pulse in step scales a fixed value and does not
        // compound.
        p.baseSize = p.size;
        p.phase = random01() * 6.2831853f;
        e.particles.push_back(p);
    }
}

void ParticleSimulator::step(Scene& scene, float dt) {
    // Clears the marks first; the loop below sets them again for the systems it finds.
    for (auto& [system, e] : emitters_)
        e.alive = false;
    for (ParticleSystem* system : scene.components<ParticleSystem>()) {
        auto [it, added] = emitters_.try_emplace(system);
        Emitter& e = it->second;
        // Room for the most particles a system holds, so steady play does not allocate.
        if (added)
            e.particles.reserve(kMaxPerSystem);
        e.alive = true;
        const bool confetti = system->effect == "confetti";
        e.round = !confetti;
        e.gravity = confetti ? -3.5f : system->gravity;
        e.twinkle = confetti ? 0.0f : system->twinkle;
        const bool active = system->isActiveAndEnabled();
        if (system->moveWithObject && !added) {
            // Carried along by the object, as if drawn in its space.
            const Vec3 shift = system->gameObject()->position() - e.lastOrigin;
            for (Particle& p : e.particles)
                p.position += shift;
        }
        // Comparing counts gives one burst even if several plays came since the last step. An
        // inactive system leaves seenPlays alone, so its burst waits until it is active; its live
        // particles keep moving meanwhile.
        if (active && system->playCount() != e.seenPlays) {
            e.seenPlays = system->playCount();
            e.lastOrigin = system->gameObject()->position();  // a new play starts afresh
            burst(*system, e, confetti ? 140 : system->burstCount, false);
        }
        if (active && system->isPlaying() && system->loop)
            burst(*system, e, system->streamedThisFrame(), true);
        e.lastOrigin = system->gameObject()->position();
        for (Particle& p : e.particles) {
            p.age += dt;
            p.velocity.y += e.gravity * dt;
            // Drag: a dt of 0.1 keeps 0.88 of the speed. Without the clamp, a dt above about 0.83
            // would reverse the motion.
            p.velocity *= std::max(0.0f, 1.0f - 1.2f * dt);
            p.position += p.velocity * dt;
            p.angle += p.spin * dt;
            // The size swings between 0.2 and 1 times baseSize, twinkle times per unit of age.
            if (e.twinkle > 0.0f)
                p.size =
                    p.baseSize * (0.6f + 0.4f * std::sin(p.phase + p.age * e.twinkle * 6.2831853f));
        }
        std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
    }
    // Systems that left the scene take their particles with them.
    std::erase_if(emitters_, [](const auto& kv) { return !kv.second.alive; });
}

}  // namespace eng

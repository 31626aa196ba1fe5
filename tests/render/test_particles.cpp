/*
 * Moves the objects of two particle systems by 20 units and compares the mean z of their live
 * particles before and after, to show that particles follow only where moveWithObject is set. In
 * each frame the scene steps first, then the simulator.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/render/Particles.h"

namespace {

// The mean z of a system's live particles.
float meanZ(const eng::ParticleSimulator& sim, const eng::ParticleSystem* system) {
    const auto& particles = sim.emitters().at(system).particles;
    float z = 0.0f;
    for (const auto& p : particles)
        z += p.position.z;
    return particles.empty() ? 0.0f : z / static_cast<float>(particles.size());
}

TEST(ParticleSimulatorTest, ParticlesGoWithAMovingObjectOnlyWhenAskedTo) {
    eng::Scene scene;
    eng::ParticleSimulator sim;
    auto make = [&](const char* name, bool follow) {
        auto* system = scene.createObject(name)->addComponent<eng::ParticleSystem>();
        system->moveWithObject = follow;
        // Particles of the first frame outlive the second, and without gravity the jump is the
        // only large movement.
        system->lifetime = 5.0f;
        system->gravity = 0.0f;
        system->play();
        return system;
    };
    eng::ParticleSystem* carried = make("carried", true);
    eng::ParticleSystem* left = make("left", false);
    constexpr float dt = 1.0f / 60.0f;
    scene.step(dt);
    sim.step(scene, dt);
    const float carriedBefore = meanZ(sim, carried);
    const float leftBefore = meanZ(sim, left);
    for (eng::ParticleSystem* s : {carried, left})
        s->gameObject()->setPosition({0.0f, 0.0f, -20.0f});
    scene.step(dt);
    sim.step(scene, dt);
    // The tolerance leaves room for the particles' own motion during one frame.
    EXPECT_NEAR(meanZ(sim, carried) - carriedBefore, -20.0f, 0.5f);
    EXPECT_NEAR(meanZ(sim, left) - leftBefore, 0.0f, 0.5f);
}

}  // namespace

#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace eng {

class ParticleSystem;
class Scene;

// The CPU side of the scene's particle systems: emits a burst when a system starts playing
// and the stream a looping system counts each frame, shaped by the system's emission values
// (confetti has paper squares and motion of its own), moves the particles and hands them to
// the renderer as camera-facing quads.
class ParticleSimulator {
  public:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        Color color{1.0f};
        float size = 0.1f;
        float age = 0.0f;
        float life = 1.0f;
        float spin = 0.0f;
        float angle = 0.0f;
        float baseSize = 0.1f;
        float phase = 0.0f;  // of the size pulse
    };
    struct Emitter {
        std::vector<Particle> particles;
        int seenPlays = 0;
        float gravity = -9.81f;
        float twinkle = 0.0f;
        Vec3 lastOrigin{0.0f};  // where the system stood at the last step
        bool round = true;      // round dots, else paper squares (confetti)
        bool alive = false;
    };

    void step(Scene& scene, float dt);
    const std::unordered_map<const ParticleSystem*, Emitter>& emitters() const { return emitters_; }
    int particleCount() const;

  private:
    void burst(const ParticleSystem& system, Emitter& e, int count, bool stream);

    std::unordered_map<const ParticleSystem*, Emitter> emitters_;
    std::uint32_t seed_ = 12345u;
    float random01();
};

}  // namespace eng

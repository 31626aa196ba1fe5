#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

// An authored particle effect ("confetti", "wrongShot", "freeze"). The game only starts and
// stops it; the system counts what it emits, and the drawing layer turns that into particles
// and draws them. Particles live in world space: a looping system that moves leaves a trail.
class ParticleSystem : public Component {
  public:
    std::string effect;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // With an alpha above 0, each particle takes a random mix of `color` and this one.
    Color color2{0.0f, 0.0f, 0.0f, 0.0f};
    float duration = 1.0f;  // seconds of one play; a looping system plays until stop()
    bool loop = false;
    // Particles move along with the object (a camera's confetti stays in view); otherwise
    // they stay where they were emitted and a moving system leaves a trail.
    bool moveWithObject = false;

    // Emission.
    int burstCount = 40;         // particles at every play()
    float emissionRate = 30.0f;  // particles per second while a looping system plays
    float shapeRadius = 0.0f;    // > 0: particles start on a circle about the local z axis

    // Each particle: a value from the base up to base + spread.
    float startSpeed = 1.5f;
    float speedSpread = 3.0f;
    float lifetime = 0.5f;
    float lifetimeSpread = 0.6f;
    float size = 0.07f;
    float sizeSpread = 0.08f;
    float gravity = -6.0f;  // units per second squared along y
    float twinkle = 0.0f;   // pulses of a particle's size per second; 0 keeps it steady

    void play() {
        playing_ = true;
        elapsed_ = 0.0f;
        streamDebt_ = 0.0f;
        streamed_ = 0;
        ++playCount_;
    }
    void stop() {
        playing_ = false;
        streamed_ = 0;
    }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    float timeSincePlay() const { return elapsed_; }
    // Particles a looping system streams in the current frame (the burst of a play aside).
    int streamedThisFrame() const { return streamed_; }

  protected:
    void update() override;
    void onDisable() override { streamed_ = 0; }

  private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float streamDebt_ = 0.0f;
    int streamed_ = 0;
    int playCount_ = 0;
};

}  // namespace eng

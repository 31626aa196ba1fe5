#include "engine/ParticleSystem.h"

#include <algorithm>

#include "engine/Scene.h"

namespace eng {

void ParticleSystem::update() {
    streamed_ = 0;
    if (!playing_)
        return;
    const float dt = scene().clock().deltaTime();
    elapsed_ += dt;
    if (loop) {
        // Whole particles per frame; the fraction carries over so the rate holds at any frame
        // time.
        streamDebt_ += dt * std::max(0.0f, emissionRate);
        streamed_ = static_cast<int>(streamDebt_);
        streamDebt_ -= static_cast<float>(streamed_);
    } else if (elapsed_ >= duration) {
        playing_ = false;
    }
}

}  // namespace eng

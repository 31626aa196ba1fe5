#include "engine/ParticleSystem.h"

#include "engine/Scene.h"

namespace eng {

void ParticleSystem::update() {
    if (!playing_)
        return;
    elapsed_ += scene().clock().deltaTime();
    if (!loop && elapsed_ >= duration)
        playing_ = false;
}

}  // namespace eng

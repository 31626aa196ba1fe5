/*
 * Advances the clip time by scaled frame time, so a time scale of 0 also holds the pose.
 */
#include "engine/Animator.h"

#include "engine/Scene.h"

namespace eng {

void Animator::update() {
    clipTime_ += scene().clock().deltaTime() * speed;
}

}  // namespace eng

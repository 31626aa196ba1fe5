/*
 * Beats an element's scale and image colour while its Animator is in one chosen state. Each update
 * either advances the beat or calls rest, which undoes it once; disabling the component does the
 * same.
 */
#include "engine/ui/AnimatorPulse.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

void AnimatorPulse::update() {
    const Animator* animator = gameObject()->getComponent<Animator>();
    const bool wanted = animator && animator->state() == pulseState;
    if (!wanted) {
        rest();
        return;
    }
    Image* image = gameObject()->getComponent<Image>();
    if (!pulsing_) {
        pulsing_ = true;
        phase_ = 0.0f;
        // Taken only as the pulse starts, before any glow is mixed in; later frames would capture
        // a tinted colour.
        if (image)
            restColor_ = image->color;
    }
    const float beat = period > 1e-4f ? period : 1e-4f;
    phase_ = std::fmod(phase_ + scene().clock().unscaledDeltaTime() / beat, 1.0f);
    // 0 at rest, 1 at the peak of each beat.
    const float k = 0.5f - 0.5f * std::cos(phase_ * kTwoPi);
    // With period 0.6 and peakScale 1.2, 0.3 s gives phase 0.5, k = 1 and scale 1.2.
    gameObject()->setLocalScale(Vec3(1.0f + (peakScale - 1.0f) * k));
    if (image) {
        // Alpha stays out of the beat, so a fade applied elsewhere survives.
        const float a = image->color.a;
        image->color = restColor_ + (glowColor - restColor_) * k;
        image->color.a = a;
    }
}

void AnimatorPulse::onDisable() {
    rest();
}

void AnimatorPulse::rest() {
    // Without this check an idle element would have its scale and colour overwritten every frame.
    if (!pulsing_)
        return;
    pulsing_ = false;
    gameObject()->setLocalScale(Vec3(1.0f));
    if (Image* image = gameObject()->getComponent<Image>()) {
        const float a = image->color.a;
        image->color = restColor_;
        image->color.a = a;
    }
}

}  // namespace eng

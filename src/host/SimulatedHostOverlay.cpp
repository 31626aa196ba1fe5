/*
 * Copies the active host's video state into the scene objects at start and again in update(),
 * keeping nothing between frames. mirror() runs before the spinner test, so a spinner placed under
 * the panel is judged by this frame's visibility.
 */
#include "host/SimulatedHostOverlay.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/SimulatedHost.h"

namespace {
constexpr float kSpinDegreesPerSecond = 90.0f;
}  // namespace

void SimulatedHostOverlay::start() {
    mirror();
}

void SimulatedHostOverlay::update() {
    mirror();
    if (spinner && spinner->activeInHierarchy()) {
        // Unscaled time keeps the turn rate the same whatever the game's time scale.
        const float dz = scene().clock().unscaledDeltaTime() * kSpinDegreesPerSecond;
        spinner->setLocalRotation(spinner->localRotation() *
                                  glm::angleAxis(glm::radians(dz), eng::Vec3(0.0f, 0.0f, -1.0f)));
    }
}

void SimulatedHostOverlay::mirror() {
    const SimulatedHost* host = SimulatedHost::active();
    const bool playing = host && host->videoPlaying();
    if (videoPanel && videoPanel->activeSelf() != playing)
        videoPanel->setActive(playing);
    if (!playing)
        return;
    const float left = host->videoSecondsLeft();
    if (countdownText) {
        // Rounds up, so 4.2 seconds left reads 5.
        const std::string digits = std::to_string(static_cast<int>(std::ceil(left)));
        if (countdownText->text != digits)
            countdownText->text = digits;
    }
    // A zero length would divide by zero. With 7.5 of 30 seconds left the fill is 0.75.
    if (progressFill && host->videoSeconds() > 0.0f)
        progressFill->fillAmount = 1.0f - left / host->videoSeconds();
}

/*
 * Copies the simulated ad SDK's state onto scene objects and passes the player's presses back to
 * it. The SDK is looked up afresh on each use, and without one the panels are hidden. Input is
 * handled before mirror(), so a close is visible in the same frame.
 */
#include "host/SimulatedAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/SimulatedAdSdk.h"

namespace {

// Skips objects the scene left unset and calls setActive only on a change.
void show(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on)
        o->setActive(on);
}

constexpr float kSpinDegreesPerSecond = 90.0f;

}  // namespace

void SimulatedAdOverlay::start() {
    mirror();
}

void SimulatedAdOverlay::update() {
    SimulatedAdSdk* sdk = SimulatedAdSdk::active();
    if (sdk && sdk->videoShowing() && scene().input().backspacePressedThisFrame())
        sdk->closeVideo();
    mirror();
    // Checked after mirror() has updated what is visible. A 0.02 s frame turns it 1.8 degrees, in
    // unscaled time.
    if (spinner && spinner->activeInHierarchy()) {
        const float dz = scene().clock().unscaledDeltaTime() * kSpinDegreesPerSecond;
        spinner->setLocalRotation(spinner->localRotation() *
                                  glm::angleAxis(glm::radians(dz), eng::Vec3(0.0f, 0.0f, -1.0f)));
    }
}

void SimulatedAdOverlay::mirror() {
    const SimulatedAdSdk* sdk = SimulatedAdSdk::active();
    const bool video = sdk && sdk->videoShowing();
    const bool rewarded = video && sdk->rewardEarned();
    show(videoPanel, video);
    show(closeButton, rewarded);
    show(rewardedNote, rewarded);
    show(countdown, video && !rewarded);
    if (video && !rewarded) {
        // With 3.2 of 5 seconds left the text reads 4 and the bar is 0.36 full; rounding up keeps
        // 0 off the screen while time remains.
        const float left = sdk->videoSecondsLeft();
        if (countdownText)
            countdownText->text = std::to_string(static_cast<int>(std::ceil(left)));
        if (progressFill)
            progressFill->fillAmount = 1.0f - left / sdk->videoSeconds();
    } else if (rewarded && progressFill) {
        // The branch above no longer runs, so the bar is filled here instead of staying at its
        // last partial value.
        progressFill->fillAmount = 1.0f;
    }
    show(consentDialog, sdk && sdk->consentDialogShown());
}

void SimulatedAdOverlay::closeClicked() {
    if (SimulatedAdSdk* sdk = SimulatedAdSdk::active())
        sdk->closeVideo();
    mirror();
}

void SimulatedAdOverlay::adClicked() {
    if (SimulatedAdSdk* sdk = SimulatedAdSdk::active())
        sdk->clickVideo();
}

void SimulatedAdOverlay::consentAnswered(bool yes) {
    if (SimulatedAdSdk* sdk = SimulatedAdSdk::active())
        sdk->answerConsent(yes);
    mirror();
}

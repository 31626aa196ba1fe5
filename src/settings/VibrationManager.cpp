#include "settings/VibrationManager.h"

#include "engine/Scene.h"
#include "engine/audio/Haptics.h"

void VibrationManager::awake() {
    instance = this;
}

void VibrationManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void VibrationManager::pulse(const Pulse& p) const {
    if (IS_VIBRATION_ON)
        eng::Haptics::shared().vibrate(p.milliseconds, p.strength);
}

void VibrationManager::doVibrate() {
    pulse(kTick);
}

void VibrationManager::vibrateFailure() {
    pulse(kFailure);
}

void VibrationManager::vibrateLevelCompleted() {
    pulse(kLevelCompleted);
    // The switch is read again for the second pulse: turned off in between, it stays still.
    scene().scheduler().invoke(this, "secondPulse", kDoubleGapSeconds,
                               [this] { pulse(kLevelCompleted); });
}

#include "settings/VibrationManager.h"

#include "engine/audio/Haptics.h"

void VibrationManager::awake() {
    instance = this;
}

void VibrationManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void VibrationManager::doVibrate() {
    if (IS_VIBRATION_ON)
        eng::Haptics::shared().vibrate(kPulseMilliseconds);
}

#include "settings/VibrationManager.h"

// placeholder: built with the settings panel, sound and vibration
void VibrationManager::doVibrate() {}

void VibrationManager::awake() {
    instance = this;
}

void VibrationManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

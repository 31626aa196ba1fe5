#include "tuning/SettingsManager.h"

void SettingsManager::awake() {
    instance = this;
}

void SettingsManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

// placeholder: built with developer tuning panel
bool SettingsManager::shouldDisplayObstacles() {
    return true;
}

#include "tuning/SettingsManager.h"

void SettingsManager::awake() {
    instance = this;
}

void SettingsManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

// placeholder: built with the developer tuning panel
void SettingsManager::showSettingsCanvas() {}
// placeholder: built with developer tuning panel
bool SettingsManager::shouldDisplayObstacles() {
    return true;
}

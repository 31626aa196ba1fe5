#include "tuning/SettingsManager.h"

void SettingsManager::awake() {
    instance = this;
}

void SettingsManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

#include "settings/SoundManager.h"

// placeholder: built with the settings panel, sound and vibration
void SoundManager::playSound() {}

void SoundManager::awake() {
    instance = this;
}

void SoundManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

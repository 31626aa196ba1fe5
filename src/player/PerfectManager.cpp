/*
 * Publishes the manager through a static pointer, withdrawn on destruction if still its own.
 */
#include "player/PerfectManager.h"

void PerfectManager::awake() {
    instance = this;
}

void PerfectManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PerfectManager::reset() {}

// placeholder: built with Perfect mode
bool PerfectManager::canPlayerShoot() {
    return true;
}

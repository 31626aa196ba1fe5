#include "looks/ColorManager.h"

void ColorManager::awake() {
    instance = this;
}

void ColorManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

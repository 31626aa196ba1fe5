#include "looks/ColorManager.h"

void ColorManager::awake() {
    instance = this;
}

void ColorManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

// placeholder: built with level colours and materials
eng::MaterialPtr ColorManager::getIcMaterial() {
    static const eng::MaterialPtr material = eng::makeMaterial("ic1", {0.55f, 0.85f, 1.0f, 0.6f});
    return material;
}

// placeholder: built with level colours and materials
eng::MaterialPtr ColorManager::getIc2Material() {
    static const eng::MaterialPtr material = eng::makeMaterial("ic2", {1.0f, 0.6f, 0.8f, 0.6f});
    return material;
}

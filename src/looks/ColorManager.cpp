#include "looks/ColorManager.h"

void ColorManager::awake() {
    instance = this;
}

void ColorManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

// placeholder: built with level colours and materials
eng::MaterialPtr ColorManager::getDisMaterial() {
    return nullptr;
}
// placeholder: built with level colours and materials
eng::MaterialPtr ColorManager::getIcMaterial() {
    return nullptr;
}
// placeholder: built with level colours and materials
eng::MaterialPtr ColorManager::getIc2Material() {
    return nullptr;
}
// placeholder: built with level colours and materials
std::string ColorManager::getTextureOfMapLevel() {
    return {};
}
// placeholder: built with level colours and materials
std::string ColorManager::getTextureOfBonusLevel() {
    return {};
}

#pragma once

#include "engine/Scene.h"

struct ThemeContent;
class ColorManager;

// The level colours and what they paint: the gradient background and the road.
namespace looks_builder {

struct Looks {
    ColorManager* colorManager = nullptr;
    eng::GameObject* background = nullptr;
    eng::GameObject* road = nullptr;
};

// `themes` may be null (a scene without authored looks): the lists stay empty.
Looks build(eng::Scene& scene, eng::GameObject* managers, const ThemeContent* themes);

}  // namespace looks_builder

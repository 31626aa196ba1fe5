#pragma once

#include "engine/Material.h"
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

// The road object "midCyclinder" with its static collider (top at road_geometry::kRoadTopY).
// Needs the scene's physics world to exist first for the collider to take part.
eng::GameObject* buildRoad(eng::Scene& scene, eng::MaterialPtr material);

// `themes` may be null (a scene without authored looks): the lists stay empty.
Looks build(eng::Scene& scene, eng::GameObject* managers, const ThemeContent* themes);

}  // namespace looks_builder

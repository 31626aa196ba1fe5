#pragma once

#include <vector>

#include "engine/Scene.h"

class RoadControlForControl;
class SetGradientColors;
class ShaderLightingData;
class WireframeCam;

// Small pieces that finish the scene's look: the lit shaders' global lighting values, the
// hazard-painted start gate, the road switch for an endless mode and a developer wireframe
// view on the main camera.
namespace dressing_builder {

struct Dressing {
    ShaderLightingData* lighting = nullptr;
    // The gate's two posts, painted black to yellow; its footings keep the authored colours
    // of the material they share with the posts.
    std::vector<SetGradientColors*> gatePosts;
    std::vector<eng::GameObject*> gateFootings;
    RoadControlForControl* roads = nullptr;  // on the road
    WireframeCam* wireframe = nullptr;       // on the main camera, switched off
};

// `road` is the level road; without it (or without a main camera) those pieces are left out.
Dressing build(eng::Scene& scene, eng::GameObject* managers, eng::GameObject* road);

}  // namespace dressing_builder

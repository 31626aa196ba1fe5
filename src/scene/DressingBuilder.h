#pragma once

#include "engine/Scene.h"

class ShaderLightingData;

// Small pieces that finish the scene's look: the lit shaders' global lighting values.
namespace dressing_builder {

struct Dressing {
    ShaderLightingData* lighting = nullptr;
};

Dressing build(eng::Scene& scene, eng::GameObject* managers);

}  // namespace dressing_builder

#include "scene/DressingBuilder.h"

#include "looks/ShaderLightingData.h"

namespace dressing_builder {

Dressing build(eng::Scene& scene, eng::GameObject* managers) {
    Dressing out;
    out.lighting =
        scene.createObject("ShaderLightingData", managers)->addComponent<ShaderLightingData>();
    // A soft lavender on the sides turned from the light, and a gently wrapped light, so the
    // pastel scene keeps its shapes without hard black shadows.
    out.lighting->shadowColor = {0.8f, 0.76f, 0.94f, 1.0f};
    out.lighting->lightmapOpacity = 1.0f;
    out.lighting->shadowFalloff = 0.3f;
    return out;
}

}  // namespace dressing_builder

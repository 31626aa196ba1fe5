#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// The lit shaders' global lighting values, set once when the scene starts.
class ShaderLightingData : public eng::Component {
  public:
    static constexpr const char* kShadowColor = "_GlobalShadowColor";
    static constexpr const char* kLightmapOpacity = "_GlobalLightmapOpacity";
    static constexpr const char* kShadowFalloff = "_GlobalShadowFalloff";

    eng::Color shadowColor{0.35f, 0.3f, 0.45f, 1.0f};
    float lightmapOpacity = 1.0f;
    float shadowFalloff = 0.5f;

  protected:
    void start() override;
};

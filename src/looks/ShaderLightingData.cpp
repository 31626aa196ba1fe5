/*
 * Copies three fields into shader globals at start; later field changes are not passed on.
 */
#include "looks/ShaderLightingData.h"

#include "engine/ShaderGlobals.h"

void ShaderLightingData::start() {
    eng::ShaderGlobals::setColor(kShadowColor, shadowColor);
    eng::ShaderGlobals::setFloat(kLightmapOpacity, lightmapOpacity);
    eng::ShaderGlobals::setFloat(kShadowFalloff, shadowFalloff);
}

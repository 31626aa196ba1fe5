/*
 * Switches wireframe on before the camera's draw and off again after it.
 */
#include "looks/WireframeCam.h"

void WireframeCam::onPreRender(eng::CameraDrawState& state) {
    state.wireframe = true;
    state.immediateColor = {0.0f, 0.0f, 0.0f, 0.0f};
}

void WireframeCam::onPostRender(eng::CameraDrawState& state) {
    state.wireframe = false;
}

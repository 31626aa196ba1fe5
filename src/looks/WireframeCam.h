#pragma once

#include "engine/Component.h"
#include "engine/render/CameraHooks.h"

// A developer view: the camera it sits on draws its image as wireframe, and only that camera.
class WireframeCam : public eng::Component, public eng::CameraDrawHook {
  public:
    void onPreRender(eng::CameraDrawState& state) override;
    void onPostRender(eng::CameraDrawState& state) override;
};

#pragma once

#include "engine/Math.h"

namespace eng {

// What a camera's components may change around that camera's drawing, and only there.
struct CameraDrawState {
    bool wireframe = false;                        // triangle edges as lines instead of faces
    Color immediateColor{1.0f, 1.0f, 1.0f, 1.0f};  // colour of immediate-mode lines
};

// A component on the camera object that implements this is called just before and just after
// the drawing layer draws that camera's view. Header only: game code uses it without GL.
class CameraDrawHook {
  public:
    virtual ~CameraDrawHook() = default;
    virtual void onPreRender(CameraDrawState& state) = 0;
    virtual void onPostRender(CameraDrawState& state) = 0;
};

}  // namespace eng

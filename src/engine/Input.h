#pragma once

#include "engine/Math.h"

namespace eng {

// Primary pointer (mouse button or first finger) and the Backspace key, as seen by this
// frame. Fed by SDL events or by an input script; the runner calls beginFrame() before
// feeding the frame's events.
class Input {
  public:
    void beginFrame();

    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp();
    void keyBackspace();
    void setScreenSize(int width, int height);

    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    // Pixels, y from the bottom edge.
    Vec2 pointerPosition() const { return position_; }
    bool backspacePressedThisFrame() const { return backspace_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

  private:
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool backspace_ = false;
    Vec2 position_{0.0f};
    int width_ = 1080;
    int height_ = 1920;
};

}  // namespace eng

#pragma once

#include "engine/Math.h"

namespace eng {

// Primary pointer (mouse button or first finger), the Backspace key, a few other keys and
// the app's focus, as seen by this frame. Fed by SDL events or by an input script; the runner
// calls beginFrame() before feeding the frame's events.
class Input {
  public:
    enum class Key { escape, p };

    void beginFrame();

    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp();
    void keyBackspace();
    void keyPress(Key key);
    // The app goes to the background or its window loses focus (false), or comes back (true).
    void focusChanged(bool focused);
    void setScreenSize(int width, int height);

    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    // Pixels, y from the bottom edge.
    Vec2 pointerPosition() const { return position_; }
    bool backspacePressedThisFrame() const { return backspace_; }
    bool keyPressedThisFrame(Key key) const { return (keys_ & keyBit(key)) != 0; }
    bool focused() const { return focused_; }
    bool focusLostThisFrame() const { return focusLost_; }
    bool focusGainedThisFrame() const { return focusGained_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

  private:
    static unsigned keyBit(Key key) { return 1u << static_cast<unsigned>(key); }

    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool backspace_ = false;
    unsigned keys_ = 0;
    bool focused_ = true;
    bool focusLost_ = false;
    bool focusGained_ = false;
    Vec2 position_{0.0f};
    int width_ = 1080;
    int height_ = 1920;
};

}  // namespace eng

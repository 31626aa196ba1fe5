#include "engine/Input.h"

namespace eng {

void Input::beginFrame() {
    pressed_ = false;
    released_ = false;
    backspace_ = false;
    keys_ = 0;
    focusLost_ = false;
    focusGained_ = false;
}

void Input::pointerDown(float x, float y) {
    // A second down without an up (a script can say so) only moves the pointer.
    if (!held_)
        pressed_ = true;
    held_ = true;
    position_ = Vec2(x, y);
}

void Input::pointerMove(float x, float y) {
    position_ = Vec2(x, y);
}

void Input::pointerUp() {
    if (held_)
        released_ = true;
    held_ = false;
}

void Input::keyBackspace() {
    backspace_ = true;
}

void Input::keyPress(Key key) {
    keys_ |= keyBit(key);
}

void Input::focusChanged(bool focused) {
    // A repeated notice (a window event and an app event for the same change) counts once.
    if (focused == focused_)
        return;
    focused_ = focused;
    (focused ? focusGained_ : focusLost_) = true;
}

void Input::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

}  // namespace eng

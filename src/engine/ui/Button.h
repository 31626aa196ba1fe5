#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace eng {

// A pressable UI element. click() runs the listeners when the button can be pressed.
class Button : public Component {
  public:
    bool interactable = true;

    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    bool canBePressed() const { return interactable && isActiveAndEnabled(); }
    // Returns false when the button is inactive or not interactable.
    bool click();

    // Called before the listeners of every press of any button (a press sound, say); empty
    // when nobody listens. The one who sets it clears it.
    static inline std::function<void(const Button&)> anyPressed;

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng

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

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng

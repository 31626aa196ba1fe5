#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace eng {

// An area that reports a pointer going down on it (the position is not passed on).
class PointerDownArea : public Component {
  public:
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void pointerDown();

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng

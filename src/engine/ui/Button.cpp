#include "engine/ui/Button.h"

namespace eng {

bool Button::click() {
    if (!canBePressed())
        return false;
    if (anyPressed)
        anyPressed(*this);
    // A listener may add listeners; walk by index over the ones present now.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i)
        listeners_[i]();
    return true;
}

}  // namespace eng

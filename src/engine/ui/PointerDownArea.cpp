/*
 * Runs the listeners in the order they were added while the area is enabled.
 */
#include "engine/ui/PointerDownArea.h"

namespace eng {

void PointerDownArea::pointerDown() {
    if (!isActiveAndEnabled())
        return;
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i)
        listeners_[i]();
}

}  // namespace eng

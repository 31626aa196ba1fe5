#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

// Placement of a UI element on the 1080 x 1920 portrait reference, relative to its parent
// rectangle: anchors and pivot in 0..1, position and size in reference pixels.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    // Set: the pivot stands at the object's world position (x, y in reference pixels) in place
    // of where the anchors put it; the anchors and sizeDelta still give the size. An element
    // that flies about is then moved and tweened like any other object.
    bool followsWorldPosition = false;
};

}  // namespace eng

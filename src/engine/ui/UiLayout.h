#pragma once

#include "engine/Math.h"

namespace eng {

class GameObject;

// UI rectangles on the portrait reference screen, in reference pixels with y up.
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    Vec2 size() const { return max - min; }
};

class UiLayout {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    static UiRect referenceRect() { return {{0.0f, 0.0f}, {kReferenceWidth, kReferenceHeight}}; }
    // The rectangle of an object: its RectTransform placed in its parent's rectangle; an
    // object without one fills its parent.
    static UiRect rectOf(const GameObject* object);
    static UiRect place(const UiRect& parent, const GameObject* object);
    // Where the object's pivot lies (its centre when it has no RectTransform).
    static Vec2 pivotOf(const GameObject* object);
    // Gives the object the world position of the pivot its anchors place, and has its layout
    // follow its world position from then on (RectTransform::followsWorldPosition).
    static void pinToWorldPosition(GameObject* object);
    // Screen pixels (y from the bottom) to reference pixels.
    static Vec2 toReference(const Vec2& screen, int screenWidth, int screenHeight);
};

}  // namespace eng

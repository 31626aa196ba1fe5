/*
 * Turns anchors, pivots and sizes into rectangles in reference pixels. rectOf climbs to the root
 * and places each ancestor on the way back; nothing is cached, so a result reflects the transforms
 * as they are at the call. pivotOf and pinToWorldPosition build on it.
 */
#include "engine/ui/UiLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

UiRect UiLayout::place(const UiRect& parent, const GameObject* object) {
    const RectTransform* rt = object->getComponent<RectTransform>();
    if (!rt)
        return parent;
    const Vec2 psize = parent.size();
    const Vec2 aMin = parent.min + psize * rt->anchorMin;
    const Vec2 aMax = parent.min + psize * rt->anchorMax;
    // Anchors at 0 and 1 with a sizeDelta of -40 in a parent 1080 wide give 1040; equal anchors
    // leave sizeDelta alone as the size.
    const Vec2 size = (aMax - aMin) + rt->sizeDelta;
    const Vec2 pivotPoint = rt->followsWorldPosition
                                ? Vec2(object->position())
                                : aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    const Vec2 min = pivotPoint - size * rt->pivot;
    return {min, min + size};
}

UiRect UiLayout::rectOf(const GameObject* object) {
    if (!object)
        return referenceRect();
    const UiRect parent = object->parent() ? rectOf(object->parent()) : referenceRect();
    return place(parent, object);
}

Vec2 UiLayout::pivotOf(const GameObject* object) {
    const UiRect r = rectOf(object);
    const RectTransform* rt = object ? object->getComponent<RectTransform>() : nullptr;
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    return r.min + r.size() * pivot;
}

void UiLayout::pinToWorldPosition(GameObject* object) {
    if (!object)
        return;
    RectTransform* rt = object->getComponent<RectTransform>();
    // Cleared first, so pivotOf works from the anchors and not from the old world position.
    if (rt)
        rt->followsWorldPosition = false;
    const Vec2 p = pivotOf(object);
    object->setPosition({p.x, p.y, 0.0f});
    if (rt)
        rt->followsWorldPosition = true;
}

Vec2 UiLayout::toReference(const Vec2& screen, int screenWidth, int screenHeight) {
    const float w = screenWidth > 0 ? static_cast<float>(screenWidth) : kReferenceWidth;
    const float h = screenHeight > 0 ? static_cast<float>(screenHeight) : kReferenceHeight;
    return {screen.x * kReferenceWidth / w, screen.y * kReferenceHeight / h};
}

}  // namespace eng

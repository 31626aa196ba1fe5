#include "engine/ui/UiPointer.h"

#include <functional>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace eng {

namespace {

bool catchesPointer(const GameObject* o) {
    if (const auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
        return true;
    if (const auto* a = o->getComponent<PointerDownArea>(); a && a->isActiveAndEnabled()) {
        return true;
    }
    const auto* img = o->getComponent<Image>();
    return img && img->isActiveAndEnabled() && img->raycastTarget && img->color.a > 0.0f;
}

}  // namespace

namespace {
// Depth-first over the active subtree; the last hit stays in `hit`.
void findTopmost(GameObject* o, const UiRect& parent, const Vec2& p, GameObject*& hit) {
    if (!o->activeInHierarchy())
        return;
    const UiRect r = UiLayout::place(parent, o);
    if (o->getComponent<RectTransform>() && catchesPointer(o) && r.contains(p))
        hit = o;
    for (GameObject* c : o->children())
        findTopmost(c, r, p, hit);
}
}  // namespace

GameObject* UiPointer::topmostAt(Scene& scene, const Vec2& p) const {
    // Later siblings and children draw over earlier ones: the last hit in depth-first
    // order is on top.
    GameObject* hit = nullptr;
    for (const auto& o : scene.objects()) {
        if (!o->parent())
            findTopmost(o.get(), UiLayout::referenceRect(), p, hit);
    }
    return hit;
}

void UiPointer::process(Scene& scene, const Input& input) {
    if (input.pointerPressedThisFrame()) {
        const Vec2 p = UiLayout::toReference(input.pointerPosition(), input.screenWidth(),
                                             input.screenHeight());
        GameObject* hit = topmostAt(scene, p);
        pressedButton_ = nullptr;
        if (hit) {
            if (auto* area = hit->getComponent<PointerDownArea>())
                area->pointerDown();
            pressedButton_ = hit->getComponent<Button>();
            pressedOwner_ = hit;
        }
    }
    if (input.pointerReleasedThisFrame() && pressedButton_) {
        const Vec2 p = UiLayout::toReference(input.pointerPosition(), input.screenWidth(),
                                             input.screenHeight());
        GameObject* hit = topmostAt(scene, p);
        Button* b = pressedButton_;
        pressedButton_ = nullptr;
        if (hit == pressedOwner_ && !hit->isDestroyed())
            b->click();
    }
}

}  // namespace eng

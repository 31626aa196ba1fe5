#include "engine/ui/UiPointer.h"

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

int depthOf(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent())
        ++d;
    return d;
}

// Whether `a` comes before `b` in the depth-first order the UI draws in (roots in the
// scene's order, a parent before its children, siblings in order).
bool drawsBefore(const Scene& scene, const GameObject* a, const GameObject* b) {
    int da = depthOf(a);
    int db = depthOf(b);
    for (; db > da; --db) {
        b = b->parent();
        if (b == a)
            return true;  // a is an ancestor of b
    }
    for (; da > db; --da) {
        a = a->parent();
        if (a == b)
            return false;  // b is an ancestor of a
    }
    if (a == b)
        return false;
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    if (const GameObject* parent = a->parent()) {
        for (const GameObject* c : parent->children()) {
            if (c == a || c == b)
                return c == a;
        }
        return false;
    }
    for (const auto& r : scene.objects()) {
        if (r.get() == a || r.get() == b)
            return r.get() == a;
    }
    return false;
}

bool hitAt(const GameObject* o, const Vec2& p) {
    return o->activeInHierarchy() && o->getComponent<RectTransform>() && catchesPointer(o) &&
           UiLayout::rectOf(o).contains(p);
}

}  // namespace

GameObject* UiPointer::topmostAt(Scene& scene, const Vec2& p) const {
    // Only objects with a button, start area or image can catch the pointer, so the kept
    // lists name every candidate without a walk over the whole scene. (The lists of all
    // rather than the live ones: those change at every panel shown and could grow in play.)
    // Later siblings and children draw over earlier ones: the hit last in depth-first order
    // is on top.
    GameObject* hit = nullptr;
    auto consider = [&](GameObject* o) {
        if (o != hit && hitAt(o, p) && (!hit || drawsBefore(scene, hit, o)))
            hit = o;
    };
    for (Button* b : scene.components<Button>())
        consider(b->gameObject());
    for (PointerDownArea* a : scene.components<PointerDownArea>())
        consider(a->gameObject());
    for (Image* i : scene.components<Image>())
        consider(i->gameObject());
    return hit;
}

void UiPointer::prepare(Scene& scene) {
    scene.components<Button>();
    scene.components<PointerDownArea>();
    scene.components<Image>();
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

/*
 * Creates user-interface objects: element makes an object and copies a placement, such as one from
 * fill or at, into its RectTransform, and image and text add their own component on top of that.
 */
#include "scene/UiBuilder.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_builder {

Placement fill() {
    // The anchors sit at the parent's opposite corners, so a zero size means no inset and no
    // overhang.
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
}

Placement at(eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
    // Both anchors are the same point, so the parent's extent adds nothing and `size` is the whole
    // box.
    return {anchor, anchor, position, size};
}

eng::GameObject* element(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                         const Placement& p) {
    eng::GameObject* o = scene.createObject(name, parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->anchoredPosition = p.position;
    rt->sizeDelta = p.size;
    return o;
}

eng::Image* image(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                  const Placement& p, eng::Color color, const std::string& sprite) {
    auto* img = element(scene, name, parent, p)->addComponent<eng::Image>();
    img->color = color;
    img->sprite = sprite;
    return img;
}

eng::Text* text(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                const Placement& p, const std::string& caption, float fontSize, eng::Color color) {
    auto* t = element(scene, name, parent, p)->addComponent<eng::Text>();
    t->text = caption;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

}  // namespace ui_builder

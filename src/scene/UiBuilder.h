#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// Small helpers for laying out the authored UI on the 1080 x 1920 reference.
namespace ui_builder {

struct Placement {
    eng::Vec2 anchorMin{0.5f, 0.5f};
    eng::Vec2 anchorMax{0.5f, 0.5f};
    eng::Vec2 position{0.0f, 0.0f};
    eng::Vec2 size{100.0f, 100.0f};
};

// Stretches over the whole parent.
Placement fill();
// A box of `size` centred at `position` from the anchor point.
Placement at(eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size);

eng::GameObject* element(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                         const Placement& placement);
eng::Image* image(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                  const Placement& placement, eng::Color color, const std::string& sprite = {});
eng::Text* text(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                const Placement& placement, const std::string& caption, float fontSize,
                eng::Color color = {1.0f, 1.0f, 1.0f, 1.0f});

}  // namespace ui_builder

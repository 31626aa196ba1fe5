/*
 * Gives the renderer a private material on the first colour change and writes two gradient colours
 * into it. start has to find the renderer first; until then SetColors does nothing.
 */
#include "looks/SetGradientColors.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"

namespace {

const eng::PropertyId kGradientTopColor("_GradientTopColor");
const eng::PropertyId kGradientBottomColor("_GradientBottomColor");

// Maps bytes to the 0 to 1 range: 255 becomes 1.0 and 51 becomes 0.2.
eng::Color toColor(SetGradientColors::Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace

void SetGradientColors::start() {
    render = gameObject()->getComponent<eng::MeshRenderer>();
    // Black to the engine's standard yellow.
    SetColors({0, 0, 0, 255}, {255, 235, 4, 255});
}

void SetGradientColors::SetColors(Color32 color1, Color32 color2) {
    if (!render)
        return;
    // Copied once only; later calls recolour the same copy.
    if (!ownsMaterial_) {
        render->material = render->material ? std::make_shared<eng::Material>(*render->material)
                                            : std::make_shared<eng::Material>();
        ownsMaterial_ = true;
    }
    render->material->colors[kGradientTopColor] = toColor(color1);
    render->material->colors[kGradientBottomColor] = toColor(color2);
}

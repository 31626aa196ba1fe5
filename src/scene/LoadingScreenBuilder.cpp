#include "scene/LoadingScreenBuilder.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scene/UiBuilder.h"
#include "ui/LoadingPanel.h"

namespace loading_screen_builder {

namespace {
constexpr int kCircleCount = 6;
constexpr float kCircleSpacing = 70.0f;
}  // namespace

LoadingPanel* build(eng::Scene& scene, eng::GameObject* canvas) {
    using ui_builder::at;
    using ui_builder::fill;

    eng::GameObject* root = ui_builder::element(scene, "LoadingPanel", canvas, fill());
    auto* panel = root->addComponent<LoadingPanel>();
    panel->bgColor = ui_builder::image(scene, "LoadingBackground", root, fill(),
                                       {0.36f, 0.55f, 0.98f, 1.0f}, "loading_background");
    panel->loadingBlock = ui_builder::element(scene, "LoadingBlock", root, fill());
    ui_builder::text(scene, "LoadingTitle", panel->loadingBlock,
                     at({0.5f, 0.5f}, {0, 260}, {900, 200}), "RINGSHOT", 140.0f);
    panel->loadingText = ui_builder::text(scene, "LoadingText", root,
                                          at({0.5f, 0.0f}, {0, 420}, {700, 100}), "", 60.0f);
    panel->loadingPanelAnimationAllContainer =
        ui_builder::element(scene, "LoadingAnimation", root,
                            at({0.5f, 0.0f}, {0, 300}, {kCircleSpacing * kCircleCount, 60}));
    for (int i = 0; i < kCircleCount; ++i) {
        const float x = (static_cast<float>(i) - (kCircleCount - 1) / 2.0f) * kCircleSpacing;
        eng::Image* circle = ui_builder::image(
            scene, "Circle" + std::to_string(i), panel->loadingPanelAnimationAllContainer,
            at({0.5f, 0.5f}, {x, 0}, {44, 44}), {1, 1, 1, 1}, "circle");
        circle->cornerRadius = 22.0f;
        circle->raycastTarget = false;
        // The walk shows circles 1 to 5; the first one keeps its authored look until hidden.
        circle->setEnabled(i == 0);
        panel->circleList.push_back(circle);
    }
    panel->loadingPanelAnimationAllContainer->setActive(false);
    return panel;
}

}  // namespace loading_screen_builder

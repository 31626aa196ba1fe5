/*
 * Builds the pause widgets as a tree: a holder on the canvas, the dim under it, and the card with
 * its sign, caption and button under the dim. The PausePanel component sits on the holder and
 * takes the dim as its overlay, so switching that one object hides or shows the whole picture
 * while the component's own object stays active. The button calls back into the same component.
 */
#include "scene/PausePanelBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scene/UiBuilder.h"
#include "ui/PausePanel.h"

namespace pause_panel_builder {

namespace {
// The colours of the other panels: the dim, the card and the accent of a main button.
constexpr eng::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr eng::Color kPanel{0.12f, 0.14f, 0.22f, 0.92f};
constexpr eng::Color kAccent{1.0f, 0.62f, 0.2f, 1.0f};
}  // namespace

PausePanel* build(eng::Scene& scene, eng::GameObject* canvas) {
    using ui_builder::at;
    using ui_builder::fill;

    eng::GameObject* holder = ui_builder::element(scene, "PausePanel", canvas, fill());
    // The dim swallows every touch, so nothing below starts or shoots.
    eng::Image* dim = ui_builder::image(scene, "PauseOverlay", holder, fill(), kDim);
    eng::Image* card = ui_builder::image(scene, "PauseCard", dim->gameObject(),
                                         at({0.5f, 0.5f}, {0, 0}, {860, 640}), kPanel);
    card->cornerRadius = 56.0f;
    // The pause sign: two upright bars.
    for (const float x : {-45.0f, 45.0f}) {
        // The bar centres lie 90 apart and a bar is 50 wide, which leaves a gap of 40 between the
        // two.
        eng::Image* bar = ui_builder::image(scene, "PauseSignBar", card->gameObject(),
                                            at({0.5f, 1.0f}, {x, -130}, {50, 130}), kAccent);
        bar->cornerRadius = 18.0f;
        bar->raycastTarget = false;
    }
    ui_builder::text(scene, "PauseTitle", card->gameObject(),
                     at({0.5f, 1.0f}, {0, -290}, {760, 120}), "已暂停", 88.0f);
    eng::Image* resume = ui_builder::image(scene, "PauseResumeButton", card->gameObject(),
                                           at({0.5f, 0.0f}, {0, 140}, {560, 120}), kAccent);
    // Half the button's height of 120, so its ends are half circles.
    resume->cornerRadius = 60.0f;
    ui_builder::text(scene, "PauseResumeButtonText", resume->gameObject(), fill(), "继续", 56.0f);

    auto* panel = holder->addComponent<PausePanel>();
    panel->overlay = dim->gameObject();
    dim->gameObject()->setActive(false);
    resume->gameObject()->addComponent<eng::Button>()->addListener([panel] { panel->resume(); });
    return panel;
}

}  // namespace pause_panel_builder

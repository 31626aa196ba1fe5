#include <gtest/gtest.h>

#include <string>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"

namespace {

// Overlapping buttons on the 1080 x 1920 reference screen; a tap reports the name of the
// button that clicked, or "" when none did.
struct Stage {
    eng::Scene scene;
    eng::Input input;
    eng::UiPointer pointer;
    std::string clicked;

    Stage() { input.setScreenSize(1080, 1920); }

    eng::GameObject* button(const char* name, eng::GameObject* parent, eng::Vec2 centre,
                            eng::Vec2 size) {
        eng::GameObject* o = scene.createObject(name, parent);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        o->addComponent<eng::Button>()->addListener([this, name] { clicked = name; });
        return o;
    }

    std::string tap(float x, float y) {
        clicked.clear();
        input.beginFrame();
        input.pointerDown(x, y);
        pointer.process(scene, input);
        input.beginFrame();
        input.pointerUp();
        pointer.process(scene, input);
        return clicked;
    }
};

// Roots in creation order, a parent under its children, siblings in order: the last one
// drawn over the point takes the tap.
TEST(UiPointer, TheElementDrawnOnTopTakesTheTap) {
    Stage s;
    s.button("Early", nullptr, {540, 960}, {1080, 1920});
    s.button("Back", nullptr, {540, 960}, {1080, 1920});
    eng::GameObject* panel = s.button("Panel", nullptr, {540, 960}, {400, 400});
    // Relative to the panel's lower left corner (340, 760).
    eng::GameObject* left = s.button("Left", panel, {150, 200}, {200, 100});
    eng::GameObject* right = s.button("Right", panel, {250, 200}, {200, 100});
    s.button("Nested", left, {180, 50}, {40, 40});  // reaches under Right

    struct Case {
        float x, y;
        const char* expected;
    };
    const Case cases[] = {
        {100, 100, "Back"},   // outside the panel: the later of two full-screen roots
        {360, 960, "Panel"},  // inside the panel, under no child
        {420, 960, "Left"},   // left child only
        {540, 960, "Right"},  // both children: the later sibling
        {680, 960, "Right"},  // right child only {570, 960, "Right"},  // the later sibling over
                              // the earlier one's child
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.tap(c.x, c.y), c.expected) << c.x << ", " << c.y;

    right->setActive(false);
    EXPECT_EQ(s.tap(540, 960), "Left");
    EXPECT_EQ(s.tap(570, 960), "Nested") << "a child over its parent";
    panel->setActive(false);
    EXPECT_EQ(s.tap(540, 960), "Back") << "the children of a hidden panel take no tap";
    panel->setActive(true);
    EXPECT_EQ(s.tap(420, 960), "Left");
}

TEST(UiPointer, AVisibleImageOverAButtonSwallowsTheTapAndAnInvisibleOneDoesNot) {
    Stage s;
    s.button("Under", nullptr, {540, 960}, {400, 400});
    eng::GameObject* cover = s.scene.createObject("Cover");
    auto* rt = cover->addComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = {540, 960};
    rt->sizeDelta = {100, 100};
    auto* image = cover->addComponent<eng::Image>();

    EXPECT_EQ(s.tap(540, 960), "") << "the image is on top";
    EXPECT_EQ(s.tap(700, 960), "Under");
    image->raycastTarget = false;
    EXPECT_EQ(s.tap(540, 960), "Under");
    image->raycastTarget = true;
    image->color.a = 0.0f;
    EXPECT_EQ(s.tap(540, 960), "Under");
}

TEST(UiPointer, AButtonAddedAfterTheFirstTapTakesLaterOnes) {
    Stage s;
    s.button("First", nullptr, {540, 960}, {400, 400});
    EXPECT_EQ(s.tap(540, 960), "First");
    s.button("Later", nullptr, {540, 960}, {100, 100});
    EXPECT_EQ(s.tap(540, 960), "Later");
    s.scene.destroy(s.scene.find("Later"));
    EXPECT_EQ(s.tap(540, 960), "First") << "a destroyed button takes no tap";
}

}  // namespace

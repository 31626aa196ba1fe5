/*
 * Tests how a pinned UI element follows its object's world position, and how AnimatorPulse scales
 * and tints an image while an Animator plays. The layout tests build a Box, read the rect through
 * UiLayout::rectOf, then pin or move the element and read the rect again. The pulse tests build a
 * Pulsing, set a trigger on its animator, step the scene and read back the button's scale and the
 * image's colour. Each test makes its own fixture with its own scene, so no state passes between
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/ui/AnimatorPulse.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace {

eng::Vec2 centreOf(const eng::GameObject* o) {
    const eng::UiRect r = eng::UiLayout::rectOf(o);
    return (r.min + r.max) * 0.5f;
}

// A 100 x 60 element anchored at the top right of a 400 x 400 box at the canvas centre.
struct Box {
    eng::Scene scene;
    eng::GameObject* parent = nullptr;
    eng::GameObject* element = nullptr;

    Box() {
        parent = scene.createObject("Parent");
        auto* prt = parent->addComponent<eng::RectTransform>();
        prt->sizeDelta = {400.0f, 400.0f};
        element = scene.createObject("Element", parent);
        auto* rt = element->addComponent<eng::RectTransform>();
        // Both anchors at (1, 1) tie the element to the parent's top right corner, (740, 1160) on
        // the canvas. The offset then puts its centre at (690, 1130), so the rect spans 640 to 740
        // by 1100 to 1160, flush with that corner.
        rt->anchorMin = rt->anchorMax = {1.0f, 1.0f};
        rt->anchoredPosition = {-50.0f, -30.0f};
        rt->sizeDelta = {100.0f, 60.0f};
    }
};

TEST(UiFollow, PinningKeepsTheElementWhereItsAnchorsPutIt) {
    Box box;
    const eng::UiRect before = eng::UiLayout::rectOf(box.element);
    eng::UiLayout::pinToWorldPosition(box.element);
    const eng::UiRect after = eng::UiLayout::rectOf(box.element);
    EXPECT_EQ(after.min, before.min);
    EXPECT_EQ(after.max, before.max);
    // The centre of the canvas plus the top right of the box, less the offset.
    EXPECT_EQ(box.element->position(), eng::Vec3(540.0f + 150.0f, 960.0f + 170.0f, 0.0f));
}

TEST(UiFollow, APinnedElementIsLaidOutAtItsWorldPositionAndKeepsItsSize) {
    Box box;
    eng::UiLayout::pinToWorldPosition(box.element);
    box.element->setPosition({100.0f, 200.0f, 0.0f});
    EXPECT_EQ(centreOf(box.element), eng::Vec2(100.0f, 200.0f));
    EXPECT_EQ(eng::UiLayout::rectOf(box.element).size(), eng::Vec2(100.0f, 60.0f));
    // A child placed in it goes along.
    eng::GameObject* child = box.scene.createObject("Child", box.element);
    EXPECT_EQ(centreOf(child), eng::Vec2(100.0f, 200.0f));
}

TEST(UiFollow, AMoveTweenMovesThePinnedElementOnScreen) {
    Box box;
    eng::UiLayout::pinToWorldPosition(box.element);
    const eng::Vec2 from = centreOf(box.element);
    box.scene.tweens().move(box.element, {100.0f, 100.0f, 0.0f}, 0.5f);
    float last = glm::distance(from, eng::Vec2(100.0f));
    // Thirty steps of 1/60 s cover the tween's 0.5 s. The distance starts near 1187 and may not
    // grow from one frame to the next, beyond a small slack for rounding.
    for (int i = 0; i < 30; ++i) {
        box.scene.step(1.0f / 60.0f);
        const float d = glm::distance(centreOf(box.element), eng::Vec2(100.0f));
        EXPECT_LE(d, last + 1e-3f);
        last = d;
    }
    EXPECT_LT(last, 1.0f);
}

TEST(UiFollow, AnUnpinnedElementIgnoresItsWorldPosition) {
    Box box;
    const eng::Vec2 laidOut = centreOf(box.element);
    box.element->setPosition({10.0f, 10.0f, 0.0f});
    EXPECT_EQ(centreOf(box.element), laidOut);
}

// The pulse plays an Animator's state on a UI picture.
struct Pulsing {
    eng::Scene scene;
    eng::GameObject* button = nullptr;
    eng::Animator* animator = nullptr;
    eng::Image* image = nullptr;
    eng::AnimatorPulse* pulse = nullptr;

    Pulsing() {
        button = scene.createObject("Button");
        button->addComponent<eng::RectTransform>();
        image = button->addComponent<eng::Image>();
        // The alpha differs from the glow's 1.0, so a test can tell whether the pulse leaves it
        // alone.
        image->color = {1.0f, 1.0f, 1.0f, 0.8f};
        animator = button->addComponent<eng::Animator>();
        pulse = button->addComponent<eng::AnimatorPulse>();
        pulse->glowColor = {0.0f, 0.5f, 1.0f, 1.0f};
        scene.step(1.0f / 60.0f);
    }
    // Largest and smallest scale over `seconds`.
    std::pair<float, float> scaleRange(float seconds) {
        // The start values lie outside any real scale, so the first frame replaces both. With
        // `seconds` at zero no frame runs and they come back as they are.
        float lo = 1e9f, hi = -1e9f;
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            scene.step(1.0f / 60.0f);
            lo = std::min(lo, button->localScale().x);
            hi = std::max(hi, button->localScale().x);
        }
        return {lo, hi};
    }
};

TEST(AnimatorPulseTest, BeatsWhileTheAnimatorPlaysAndRestsAfter) {
    Pulsing p;
    EXPECT_EQ(p.scaleRange(0.5f), std::make_pair(1.0f, 1.0f)) << "no state: at rest";

    p.animator->setTrigger("play");
    const auto [lo, hi] = p.scaleRange(2.0f * p.pulse->period);
    // Frames need not land exactly on the peak, so nine tenths of the rise is enough: a peakScale
    // of 1.2 would ask for more than 1.18.
    EXPECT_GT(hi, 1.0f + 0.9f * (p.pulse->peakScale - 1.0f));
    EXPECT_LT(lo, 1.02f);
    EXPECT_TRUE(p.pulse->isPulsing());

    p.animator->setTrigger("stop");
    p.scene.step(1.0f / 60.0f);
    EXPECT_EQ(p.button->localScale(), eng::Vec3(1.0f));
    EXPECT_EQ(p.image->color, eng::Color(1.0f, 1.0f, 1.0f, 0.8f)) << "its own colour back";
}

TEST(AnimatorPulseTest, GlowsTowardsItsColourAndKeepsTheAlpha) {
    Pulsing p;
    p.animator->setTrigger("play");
    // Half a beat: the peak.
    for (float t = 0.0f; t < 0.5f * p.pulse->period - 1e-4f; t += 1.0f / 60.0f)
        p.scene.step(1.0f / 60.0f);
    EXPECT_LT(p.image->color.r, 0.2f);
    EXPECT_FLOAT_EQ(p.image->color.a, 0.8f);
}

TEST(AnimatorPulseTest, HidingTheElementMidBeatLeavesItAtRest) {
    Pulsing p;
    p.animator->setTrigger("play");
    p.scaleRange(0.2f);
    // Without this the check below would pass even if the beat had never begun.
    ASSERT_NE(p.button->localScale().x, 1.0f);
    p.button->setActive(false);
    // No step runs after the hiding, so setActive itself must bring the scale back.
    EXPECT_EQ(p.button->localScale(), eng::Vec3(1.0f));
}

}  // namespace

// The obstacle fill over time and the part reset key, at several frame times.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "rings/TimeFillForOuterObstacles.h"
#include "rings/TimeFillTrigger.h"

namespace {

// The parameter is the frame time in seconds; every TEST_P below runs once for each value in the
// list.
class FillTest : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        material = eng::makeMaterial("outer", {1.0f, 0.3f, 0.3f, 1.0f});
        // Neither empty nor full, so a later 0 or 1 must have been written by the fill.
        material->setFloat("_FillAmount", 0.7f);
        slot = makeSlot("slot0");
    }

    // All slots made here share one material, so a write through any of them shows in amount().
    TimeFillForOuterObstacles* makeSlot(const char* name) {
        eng::GameObject* o = scene.createObject(name);
        o->addComponent<eng::MeshRenderer>()->material = material;
        return o->addComponent<TimeFillForOuterObstacles>();
    }

    // The fallback of -1 lies outside the fill's range, so a missing value cannot pass for an
    // empty one.
    float amount() const { return material->getFloat("_FillAmount", -1.0f); }
    void step() {
        scene.input().beginFrame();
        scene.step(dt);
    }

    float dt = GetParam();
    eng::Scene scene;
    eng::MaterialPtr material;
    TimeFillForOuterObstacles* slot = nullptr;
};

TEST_P(FillTest, FillsUpOverItsTimeAndStaysFull) {
    step();
    EXPECT_EQ(amount(), 0.0f);  // made empty
    slot->StartFill(0.3f);
    float last = 0.0f;
    int frames = 0;
    // The frame cap ends the loop if the fill never completes; the frame count below then fails.
    while (amount() < 1.0f && frames < 1000) {
        step();
        ++frames;
        EXPECT_GE(amount(), last);
        last = amount();
    }
    // Full on the first frame at least 0.3 s after the start.
    const int expected = static_cast<int>(std::ceil(0.3f / dt - 1e-3f));
    // The three frame times give 18, 9 and 6 frames. Taking 1e-3 off before rounding up keeps a
    // float error from turning 18.000001 into 19.
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(slot->isFillActive);
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(amount(), 1.0f);
}

TEST_P(FillTest, EmptiesByTheTimeLeftThenRestsAtZero) {
    slot->StartFill(0.3f);
    // Sixty frames last at least one second even at the shortest frame time, well past the 0.3 s
    // fill.
    for (int i = 0; i < 60; ++i)
        step();
    ASSERT_EQ(amount(), 1.0f);

    slot->startDeFill(1.0f);
    EXPECT_EQ(amount(), 1.0f);  // written from the next frame on
    float remaining = 1.0f;
    int frames = 0;
    while (slot->isFillActive && frames < 1000) {
        step();
        ++frames;
        remaining -= dt;
        // The amount is the seconds left, not a share of the duration: at 0.05 s a frame it reads
        // 0.95, then 0.90, and is held at 0 in the end.
        EXPECT_NEAR(amount(), std::max(remaining, 0.0f), 1e-4f);
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(1.0f / dt - 1e-3f)));
    EXPECT_EQ(amount(), 0.0f);
}

TEST_P(FillTest, ALongEmptyingWritesTheSecondsLeftThemselves) {
    slot->startDeFill(2.0f);
    step();
    // Two seconds make it plain that the value is not limited to 1: after one frame of 0.05 s it
    // is 1.95.
    EXPECT_NEAR(amount(), 2.0f - dt, 1e-4f);
    EXPECT_GT(amount(), 1.0f);
}

TEST_P(FillTest, ResetEmptiesEveryWayAndAPausedGamePausesTheFill) {
    TimeFillForOuterObstacles* other = makeSlot("slot1");
    slot->StartFill(0.3f);
    // Two frames last 0.1 s at most, so the 0.3 s fill is under way but not yet full.
    step();
    step();
    const float partway = amount();
    EXPECT_GT(partway, 0.0f);
    scene.clock().setTimeScale(0.0f);
    step();
    step();
    EXPECT_EQ(amount(), partway);
    scene.clock().setTimeScale(1.0f);

    other->Reset();  // the slots share the material, so this empties both
    EXPECT_EQ(amount(), 0.0f);
    slot->Reset();
    // These frames last at least half a second, so a fill that was still running would show up in
    // the amount.
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(amount(), 0.0f);
    EXPECT_FALSE(slot->isFillActive);

    slot->startDeFill(1.0f);
    slot->gameObject()->setActive(false);
    slot->gameObject()->setActive(true);  // enabling again resets
    step();
    EXPECT_EQ(amount(), 0.0f);
    EXPECT_FALSE(slot->isFillActive);
}

TEST_P(FillTest, AZeroLengthFillIsFullAtOnce) {
    slot->StartFill(0.0f);
    step();
    EXPECT_EQ(amount(), 1.0f);
    EXPECT_FALSE(slot->isFillActive);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FillTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f, 0.05f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Names the cases by rounded frame rate, dt60, dt30 and dt20, because
                             // a test name may not hold a decimal point.
                             return "dt" + std::to_string(std::lround(1.0f / info.param));
                         });

TEST(FillWithoutRenderer, KeepsLookingForTheRendererAtEveryWrite) {
    eng::Scene scene;
    eng::GameObject* o = scene.createObject("slot");
    auto* slot = o->addComponent<TimeFillForOuterObstacles>();
    slot->StartFill(0.1f);
    scene.step(0.05f);
    const eng::MaterialPtr m = eng::makeMaterial("late", {1.0f, 1.0f, 1.0f, 1.0f});
    // The renderer arrives halfway through the 0.1 s fill. The steps that follow run past its end,
    // so the final 1 must reach the new material.
    o->addComponent<eng::MeshRenderer>()->material = m;
    for (int i = 0; i < 4; ++i)
        scene.step(0.05f);
    EXPECT_EQ(m->getFloat("_FillAmount", -1.0f), 1.0f);
}

TEST(FillTrigger, BackspacePutsThePartBackOnAFreshEmptyMaterial) {
    eng::Scene scene;
    eng::GameObject* part = scene.createObject("part");
    part->setLocalPosition({0.0f, 1.1f, 0.0f});
    part->setLocalScale({1.0f, 1.0f, 1.0f});
    const eng::MaterialPtr shared = eng::makeMaterial("inner", {0.5f, 0.8f, 1.0f, 0.6f});
    shared->setFloat("_FillAmount", 0.6f);
    auto* r = part->addComponent<eng::MeshRenderer>();
    r->material = shared;
    part->addComponent<TimeFillTrigger>();

    scene.input().beginFrame();
    scene.step(1.0f / 60.0f);
    EXPECT_EQ(r->material, shared);  // nothing without the key

    auto pressBackspace = [&] {
        scene.input().beginFrame();
        scene.input().keyBackspace();
        scene.step(1.0f / 60.0f);
    };
    pressBackspace();  // records the part as it is now
    EXPECT_NE(r->material, shared);
    EXPECT_EQ(r->material->getFloat("_FillAmount", -1.0f), 0.0f);
    EXPECT_EQ(r->material->color, shared->color);
    // The shared material keeps its 0.6, so other users of it would not be emptied along with this
    // part.
    EXPECT_EQ(shared->getFloat("_FillAmount"), 0.6f);

    // Moves, shrinks and refills the part, so the second press has something to undo; the first
    // press recorded the position and scale it must return to.
    part->setLocalPosition({3.0f, 0.0f, 2.0f});
    part->setLocalScale({0.1f, 0.1f, 0.1f});
    r->material->setFloat("_FillAmount", 0.9f);
    const eng::MaterialPtr before = r->material;
    pressBackspace();
    EXPECT_EQ(part->localPosition(), eng::Vec3(0.0f, 1.1f, 0.0f));
    EXPECT_EQ(part->localScale(), eng::Vec3(1.0f, 1.0f, 1.0f));
    // Each press puts in another new material, and the one it replaces keeps its 0.9.
    EXPECT_NE(r->material, before);
    EXPECT_EQ(r->material->getFloat("_FillAmount", -1.0f), 0.0f);
    EXPECT_EQ(before->getFloat("_FillAmount"), 0.9f);
}

}  // namespace

/*
 * Steps a small scene at 60 frames a second and checks how speed and triggers change an animator's
 * clip time.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Scene.h"

namespace {

class AnimatorClock : public ::testing::Test {
  protected:
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.step(1.0f / 60.0f);
    }

    eng::Scene scene;
    // Initialised from scene, so it must stay declared after it: members are built in declaration
    // order.
    eng::Animator* animator = scene.createObject("model")->addComponent<eng::Animator>();
};

TEST_F(AnimatorClock, TheClipRunsAtItsSpeedAndHoldsAtZero) {
    animator->setTrigger("fire");
    run(30);
    EXPECT_NEAR(animator->clipTime(), 0.5f, 1e-3f);
    animator->speed = 0.0f;
    run(30);
    EXPECT_NEAR(animator->clipTime(), 0.5f, 1e-3f) << "the pose freezes";
    animator->speed = 2.0f;
    // 15 frames at double speed add 15 / 60 * 2 = 0.5 s to the held 0.5 s.
    run(15);
    EXPECT_NEAR(animator->clipTime(), 1.0f, 1e-3f);
}

TEST_F(AnimatorClock, ANewStateStartsItsClipAndTheSameOneGoesOn) {
    animator->setTrigger("idle");
    run(30);
    animator->setTrigger("idle");
    EXPECT_NEAR(animator->clipTime(), 0.5f, 1e-3f);
    animator->setTrigger("fly");
    EXPECT_EQ(animator->clipTime(), 0.0f);
}

}  // namespace

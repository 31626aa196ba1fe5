/*
 * Plays the coin burst in a bare scene and samples it frame by frame, at three frame times. make()
 * builds a controller with its two end points and a pool of hidden coins, and must run before the
 * other helpers because they read the scene and controller it creates. A test then starts a burst,
 * moves the clock with runUntil() and checks which coins are visible, where they are and how many
 * have been launched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "ui/CoinCollectAnimationController.h"

namespace {

const eng::Vec3 kStart{100.0f, 200.0f, 0.0f};
const eng::Vec3 kTarget{900.0f, 1800.0f, 0.0f};

class CoinBurst : public ::testing::TestWithParam<float> {
  protected:
    void make(int poolSize) {
        scene = std::make_unique<eng::Scene>();
        controller = scene->createObject("Coins")->addComponent<CoinCollectAnimationController>();
        controller->startingTransform = scene->createObject("Start");
        controller->startingTransform->setPosition(kStart);
        controller->targetPos = scene->createObject("Target");
        controller->targetPos->setPosition(kTarget);
        // Coins enter the pool inactive, so an active coin later in a test means that a burst has
        // launched it.
        for (int i = 0; i < poolSize; ++i) {
            eng::GameObject* coin = scene->createObject("Coin" + std::to_string(i));
            coin->setActive(false);
            controller->coins.push_back(coin);
        }
        scene->step(GetParam());
    }
    // Stops on the first frame at or after t, so it can overshoot by nearly a frame. The 1e-9
    // keeps rounding in the summed frame times from costing an extra frame when the clock is
    // already at t.
    void runUntil(double t) {
        while (scene->clock().time() + 1e-9 < t)
            scene->step(GetParam());
    }
    double now() const { return scene->clock().time(); }
    eng::GameObject* coin(int i) const { return controller->coins[static_cast<std::size_t>(i)]; }

    std::unique_ptr<eng::Scene> scene;
    CoinCollectAnimationController* controller = nullptr;
};

TEST_P(CoinBurst, FiveCoinsLeaveWithin0point2SecondsAndTheLastArrives0point7AfterTheFirst) {
    const float dt = GetParam();
    make(10);
    const double t0 = now();
    controller->PlayCoinCollectAnim(nullptr);
    EXPECT_EQ(controller->nextCoinIndex(), 1) << "the first coin leaves in the starting frame";
    EXPECT_TRUE(coin(0)->activeSelf());
    EXPECT_EQ(coin(0)->position(), kStart);
    EXPECT_FLOAT_EQ(coin(0)->localScale().x, 0.82f);

    // The fifth launch is due at 0.2 s but happens on a frame, so one more frame is allowed.
    runUntil(t0 + 0.2 + dt + 1e-4);
    EXPECT_EQ(controller->nextCoinIndex(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(coin(i)->activeSelf()) << i;
    EXPECT_FALSE(coin(5)->activeSelf());

    runUntil(t0 + 0.5 + dt);
    EXPECT_FALSE(coin(0)->activeSelf()) << "hidden on arrival";
    EXPECT_EQ(coin(0)->position(), kTarget);
    EXPECT_GT(coin(0)->localScale().x, 0.65f) << "the scale tween outlasts the move";

    // Times are whole frames: the last coin lands within a frame of 0.7 s after the first left.
    ASSERT_TRUE(coin(4)->activeSelf());
    // The 2 s limit ends the loop if the coin never lands; the time check below then fails instead
    // of the test hanging.
    while (coin(4)->activeSelf() && now() < t0 + 2.0)
        scene->step(dt);
    EXPECT_NEAR(now() - t0, 0.7, dt + 1e-4);
    runUntil(t0 + 1.5);
    EXPECT_FLOAT_EQ(coin(4)->localScale().x, 0.65f);
    EXPECT_EQ(controller->nextCoinIndex(), 5) << "the burst ends after five coins";
}

TEST_P(CoinBurst, TwoBurstsDrawConsecutivePoolEntriesAndAFlyingCoinStartsAgain) {
    make(3);
    const double t0 = now();
    controller->PlayCoinCollectAnim(nullptr);
    // The second burst starts while the first is still launching, so both draw from the same three
    // coins. Ten launches over three entries use coin 0 for launches 0, 3, 6 and 9.
    runUntil(t0 + 0.1);
    controller->PlayCoinCollectAnim(nullptr);
    runUntil(t0 + 0.45);
    EXPECT_EQ(controller->nextCoinIndex(), 10) << "ten coins, never reset";

    // Coin 0 leaves at 0 and is taken again by later launches before it arrives, so it is
    // still flying when its first flight would have ended.
    runUntil(t0 + 0.55);
    EXPECT_TRUE(coin(0)->activeSelf());
    EXPECT_NE(coin(0)->position(), kTarget);
    runUntil(t0 + 1.2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(coin(i)->activeSelf()) << i;
        EXPECT_EQ(coin(i)->position(), kTarget) << i;
    }
}

TEST_P(CoinBurst, AnEmptyPoolDoesNothing) {
    make(0);
    controller->PlayCoinCollectAnim(nullptr);
    runUntil(1.0);
    EXPECT_EQ(controller->nextCoinIndex(), 0);
}

// The 0.2 s of launches spans 6 frames at 1/30 s and about 29 at 1/144 s, so timing that depended
// on the frame count would fail at one of them.
INSTANTIATE_TEST_SUITE_P(FrameTimes, CoinBurst,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace

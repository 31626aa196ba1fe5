/*
 * Checks the bonus sparkle, which moves a container along a stretch of the progress bar while its
 * pictures flicker one at a time. The fixture builds the game and takes the animator from its
 * instance; the tests then set the cycle and level in the store, call animate and step the clock.
 * One last test makes no call and waits for the sparkle to start by itself.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Store.h"
#include "engine/ui/Image.h"
#include "support/GameFixture.h"
#include "ui/BonusParticleAnimator.h"

namespace {

struct SparkleCase {
    bool bonus3;
    int level;
    // Each segment owns two points, so index 2 is the start of the second segment and index 3 its
    // end.
    int from;  // point index 0..7 as P0_0, P0_1, P1_0 ... P3_1; -1: no move
    int to;
};

std::ostream& operator<<(std::ostream& os, const SparkleCase& c) {
    return os << (c.bonus3 ? "three" : "five") << "-level cycle, level " << c.level;
}

class BonusSparkleTest : public GameFixture {
  protected:
    void make() {
        build();
        step();
        sparkle = BonusParticleAnimator::instance;
        ASSERT_NE(sparkle, nullptr);
        // With fewer than two pictures the flicker could not change picture on every frame.
        ASSERT_GE(sparkle->particleImageList.size(), 2u);
    }
    eng::GameObject* pointAt(int i) const {
        eng::GameObject* points[] = {sparkle->BonusP0_0, sparkle->BonusP0_1, sparkle->BonusP1_0,
                                     sparkle->BonusP1_1, sparkle->BonusP2_0, sparkle->BonusP2_1,
                                     sparkle->BonusP3_0, sparkle->BonusP3_1};
        return points[i];
    }
    int visiblePictures() const {
        int n = 0;
        for (const eng::Image* img : sparkle->particleImageList)
            n += img->enabled();
        return n;
    }
    // Turns a duration into the absolute scene time that runUntil expects.
    void wait(double seconds) { runUntil(scene->clock().time() + seconds); }

    BonusParticleAnimator* sparkle = nullptr;
};

class SparkleSegments : public BonusSparkleTest,
                        public ::testing::WithParamInterface<SparkleCase> {};

TEST_P(SparkleSegments, MovesAlongTheSegmentOfTheLevel) {
    const SparkleCase c = GetParam();
    make();
    // Cycle and level are set after the build, since animate reads them when it is called.
    Values::setBonus3ActiveStatus(c.bonus3);
    eng::Store::shared().setInt("LEVEL", c.level);
    eng::GameObject* container = sparkle->bonusParticleContainer;
    const eng::Vec3 before = container->position();

    sparkle->animate();
    if (c.from < 0) {
        EXPECT_EQ(container->position(), before);
        // Waits longer than the one-second move, so a late start would show too.
        wait(1.1);
        EXPECT_EQ(container->position(), before);
    } else {
        EXPECT_EQ(container->position(), pointAt(c.from)->position());
        wait(0.5);
        EXPECT_NE(container->position(), pointAt(c.to)->position());
        // The move lasts one second; two extra frames let it finish, and it must then stand
        // exactly on the end point.
        wait(0.5 + 2 * dt);
        EXPECT_EQ(container->position(), pointAt(c.to)->position());
    }
}

// Level 7 is second in its group of five and moves from 2 to 3. In the three-level cycle a move
// spans two segments: level 4 is first in its group and goes from 0 to 3. The last level of a
// group has no move.
INSTANTIATE_TEST_SUITE_P(
    Cases, SparkleSegments,
    ::testing::Values(SparkleCase{false, 1, 0, 1}, SparkleCase{false, 7, 2, 3},
                      SparkleCase{false, 3, 4, 5}, SparkleCase{false, 14, 6, 7},
                      SparkleCase{false, 10, -1, -1}, SparkleCase{false, -3, -1, -1},
                      SparkleCase{true, 4, 0, 3}, SparkleCase{true, 5, 4, 7},
                      SparkleCase{true, 6, -1, -1}, SparkleCase{true, -1, -1, -1}));

class SparkleFlicker : public BonusSparkleTest, public ::testing::WithParamInterface<float> {};

TEST_P(SparkleFlicker, OnePictureAtATimeChangingEveryFrameFor1point25Seconds) {
    dt = GetParam();
    make();
    // Level 10 has no move, which shows that the flicker runs without one.
    eng::Store::shared().setInt("LEVEL", 10);
    const double t0 = scene->clock().time();
    sparkle->animate();
    int last = sparkle->activeParticleIndex;
    EXPECT_EQ(visiblePictures(), 1);
    // Stops about one frame before 1.25 s, because the frame on the boundary may already hide the
    // pictures.
    while (scene->clock().time() < t0 + 1.25 - dt - 1e-4) {
        step();
        ASSERT_EQ(visiblePictures(), 1) << "at " << scene->clock().time() - t0;
        EXPECT_NE(sparkle->activeParticleIndex, last);
        last = sparkle->activeParticleIndex;
    }
    runUntil(t0 + 1.25 + 2 * dt);
    EXPECT_EQ(visiblePictures(), 0) << "every picture is hidden at the end";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SparkleFlicker,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(BonusSparkleTest, RunsOnceForTheCurrentLevel5SecondsAfterStart) {
    make();
    // These times count from the start of the scene, not from the end of make.
    runUntil(5.0 - 0.05);
    EXPECT_EQ(visiblePictures(), 0);
    runUntil(5.0 + 3 * dt);
    EXPECT_EQ(visiblePictures(), 1);
    // The extra 1.1 s covers the whole one-second move.
    runUntil(5.0 + 1.1);
    EXPECT_EQ(sparkle->bonusParticleContainer->position(), sparkle->BonusP0_1->position())
        << "level 1 of the five-level cycle fills the first segment";
}

}  // namespace

// The frost that covers the obstacle ring while a freeze holds it.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/ParticleSystem.h"
#include "player/PerfectManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/GameFixture.h"

namespace {

// Particle flight, fill and thaw.
constexpr double kFreezeSeconds = 0.25 + 0.9 + 1.0;

// Starts each test in a running game with the freeze as the perfect mode and both particle systems
// found. The tests then time everything from the moment startFreeze() returns.
class FreezeFrost : public GameFixture {
  protected:
    // The booster status is set before build(), and the game must be ready before startGame(). A
    // failed ASSERT here makes the test framework skip the test body, so the tests use these
    // pointers without checking them again.
    void SetUp() override {
        GameFixture::SetUp();
        Values::setBOOSTER_ACTIVE_STATUS(true);
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        gm->startGame();
        perfect = PerfectManager::instance;
        ASSERT_NE(perfect, nullptr);
        ASSERT_EQ(perfect->perfectType, PerfectType::FREEZE);
        stage = gm->getCurrentBlockController();
        ASSERT_NE(stage, nullptr);
        eng::GameObject* o = scene->find("FreezeFrost");
        ASSERT_NE(o, nullptr);
        frost = o->getComponent<eng::ParticleSystem>();
        ASSERT_NE(frost, nullptr);
        flight = perfect->frozenParticleSystem;
        ASSERT_NE(flight, nullptr);
    }
    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns one.
    double startFreeze() {
        perfect->willBeRemovedPerfectButtonActivator();
        EXPECT_TRUE(perfect->isInPerfecMode);
        return scene->clock().time();
    }

    // The count is read after every step and summed, since each reading covers a single frame.
    int streamedOver(eng::ParticleSystem* system, int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            step();
            n += system->streamedThisFrame();
        }
        return n;
    }

    GameManager* gm = nullptr;
    PerfectManager* perfect = nullptr;
    BlockController* stage = nullptr;
    eng::ParticleSystem* frost = nullptr;
    eng::ParticleSystem* flight = nullptr;
};

TEST_F(FreezeFrost, SparklesOnTheRingFromTheLandingUntilTheModeEnds) {
    EXPECT_FALSE(frost->isPlaying());
    const double start = startFreeze();
    runUntil(start + 0.1);
    EXPECT_GT(streamedOver(flight, 4), 0) << "the flight leaves a trail";
    EXPECT_FALSE(frost->isPlaying()) << "no frost before the freeze lands";

    // The flight takes 0.25 s; three more frames leave room for the landing to fall on a frame and
    // the frost to start.
    runUntil(start + 0.25 + 3 * dt);
    ASSERT_TRUE(frost->isPlaying());
    EXPECT_TRUE(frost->loop);
    const eng::Vec3 ring = stage->halka->position();
    const eng::Vec3 at = frost->gameObject()->position();
    EXPECT_NEAR(at.x, ring.x, 1e-4f);
    EXPECT_NEAR(at.y, ring.y, 1e-4f);
    EXPECT_NEAR(at.z, ring.z, 1e-4f);

    // The freeze lasts 0.25 + 0.9 + 1.0 = 2.15 s, so 2.10 s is still inside the thaw, while the
    // later check at 2.15 s plus three frames is past it.
    runUntil(start + kFreezeSeconds - 0.05);
    EXPECT_TRUE(frost->isPlaying()) << "the frost lasts through the thaw";
    EXPECT_GT(streamedOver(frost, 2), 0);

    runUntil(start + kFreezeSeconds + 3 * dt);
    EXPECT_FALSE(perfect->isInPerfecMode);
    EXPECT_FALSE(frost->isPlaying());

    // The next freeze frosts the ring again.
    const double again = startFreeze();
    runUntil(again + 0.25 + 3 * dt);
    EXPECT_TRUE(frost->isPlaying());
    // Two freezes give two plays, so the looping system was not restarted while a freeze was
    // running.
    EXPECT_EQ(frost->playCount(), 2);
}

TEST_F(FreezeFrost, StaysOnTheRingItLandedOnWhenThePlayerMovesOn) {
    const double start = startFreeze();
    runUntil(start + 0.25 + 3 * dt);
    ASSERT_TRUE(frost->isPlaying());
    const eng::Vec3 landed = frost->gameObject()->position();
    // Changes the current stage under a running freeze. Frost that followed the current stage
    // would move away from the landed position or play a second time.
    gm->currentStage += 1;  // the frozen stage is cleared before the thaw
    step(10);
    EXPECT_TRUE(frost->isPlaying());
    EXPECT_EQ(frost->gameObject()->position(), landed);
    EXPECT_EQ(frost->playCount(), 1);
    perfect->reset();
}

TEST_F(FreezeFrost, AResetDuringTheFreezeClearsTheFrost) {
    // The landing is at 0.25 s, so 0.1 falls before it and 0.6 after it. The second pass also
    // needs the first reset to leave the mode ready to start again.
    for (double into : {0.1, 0.6}) {  // during the flight, then on the frozen ring
        SCOPED_TRACE(into);
        const double start = startFreeze();
        runUntil(start + into);
        perfect->reset();
        step(2);
        EXPECT_FALSE(frost->isPlaying());
        // 3.0 s is beyond the full 2.15 s, so a landing left pending by the reset would have shown
        // by now.
        runUntil(start + 3.0);
        EXPECT_FALSE(frost->isPlaying()) << "nothing lands after a reset";
    }
}

TEST_F(FreezeFrost, AFreezeWithoutAStageFrostsNothing) {
    gm->currentStage = 99;
    const double start = startFreeze();
    // Well past the 0.25 s landing, when frost would be showing if there were a ring to cover.
    runUntil(start + 2.0);
    EXPECT_TRUE(perfect->isInPerfecMode);
    EXPECT_FALSE(frost->isPlaying());
    perfect->reset();
}

}  // namespace

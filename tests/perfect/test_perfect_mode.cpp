/*
 * Runs the perfect mode inside the full game scene, from the filling of its meter to the end of
 * the mode. Holding fire fills the meter, a full meter starts the mode, and the mode then either
 * freezes the ring or pauses the player's shooting until it finishes or is reset. The tests step
 * the game clock and compare the manager's flags, timer and meter image with expected times.
 * Timing tests repeat at three frame lengths, so a result must not depend on the frame rate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "engine/Store.h"
#include "engine/ui/Image.h"
#include "player/PerfectManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/GameFixture.h"

namespace {

// doPerfect to the end of the freeze: particle flight, fill, thaw.
constexpr double kFreezeSeconds = 0.25 + 0.9 + 1.0;
// Length of the fast shoot mode in game seconds, counted from the frame in which it starts.
constexpr double kFastShootSeconds = 1.3;

// A test calls toPlay first, which fills the three pointers below. They point into the scene, so
// after scene.reset() they are stale until toPlay runs again.
class PerfectTest : public GameFixture {
  protected:
    // Plays the first level with the meter switched on.
    void toPlay(bool booster = true) {
        // The switch is set before the scene is built, because loading the level decides from it
        // whether the meter is shown.
        Values::setBOOSTER_ACTIVE_STATUS(booster);
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        gm->startGame();
        perfect = PerfectManager::instance;
        ASSERT_NE(perfect, nullptr);
        stage = gm->getCurrentBlockController();
        ASSERT_NE(stage, nullptr);
        ASSERT_NE(stage->outerCircle, nullptr);
        // The ring is set turning explicitly, so a later stop can be put down to the mode.
        stage->outerCircle->continueRotation();
    }
    // Fixes the mode for the test. The type is set first, because the lookup takes no argument and
    // has to find the type already in place.
    void useMode(PerfectType type) {
        perfect->perfectType = type;
        perfect->perfectMode = perfect->getPlayerChoiceForPerfectMode();
    }
    // Shoots until the mode starts; returns the game time of that frame.
    double shootUntilPerfect() {
        // The loop is capped, so a meter that never fills fails the test instead of hanging it. At
        // 60 frames a second the cap is over 166 seconds, far beyond the 2.2 needed.
        perfect->ShootStarted();
        for (int i = 0; i < 10000 && !perfect->isInPerfecMode; ++i)
            step();
        EXPECT_TRUE(perfect->isInPerfecMode);
        return scene->clock().time();
    }
    bool protectedNow() const { return !perfect->canPlayerBeKilled(); }

    GameManager* gm = nullptr;
    PerfectManager* perfect = nullptr;
    BlockController* stage = nullptr;
};

class MeterFill : public PerfectTest, public ::testing::WithParamInterface<float> {};

TEST_P(MeterFill, HoldingFireFor2point2SecondsStartsTheModeInThatFrame) {
    dt = GetParam();
    toPlay();
    // Counts the frames needed to reach the limit, rounding up. At 1/30 s that is 66 frames; at
    // 1/144 s it is 316.8, so 317. Subtracting 0.001 keeps float noise just above 66 from becoming
    // 67.
    const int frames = static_cast<int>(std::ceil(PerfectManager::PERFECT_TIME / dt - 1e-3));
    perfect->ShootStarted();
    // One frame short of full the mode must still be off, and the single step after these checks
    // must start it.
    step(frames - 1);
    EXPECT_FALSE(perfect->isInPerfecMode);
    EXPECT_NEAR(perfect->powerCircle->fillAmount, perfect->perfectTimer / 2.2f, 1e-6f);
    EXPECT_GT(perfect->powerCircle->fillAmount, 0.9f);
    step();
    EXPECT_TRUE(perfect->isInPerfecMode);
    EXPECT_EQ(perfect->powerBtnAnim->state(), "play");

    // The meter holds while the mode runs.
    const float held = perfect->perfectTimer;
    step(5);
    EXPECT_FLOAT_EQ(perfect->perfectTimer, held);
}

TEST_P(MeterFill, PausesDrainFasterAndNeverBelowZero) {
    dt = GetParam();
    toPlay();
    perfect->ShootStarted();
    const double t0 = scene->clock().time();
    runUntil(t0 + 2.0);
    perfect->ShootFinished();
    runUntil(t0 + 3.0);
    // Two seconds of fire fill the timer to 2.0, and one second of pause drains 1.33, leaving
    // 0.67. The tolerance allows for times that fall between frames.
    EXPECT_NEAR(perfect->perfectTimer, 2.0f - 1.33f, 0.03f);
    // At that rate the rest is gone about half a second later, so the remaining time would take
    // the timer below zero if it were not clamped.
    runUntil(t0 + 5.0);
    EXPECT_EQ(perfect->perfectTimer, 0.0f);
    EXPECT_EQ(perfect->powerCircle->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MeterFill,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(PerfectTest, MeterStandsStillWithTheSwitchOffOutsidePlayAndInBonusLevels) {
    struct Case {
        const char* what;
        bool booster;
        GameState state;
        int level;
    };
    // Each row breaks one condition for filling and leaves the other two met, so a failure names
    // the condition that was ignored.
    for (const Case& c : {Case{"switch off", false, GameState::INGAME, 1},
                          Case{"not in play", true, GameState::READY_FOR_SHOOT, 1},
                          Case{"bonus level", true, GameState::INGAME, 5}}) {
        SCOPED_TRACE(c.what);
        scene.reset();
        // The level is stored before the scene is built, so that the game starts on it.
        eng::Store::shared().setInt("LEVEL", c.level);
        toPlay(c.booster);
        // The state is forced only after toPlay, which itself calls startGame.
        gm->gameState = c.state;
        perfect->ShootStarted();
        step(200);
        EXPECT_EQ(perfect->perfectTimer, 0.0f);
        EXPECT_FALSE(perfect->isInPerfecMode);
    }
}

TEST_F(PerfectTest, LevelLoadShowsTheMeterOnlyWithTheSwitchOnOutsideBonusLevels) {
    toPlay(true);
    EXPECT_TRUE(perfect->powerOnGUIShowingTransform->activeSelf());
    scene.reset();
    toPlay(false);
    EXPECT_FALSE(perfect->powerOnGUIShowingTransform->activeSelf());
}

class FreezeTiming : public PerfectTest, public ::testing::WithParamInterface<float> {};

// The 2.15 seconds are three phases in a row: 0.25 of particle flight, 0.9 of fill and 1.0 of
// thaw. During the freeze the player may still shoot and cannot be killed.
TEST_P(FreezeTiming, ObstaclesStopAndAreHarmlessFor2point15Seconds) {
    dt = GetParam();
    toPlay();
    useMode(PerfectType::FREEZE);
    const double start = shootUntilPerfect();
    EXPECT_FALSE(stage->outerCircle->canRotate);
    EXPECT_TRUE(perfect->canPlayerShoot());
    EXPECT_TRUE(protectedNow());
    EXPECT_TRUE(perfect->frozenParticleSystem->gameObject()->activeSelf());
    EXPECT_TRUE(perfect->frozenParticleSystem->isPlaying());

    // The extra frames here and below allow for phases that end on a frame boundary and not at the
    // exact time.
    runUntil(start + 0.25 + 2 * dt);
    EXPECT_FALSE(perfect->frozenParticleSystem->gameObject()->activeSelf())
        << "the freeze effect has reached the stage";
    const eng::Vec3 halka = stage->halka->position();
    EXPECT_NEAR(perfect->frozenParticleSystem->gameObject()->position().z, halka.z, 1e-3f);

    runUntil(start + kFreezeSeconds - 0.05);
    EXPECT_TRUE(protectedNow());
    EXPECT_FALSE(stage->outerCircle->canRotate);

    runUntil(start + kFreezeSeconds + 3 * dt);
    EXPECT_FALSE(perfect->isInPerfecMode);
    EXPECT_FALSE(protectedNow());
    EXPECT_TRUE(stage->outerCircle->canRotate);
    EXPECT_FALSE(perfect->isShooting) << "the meter fills again only after the next ball";
    EXPECT_EQ(perfect->perfectTimer, 0.0f);
    EXPECT_EQ(perfect->powerCircle->fillAmount, 0.0f);
    EXPECT_EQ(perfect->powerBtnAnim->state(), "stop");
}

// The reverse of the freeze: the ring keeps turning while the player may not shoot, though the
// protection is the same.
TEST_P(FreezeTiming, FastShootPausesThePlayerAndEndsAfter1point3Seconds) {
    dt = GetParam();
    toPlay();
    useMode(PerfectType::FASTSHOOT);
    const double start = shootUntilPerfect();
    EXPECT_FALSE(perfect->canPlayerShoot());
    EXPECT_TRUE(protectedNow());
    EXPECT_TRUE(stage->outerCircle->canRotate) << "fast shoot leaves the ring alone";

    runUntil(start + kFastShootSeconds - 0.05);
    EXPECT_TRUE(perfect->isInPerfecMode);
    EXPECT_FALSE(perfect->canPlayerShoot());

    runUntil(start + kFastShootSeconds + 2 * dt);
    EXPECT_FALSE(perfect->isInPerfecMode);
    EXPECT_TRUE(perfect->canPlayerShoot());
    EXPECT_FALSE(protectedNow());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FreezeTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(PerfectTest, ResetDuringAFreezeEndsTheModeAtOnceAndTheLateFinishDoesNothing) {
    toPlay();
    useMode(PerfectType::FREEZE);
    for (double into : {0.1, 0.6}) {  // during the particle flight, then during the fill
        SCOPED_TRACE(into);
        // Reset leaves the ring stopped, so the second pass has to start it again.
        stage->outerCircle->continueRotation();
        const double start = shootUntilPerfect();
        runUntil(start + into);
        perfect->reset();
        EXPECT_FALSE(perfect->isInPerfecMode);
        EXPECT_FALSE(protectedNow());
        EXPECT_EQ(perfect->perfectTimer, 0.0f);
        EXPECT_FALSE(perfect->frozenParticleSystem->gameObject()->activeSelf());

        // Four seconds lie well past the 2.15 of a full freeze, so any finish still pending from
        // before the reset has had its chance to run.
        runUntil(start + 4.0);
        EXPECT_FALSE(perfect->isInPerfecMode);
        EXPECT_FALSE(stage->outerCircle->canRotate)
            << "the late finish must not turn the ring on again";
    }
}

TEST_F(PerfectTest, FreezeWithoutACurrentStageKeepsTheModeUntilReset) {
    toPlay();
    useMode(PerfectType::FREEZE);
    // No stage has this number, so the freeze finds nothing to act on. The local stage pointer
    // still refers to the first stage and shows that it was left alone.
    gm->currentStage = 99;
    // Starts the mode directly, without filling the meter first.
    perfect->willBeRemovedPerfectButtonActivator();
    EXPECT_TRUE(perfect->isInPerfecMode);
    // With no stage there is no freeze sequence to end the mode, so it outlasts the usual 2.15
    // seconds and only the reset ends it.
    runUntil(scene->clock().time() + 5.0);
    EXPECT_TRUE(perfect->isInPerfecMode);
    EXPECT_TRUE(protectedNow());
    EXPECT_TRUE(perfect->canPlayerShoot());
    EXPECT_TRUE(stage->outerCircle->canRotate) << "nothing in the scene changed";
    perfect->reset();
    EXPECT_FALSE(protectedNow());
}

// A real finish clears the timer and the shooting flag. Here the meter is only partly filled, and
// a stray call must not cost the player that progress.
TEST_F(PerfectTest, PerfectFinishedOutsideTheModeChangesNothing) {
    toPlay();
    perfect->ShootStarted();
    step(30);
    const float timer = perfect->perfectTimer;
    perfect->perfectFinished();
    EXPECT_TRUE(perfect->isShooting);
    EXPECT_EQ(perfect->perfectTimer, timer);
}

}  // namespace

/*
 * Checks shooting from the pointer press to the ball's return to the pool: firing rhythm, recoil,
 * animation and the meeting with the stage plane. The tests bring the game to play, drive the
 * pointer frame by frame through PlayerFixture, and read the results from the player's fields and
 * the pool's two lists. Tests that count balls over a longer time first move the stage away,
 * because a ball that reaches it leaves the active list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Store.h"
#include "player/Ball.h"
#include "player/CharacterOption.h"
#include "player/PerfectManager.h"
#include "player/PlayerFixture.h"

namespace {

// One ball as seen at the end of the frame it left in, before any later step moves it.
struct Fired {
    int frame;
    float clock;  // the shot clock at the end of the firing frame
    float z;
};

class Cadence : public PlayerFixture, public ::testing::WithParamInterface<float> {
  protected:
    // Holds the pointer until the shot clock passes `until`; records every ball that leaves.
    std::vector<Fired> hold(float until) {
        std::vector<Fired> fired;
        // Balls already in flight are skipped; only those added from here on are recorded.
        std::size_t seen = pool()->activeBallList.size();
        for (int f = 0; f < 10000; ++f) {
            if (f == 0)
                press();
            else
                step();
            const auto& active = pool()->activeBallList;
            // Reads new balls from the tail of the list, which holds only while no ball is taken
            // back during the hold. A removal would shift the list and hide a new ball behind the
            // old count.
            for (std::size_t i = seen; i < active.size(); ++i)
                fired.push_back({f, player()->_time, active[i]->gameObject()->position().z});
            seen = active.size();
            if (player()->_time >= until)
                break;
        }
        return fired;
    }
};

TEST_P(Cadence, HeldPointerFiresOneBallPerTenthWithLatenessMadeUpInDistance) {
    dt = GetParam();
    toPlay();
    moveStageAway();
    // 1.05 lies midway between the ball due at 1.0 and the one due at 1.1, so rounding of the
    // clock cannot change the count of 11.
    const std::vector<Fired> fired = hold(1.05f);

    ASSERT_EQ(fired.size(), 11u) << "balls due at 0.0, 0.1, ... 1.0 s";
    EXPECT_EQ(fired[0].frame, 0) << "the first ball leaves with the press";
    for (std::size_t k = 0; k < fired.size(); ++k) {
        const float due = 0.1f * static_cast<float>(k);
        // Leaves in the first frame whose clock reaches its time...
        EXPECT_GE(fired[k].clock, due - 1e-4f) << k;
        // The clock one frame earlier had not yet reached the due time. At 1/45 s the ball due at
        // 0.1 leaves at 5/45 = 0.111, as 4/45 = 0.089 is too early; being 0.011 s late, it must
        // start 15 x 0.011 = 0.17 further on.
        EXPECT_LT(fired[k].clock - dt, due + 1e-4f) << k;
        // ...and starts where it would be had it left on time.
        EXPECT_NEAR(fired[k].z, restZ() + 0.25f + 15.0f * (fired[k].clock - due), 2e-3f) << k;
    }
}

TEST_P(Cadence, TapsNeverFireMoreThanOneBallPerTenth) {
    dt = GetParam();
    toPlay();
    moveStageAway();
    tap();
    ASSERT_EQ(pool()->activeBallList.size(), 1u) << "a tap fires in its own frame";
    // Taps every frame for a second: the cool-down still allows one ball per 0.1 s.
    const double end = scene->clock().time() + 1.0;
    // The small margin keeps rounding in the summed clock from adding a frame.
    while (scene->clock().time() + 1e-9 < end)
        tap();
    const int balls = static_cast<int>(pool()->activeBallList.size());
    EXPECT_GE(balls, 10);
    // The ball of the first tap and at most ten in the second after it.
    EXPECT_LE(balls, 11);
}

// A tenth of a second is a whole number of frames at 1/30 and 1/60 s (3 and 6) but not at 1/45 and
// 1/144 s (4.5 and 14.4), so the last two make balls leave late.
INSTANTIATE_TEST_SUITE_P(FrameTimes, Cadence,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 45.0f, 1.0f / 60.0f,
                                           1.0f / 144.0f));

class Shooting : public PlayerFixture {};

TEST_F(Shooting, BallLeavesBelowAndAheadOfTheCharacter) {
    toPlay();
    press();
    ASSERT_EQ(pool()->activeBallList.size(), 1u);
    Ball* ball = pool()->activeBallList.front();
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_EQ(ball->GetBallType(), BallType::NORMAL);
    const eng::Vec3 p = ball->gameObject()->position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_NEAR(p.y, player()->gameObject()->position().y - 0.1f, 1e-5f);
    EXPECT_NEAR(p.z, restZ() + 0.25f, 1e-5f);
    EXPECT_TRUE(PerfectManager::instance->isShooting);
}

TEST_F(Shooting, PressInTheTopFifthFiresNothingButCountsAsPressing) {
    toPlay();
    // 0.8 x 1920 is 1536, so this press lies just one unit inside the top fifth.
    press(0.8f * 1920.0f + 1.0f);
    EXPECT_TRUE(pool()->activeBallList.empty());
    EXPECT_TRUE(player()->isPressing);
}

TEST_F(Shooting, LeavingPlayEndsThePressAndTheNextBallStartsAFreshOne) {
    toPlay();
    moveStageAway();
    press();
    step(3);
    GameManager* gm = game.gameManager;
    // The pointer stays down and no release is sent, so the change of state alone has to end the
    // press.
    gm->gameState = GameState::MENU;
    step(10);
    EXPECT_EQ(pool()->activeBallList.size(), 1u) << "no ball outside play";
    EXPECT_FLOAT_EQ(player()->lastPerfectShootTime, 0.0f);
    gm->gameState = GameState::INGAME;
    // The cool-down left from before resumes; then the next ball is the first of a new press.
    for (int i = 0; i < 20 && pool()->activeBallList.size() < 2; ++i)
        step();
    ASSERT_EQ(pool()->activeBallList.size(), 2u);
    EXPECT_FLOAT_EQ(player()->_time, 0.0f) << "the clock restarts";
    EXPECT_NEAR(pool()->activeBallList.back()->gameObject()->position().z, restZ() + 0.25f, 1e-5f)
        << "no lateness for the first ball of a press";
}

TEST_F(Shooting, ReleaseEndsThePressAndPlaysIdle) {
    toPlay();
    press();
    CharacterOption* option = player()->selectedCharacter();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->animState, CharacterAnimState::fire);
    release();
    EXPECT_FALSE(player()->isPressing);
    // Ready for the next press, whose first ball starts the shot clock again.
    EXPECT_TRUE(player()->isFirstTimeShoot);
    EXPECT_FALSE(PerfectManager::instance->isShooting);
    EXPECT_EQ(option->animState, CharacterAnimState::idle);
}

TEST_F(Shooting, RecoilRepeatsWhileShootingAndSettlesAfterRelease) {
    toPlay();
    moveStageAway();
    const float rest = player()->playerLastZ;
    press();
    float lowest = rest;
    // Looks at every frame, as the kick is brief and a single reading could fall between two of
    // them.
    for (int i = 0; i < 40; ++i) {
        step();
        lowest = std::min(lowest, player()->gameObject()->position().z);
    }
    EXPECT_LT(lowest, rest - 0.05f) << "the character kicks back while firing";
    // The bound holds over all the repeats, so kicks must not add up and walk the character
    // backwards.
    EXPECT_GE(lowest, rest - 0.09f - 1e-4f);
    release();
    runUntil(scene->clock().time() + 0.2);
    EXPECT_NEAR(player()->gameObject()->position().z, rest, 1e-5f);
}

TEST_F(Shooting, AutomaticBurstFiresTenSmallColouredBallsOverASecond) {
    toPlay();
    moveStageAway();
    game.gameManager->gameState = GameState::MENU;  // the burst ignores the state
    // Cleared beforehand, so that finding it true at the end shows the burst set it.
    player()->isFirstTimeShoot = false;
    player()->doAutomaticalShooting(1.0f);
    // Half a second longer than the burst, so that an eleventh ball would show.
    runUntil(scene->clock().time() + 1.5);
    ASSERT_EQ(pool()->activeBallList.size(), 10u);
    for (Ball* b : pool()->activeBallList)
        EXPECT_EQ(b->gameObject()->localScale(), eng::Vec3(0.1f));
    EXPECT_TRUE(player()->isFirstTimeShoot);
}

TEST_F(Shooting, AnimationsGoToTheStoredCharacterOnly) {
    // Stored before toPlay(), as in the other tests that choose a character.
    eng::Store::shared().setInt("lastSelectedCharacterID", 3);
    toPlay();
    CharacterOption* chosen = player()->gameObject()->child(3)->getComponent<CharacterOption>();
    CharacterOption* other = player()->gameObject()->child(0)->getComponent<CharacterOption>();
    player()->playFireAnim();
    EXPECT_EQ(chosen->animState, CharacterAnimState::fire);
    EXPECT_NE(other->animState, CharacterAnimState::fire);
    // A second fire request holds the pose; the next request lets it play again.
    player()->playFireAnim();
    EXPECT_FLOAT_EQ(chosen->animator->speed, 0.0f);
    player()->playFlyAnim();
    // The pose was held by stopping the animator. Without its speed restored, the fly state would
    // be entered but stand still.
    EXPECT_FLOAT_EQ(chosen->animator->speed, 1.0f);
    EXPECT_EQ(chosen->animState, CharacterAnimState::fly);
    EXPECT_EQ(chosen->animator->state(), "fly");
}

TEST_F(Shooting, CharacterChangedShowsOnlyThatModel) {
    toPlay();
    player()->characterChanged(5);
    for (int i = 0; i < player()->gameObject()->childCount(); ++i)
        EXPECT_EQ(player()->gameObject()->child(i)->activeSelf(), i == 5) << i;
}

// A ball fired 0.25 in front of the rest point meets a stage d further on after d / 15 s,
// in the first frame whose step crosses the plane, and hands over the part of that frame
// before the crossing.
class Flight : public PlayerFixture, public ::testing::WithParamInterface<float> {};

TEST_P(Flight, BallReachesTheStagePlaneAndGoesBackToThePool) {
    dt = GetParam();
    toPlay();
    tap();
    ASSERT_EQ(pool()->activeBallList.size(), 1u);
    Ball* ball = pool()->activeBallList.front();
    const std::size_t idleBefore = pool()->inactiveBallList.size();
    const float start = ball->gameObject()->position().z;
    // The plane and the start are read before the first step, so d is the whole way the ball has
    // to go.
    const float plane = stagePlaneZ();
    const float d = plane - start;
    ASSERT_GT(d, 0.0f);
    int frames = 0;
    while (!pool()->activeBallList.empty() && frames < 1000) {
        step();
        ++frames;
    }
    // The first frame whose step reaches the plane.
    const int expected = static_cast<int>(std::ceil(d / (15.0f * dt) - 1e-4f));
    // With d = 5.2 at 1/30 s a step is 0.5, and 10.4 steps round up to 11 frames. The 1e-4 keeps
    // an exact multiple from being rounded up by one.
    EXPECT_EQ(frames, expected);
    // Time from the start of the last frame to the crossing: for the same 5.2 that is 5.2 / 15 -
    // 10 / 30 = 0.013 s.
    EXPECT_NEAR(ball->lastContactTime, d / 15.0f - static_cast<float>(frames - 1) * dt, 1e-4f);
    EXPECT_GE(ball->lastContactTime, -1e-5f);
    EXPECT_LT(ball->lastContactTime, dt + 1e-5f);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_EQ(pool()->inactiveBallList.size(), idleBefore + 1);
    // The ball is not pulled back to the plane: 11 steps of 0.5 leave it at 5.5, which is 0.3 past
    // a plane 5.2 away.
    EXPECT_NEAR(ball->gameObject()->position().z, start + 15.0f * dt * static_cast<float>(frames),
                1e-3f)
        << "the ball ends the step where the whole step takes it";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Flight,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 45.0f, 1.0f / 60.0f,
                                           1.0f / 144.0f));

TEST_F(Shooting, BallPlacedPastThePlaneIsResolvedInItsFirstStep) {
    toPlay();
    // Taken straight from the pool instead of fired, so that the test can choose where it starts.
    Ball* ball = pool()->getABall();
    ball->gameObject()->setPosition({0.0f, 1.0f, stagePlaneZ() + 0.3f});
    ball->gameObject()->setActive(true);
    step();
    // At 15 per second, 0.3 past the plane means it was crossed 0.02 s before this step began,
    // hence a negative time.
    EXPECT_LT(ball->lastContactTime, 0.0f);
    EXPECT_TRUE(pool()->activeBallList.empty());
}

TEST_F(Shooting, WithoutACurrentStageBallsHangStill) {
    toPlay();
    tap();
    Ball* ball = pool()->activeBallList.front();
    const eng::Vec3 before = ball->gameObject()->position();
    // No stage has this number, so the ball has no plane to be measured against. It must neither
    // move nor be taken back.
    game.gameManager->currentStage = 99;
    step(30);
    EXPECT_EQ(ball->gameObject()->position(), before);
    EXPECT_EQ(pool()->activeBallList.size(), 1u);
}

}  // namespace

/*
 * Flies the character over to the next stage and through the end-of-level flight, and checks path,
 * duration, camera and final state. A test brings the game to play, starts a flight by a direct
 * call, then steps frames until isMovingOverCyclinder drops. The timed flights run at three frame
 * times, so their tolerances are given in frames rather than as fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ParticleSystem.h"
#include "player/Ball.h"
#include "player/CharacterOption.h"
#include "player/PlayerFixture.h"

namespace {

class FlyOver : public PlayerFixture, public ::testing::WithParamInterface<float> {};

TEST_P(FlyOver, CoversOneStageSpacingAtTenUnitsPerSecondWithTheCamera) {
    dt = GetParam();
    toPlay();
    tap();  // a ball in flight is taken back by the move
    GameManager* gm = game.gameManager;
    // Set away from play first, so that the INNER_CIRCLE_FANNING seen at the end must come from
    // the flight.
    gm->gameState = GameState::MENU;
    gm->currentStage = 1;
    const eng::Vec3 start = player()->gameObject()->position();
    player()->moveForward();
    EXPECT_TRUE(pool()->activeBallList.empty());
    EXPECT_EQ(player()->selectedCharacter()->animState, CharacterAnimState::fly);

    int frames = 0;
    // The frame cap ends the loop if the flight never finishes; the frame count below then fails.
    while (player()->isMovingOverCyclinder && frames < 10000) {
        step();
        ++frames;
        EXPECT_NEAR(player()->cameraContainer->position().z, player()->gameObject()->position().z,
                    1e-4f)
            << "the camera rig keeps level with the character";
    }
    const float spacing = gm->spaceBetweenStages;
    // Rounded up, as the flight ends in the first frame that covers the spacing. A spacing of 5 at
    // 1/60 s takes 30 frames; the 1e-3 keeps a quotient of 30.00001 from becoming 31.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(spacing / (10.0f * dt) - 1e-3f)));
    const eng::Vec3 end = player()->gameObject()->position();
    EXPECT_GE(end.z, start.z + spacing - 1e-4f);
    // The last step is not cut short, so the character may overshoot by less than one frame's
    // travel.
    EXPECT_LT(end.z, start.z + spacing + 10.0f * dt);
    EXPECT_FLOAT_EQ(end.y, start.y);
    EXPECT_FLOAT_EQ(player()->playerLastZ, end.z);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the next stage opens";
    EXPECT_EQ(player()->selectedCharacter()->animState, CharacterAnimState::idle);
}

TEST_P(FlyOver, EndOfLevelFlightWaitsThenRisesAndLandsBackAtBase) {
    dt = GetParam();
    toPlay();
    GameManager* gm = game.gameManager;
    gm->gameState = GameState::MENU;
    const double t0 = scene->clock().time();
    const eng::Vec3 start = player()->gameObject()->position();
    const float cameraZ = player()->cameraContainer->position().z;
    player()->moveVeryForward();

    runUntil(t0 + 0.4 - 0.05);
    EXPECT_EQ(player()->particleSystem->playCount(), 0);
    runUntil(t0 + 0.4 + 0.01 + dt);
    EXPECT_EQ(player()->particleSystem->playCount(), 1) << "confetti at 0.4 s";
    EXPECT_TRUE(player()->particleSystem->gameObject()->activeSelf());
    runUntil(t0 + 0.6 - 0.05);
    EXPECT_EQ(player()->gameObject()->position(), start) << "standing until 0.6 s";

    // 1.6 s to rise 3.2; z runs on at 6.5 per second for that time.
    float highest = start.y;
    float farthest = start.z;
    // The time condition keeps the loop going through the wait before take-off, even if the moving
    // flag is not up yet.
    while (player()->isMovingOverCyclinder || scene->clock().time() < t0 + 0.6 + dt) {
        step();
        highest = std::max(highest, player()->gameObject()->position().y);
        farthest = std::max(farthest, player()->gameObject()->position().z);
        if (player()->isMovingOverCyclinder) {
            EXPECT_FLOAT_EQ(player()->cameraContainer->position().z, cameraZ)
                << "the camera stays behind during the flight";
        }
        ASSERT_LT(scene->clock().time(), t0 + 5.0);
    }
    const double landed = scene->clock().time();
    EXPECT_NEAR(landed - t0, 0.6 + 1.6, 2.0 * dt + 1e-3);
    // The landing frame puts it back at base, so the top seen is one frame short.
    EXPECT_NEAR(highest, start.y + 3.2f, 2.0f * dt + 1e-3f);
    // 6.5 per second for 1.6 s gives the 10.4.
    EXPECT_NEAR(farthest, start.z + 10.4f, 6.5f * 2.0f * dt + 1e-3f);
    EXPECT_EQ(player()->gameObject()->position(), player()->basePositionOfPlayer);
    EXPECT_FLOAT_EQ(player()->cameraContainer->position().z, player()->basePositionOfPlayer.z);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FlyOver,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(PlayerFixture, FlyOverOnAZeroSpacingEndsInItsFirstFrame) {
    toPlay();
    game.gameManager->gameState = GameState::MENU;
    // Must be set before moveForward() for the flight to have no distance to cover.
    game.gameManager->spaceBetweenStages = 0.0f;
    player()->moveForward();
    step();
    EXPECT_FALSE(player()->isMovingOverCyclinder);
}

TEST_F(PlayerFixture, NoShootingDuringAFlyOverAndTheCoolDownWaits) {
    toPlay();
    press();
    release();
    // Read after a real shot, so that there is a cool-down to hold.
    const float coolDown = player()->remainingTimeForShoot;
    // Back in play, so the state cannot be what stops the shot; only the flight can. Since
    // moveForward() also takes back the first ball, the empty list below means that none was
    // fired.
    game.gameManager->gameState = GameState::INGAME;
    player()->moveForward();
    frame([](eng::Input& in) { in.pointerDown(kX, kY); });
    step(5);
    EXPECT_TRUE(pool()->activeBallList.empty());
    EXPECT_FLOAT_EQ(player()->remainingTimeForShoot, coolDown);
    EXPECT_FALSE(player()->isPressing);
}

}  // namespace

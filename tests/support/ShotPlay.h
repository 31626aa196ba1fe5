#pragma once

#include <functional>
#include <vector>

#include "support/GameFixture.h"

class Blocks;
class BlockController;
class GameManager;
class PBall;

// The whole game played with the finger, as a player would: real balls fired from the
// character through the input, meeting the real rings. It can empty the obstacle ring (a stage
// that is cleared by holding fire) or leave one obstacle turning at a steady speed and time a
// shot into it (a failure on purpose). The host stand-in grants every rewarded video.
class ShotPlay : public GameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `level`, waits for the intro and touches the start area: play is on.
    void toInPlay(int level = 1);
    // Plays the first normal level that has `stages` stages.
    void toInPlayWithStages(std::size_t stages);
    // One frame with the finger on the shooting area (true) or lifted.
    void frame(bool hold);
    // One frame with the finger down, which must fire a ball; the finger lifts next frame.
    void tap();
    // Frames with the finger lifted until `done` or `limit` seconds; false on the limit.
    bool waitFor(const std::function<bool()>& done, double limit = 10.0);

    BlockController* stage() const;
    Blocks* obstacles() const;
    // No open obstacle left on the current stage: every ball gets through.
    void clearObstacles();
    // Only the first obstacle slot is open, and the ring turns steadily at `degreesPerSecond`
    // in its own direction.
    void oneObstacleTurning(float degreesPerSecond);
    // Where the open obstacle will stand, in [0, 360), when a ball fired in the coming frame
    // reaches the stage.
    float obstacleAngleAtContact() const;
    // Taps once, timed so that the ball meets the open obstacle, and waits for the failure.
    void failOnPurpose();
    // Taps once, timed so that the ball passes the open obstacle far from it, and waits for
    // the hit.
    void hitOnce();
    // Holds fire until the current stage is cleared (its obstacles emptied first); the stage
    // must be in play.
    void clearStage();
    // The obstacle ring's world angle about the road, in degrees.
    float obstacleRingAngle() const;
    void click(const char* buttonName);
    // The echo balls in flight now.
    std::vector<PBall*> echoesInFlight() const;

    GameManager* gm = nullptr;
};

// Degrees turned from `from` to `to` by the shorter way, in (-180, 180].
float turnBetween(float from, float to);

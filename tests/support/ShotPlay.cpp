/*
 * Plays the game with a simulated finger, so that tests can fail, hit or clear a stage on purpose.
 * toInPlay brings a level to the point where shots count, and every later step goes through frame,
 * which sets the pointer and advances the scene once. Timed shots leave one obstacle turning,
 * predict where it will be when a ball arrives, and tap when that angle suits. The aimed shots
 * therefore need oneObstacleTurning to be called first.
 */
#include "support/ShotPlay.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/Math.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "host/HostPlatform.h"
#include "levels/LevelRecords.h"
#include "player/BallPool.h"
#include "player/PBallPool.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"

namespace {
// A finger low on the screen, well inside the shooting area.
constexpr float kFingerX = 540.0f;
constexpr float kFingerY = 600.0f;
// How near the line of fire a timed shot aims the obstacle, and how far a safe shot keeps it.
constexpr float kOnTheLine = 2.0f;
constexpr float kFarFromTheLine = 90.0f;
// A ball reaches the stage about 0.27 s after it leaves; this is ample.
constexpr double kFlightLimit = 1.0;

// Folds an angle from 0 to 360 into its distance from zero either way round: 350 gives 10, and 120
// stays 120.
float distanceFromTheLine(float angle) {
    return std::min(angle, 360.0f - angle);
}
}  // namespace

float turnBetween(float from, float to) {
    return eng::signedDegrees(to - from);
}

void ShotPlay::SetUp() {
    GameFixture::SetUp();
    HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
}

void ShotPlay::TearDown() {
    // The scene is torn down before the simulated host is replaced.
    GameFixture::TearDown();
    HostPlatform::install(HostPlatform::make(eng::HostMode::none));
}

void ShotPlay::toInPlay(int level) {
    // The level is stored before the build, so that the scene starts on it.
    eng::Store::shared().setInt("LEVEL", level);
    build();
    gm = game.gameManager;
    runUntil(kReady);
    ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    touchStartArea();
    ASSERT_EQ(gm->gameState, GameState::INGAME);
    // The character's shot clock starts with play: a tap in its first 0.1 s fires nothing.
    runFor(0.2);
}

void ShotPlay::toInPlayWithStages(std::size_t stages) {
    for (int level = 1; level <= 100; ++level) {
        toInPlay(level);
        // A failed ASSERT inside toInPlay leaves only that function, so the failure has to be
        // passed on by hand.
        if (::testing::Test::HasFatalFailure())
            return;
        if (!gm->isInBonusMode() && !gm->isInMapMode() &&
            gm->currentLevelInfo->stages.size() == stages)
            return;
        scene.reset();
    }
    FAIL() << "no level of " << stages << " stages";
}

void ShotPlay::tap() {
    // The tap holds the pointer for one frame, and the list must grow by exactly one ball in that
    // frame. A frame without the pointer has to follow before the next tap counts as a new press;
    // waitFor supplies it.
    const std::size_t flying = BallPool::instance->activeBallList.size();
    frame(true);
    ASSERT_EQ(BallPool::instance->activeBallList.size(), flying + 1) << "the tap fired no ball";
}

void ShotPlay::frame(bool hold) {
    eng::Input& input = scene->input();
    input.beginFrame();
    if (hold)
        input.pointerDown(kFingerX, kFingerY);
    else
        input.pointerUp();
    scene->step(dt);
}

// The condition is tested before each frame, so one that already holds costs no time. The finger
// stays up throughout, and the limit is in game seconds.
bool ShotPlay::waitFor(const std::function<bool()>& done, double limit) {
    const double end = scene->clock().time() + limit;
    while (!done()) {
        if (scene->clock().time() >= end)
            return false;
        frame(false);
    }
    return true;
}

BlockController* ShotPlay::stage() const {
    return gm->getCurrentBlockController();
}

Blocks* ShotPlay::obstacles() const {
    BlockController* bc = stage();
    return bc ? bc->outerCircle : nullptr;
}

void ShotPlay::clearObstacles() {
    for (eng::GameObject* slot : obstacles()->gameObject()->children())
        slot->setActive(false);
}

void ShotPlay::oneObstacleTurning(float degreesPerSecond) {
    Blocks* ring = obstacles();
    clearObstacles();
    ring->gameObject()->child(0)->setActive(true);
    // Turning starts from the ring's present angle, so the ring does not jump.
    ring->StartRotation(degreesPerSecond, MovementType::FULL_ROTATE_WITHOUT_STOP,
                        ring->gameObject()->localEulerAngles().z);
}

float ShotPlay::obstacleAngleAtContact() const {
    const Blocks* ring = obstacles();
    const eng::GameObject* slot = ring->gameObject()->child(0);
    // The ball leaves in the coming frame, after that frame's balls have moved, and the ring
    // turns at the end of it; from then the ball covers the way to the stage's plane.
    const float from = game.player->getPlayerExactPos() + Player::kBallStartAhead;
    const float plane = stage()->explosionPosition->position().z;
    const float seconds = dt + (plane - from) / Player::kBallSpeed;
    // Adding two full turns keeps the sum positive for a ring turning backwards: 10 degrees at -90
    // per second for 0.3 s is -17, then 703, which leaves 343.
    return std::fmod(slot->eulerAngles().z + ring->speed * seconds + 720.0f, 360.0f);
}

void ShotPlay::failOnPurpose() {
    const int before = gm->gameOvers;
    // A shot may still miss, so up to three are tried; the loop ends as soon as one costs the
    // attempt.
    for (int attempt = 0; attempt < 3 && gm->gameOvers == before; ++attempt) {
        ASSERT_TRUE(waitFor([&] {
            return distanceFromTheLine(obstacleAngleAtContact()) <= kOnTheLine;
        })) << "the obstacle never came round";
        ASSERT_NO_FATAL_FAILURE(tap());
        waitFor([&] { return gm->gameOvers != before; }, kFlightLimit);
    }
    ASSERT_EQ(gm->gameOvers, before + 1) << "a ball aimed at the obstacle did not end the attempt";
    ASSERT_EQ(gm->gameState, GameState::MENU);
}

void ShotPlay::hitOnce() {
    // The life is noted before the shot, so any drop within the flight limit shows the ball
    // landed.
    const int life = stage()->innerCircle->remainingLife;
    ASSERT_TRUE(
        waitFor([&] { return distanceFromTheLine(obstacleAngleAtContact()) >= kFarFromTheLine; }));
    ASSERT_NO_FATAL_FAILURE(tap());
    ASSERT_TRUE(waitFor([&] { return stage()->innerCircle->remainingLife < life; }, kFlightLimit))
        << "the ball broke no part";
    ASSERT_EQ(gm->gameState, GameState::INGAME);
}

void ShotPlay::clearStage() {
    ASSERT_EQ(gm->gameState, GameState::INGAME);
    clearObstacles();
    const int cleared = gm->stagesCompleted;
    // Without a time limit, a stage that cannot be cleared would keep this loop running for ever.
    const double end = scene->clock().time() + 10.0;
    while (gm->stagesCompleted == cleared && scene->clock().time() < end)
        frame(true);
    ASSERT_EQ(gm->stagesCompleted, cleared + 1) << "the stage was not cleared";
    // Lifts the finger, so the held fire does not run on into the next step.
    frame(false);
}

float ShotPlay::obstacleRingAngle() const {
    return obstacles()->gameObject()->eulerAngles().z;
}

void ShotPlay::click(const char* buttonName) {
    eng::GameObject* o = scene->find(buttonName);
    ASSERT_NE(o, nullptr) << buttonName;
    ASSERT_TRUE(o->getComponent<eng::Button>()->click()) << buttonName;
}

// The caller gets a copy of the list, which does not change as balls come and go; the balls it
// points to still belong to the game.
std::vector<PBall*> ShotPlay::echoesInFlight() const {
    return PBallPool::instance->activeBallList;
}

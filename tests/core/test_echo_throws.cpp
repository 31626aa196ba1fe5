// The echo balls thrown from the stage, read from where they go: after a hit one goes on down
// the road from just beyond the point of contact; after a failure one bounces back towards the
// character, pushed sideways by a random amount, and no forward echo is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "player/PBall.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "support/ShotPlay.h"

namespace {

// The throw of an echo ball as its positions show it.
struct Throw {
    eng::Vec3 start{0.0f};
    // The push it was given (force units: velocity x mass / physics step), read from its path
    // over its first fifth of a second in the air.
    eng::Vec3 push{0.0f};
    // Its distance along the road after half a second, from the start.
    float alongAfterHalfASecond = 0.0f;
};

class EchoThrows : public ShotPlay {
  protected:
    eng::PhysicsWorld* world() const {
        return scene->find("PhysicsWorld")->getComponent<eng::PhysicsWorld>();
    }

    // Follows the echo ball `b`, thrown in the frame just run.
    Throw follow(PBall* b) {
        Throw out;
        out.start = b->gameObject()->position();
        eng::PhysicsWorld* w = world();
        const int firstStep = w->stepCount();
        while (w->stepCount() - firstStep < 10)
            frame(false);
        const int n = w->stepCount() - firstStep;
        const eng::Vec3 p = b->gameObject()->position();
        const float h = eng::PhysicsWorld::kFixedStep;
        const float nh = static_cast<float>(n) * h;
        const float mass = b->_rigidbody->mass;
        const float g = 9.81f;
        // Each step gravity is taken off the velocity before the ball moves by it.
        const float fall = g * h * h * static_cast<float>(n * (n + 1)) / 2.0f;
        const eng::Vec3 v0{(p.x - out.start.x) / nh, (p.y - out.start.y + fall) / nh,
                           (p.z - out.start.z) / nh};
        out.push = v0 * mass / h;
        while (w->stepCount() - firstStep < 25)
            frame(false);
        out.alongAfterHalfASecond = b->gameObject()->position().z - out.start.z;
        return out;
    }

    float ballHeight() const {
        return game.player->gameObject()->position().y - Player::kBallBelowCharacter;
    }
    float contactPlane() const { return stage()->explosionPosition->position().z; }
};

// Drag and the frame steps blur the reading by a percent or two.
constexpr float kPushSlack = 5.0f;

TEST_F(EchoThrows, AHitThrowsAnEchoOnDownTheRoadFromJustBeyondTheContact) {
    toInPlay(1);
    oneObstacleTurning(90.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        const PBall* last = echoesInFlight().empty() ? nullptr : echoesInFlight().back();
        ASSERT_NO_FATAL_FAILURE(hitOnce());
        ASSERT_NE(echoesInFlight().back(), last) << "the hit threw an echo";
        const float plane = contactPlane();
        const Throw t = follow(echoesInFlight().back());
        // The ball is seen in the frame before it would cross the plane, up to one frame's
        // flight short of it; the echo starts a quarter unit beyond the ball.
        EXPECT_GE(t.start.z, plane + 0.25f - Player::kBallSpeed * dt - 1e-3f);
        EXPECT_LT(t.start.z, plane + 0.25f);
        EXPECT_NEAR(t.start.x, 0.0f, 1e-4f);
        EXPECT_NEAR(t.start.y, ballHeight(), 1e-3f);
        EXPECT_NEAR(t.push.x, 0.0f, 0.5f) << "straight down the road";
        EXPECT_NEAR(t.push.y, 20.0f, kPushSlack);
        EXPECT_NEAR(t.push.z, 400.0f, 400.0f * 0.03f);
        EXPECT_GT(t.alongAfterHalfASecond, 0.7f) << "away from the character";
    }
}

TEST_F(EchoThrows, AFailureThrowsOneEchoBackWithARandomSidewaysPush) {
    std::vector<float> sideways;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::Random::seed(seed);
        toInPlay(1);
        oneObstacleTurning(90.0f);
        const std::size_t before = echoesInFlight().size();
        ASSERT_NO_FATAL_FAILURE(failOnPurpose());
        ASSERT_EQ(echoesInFlight().size(), before + 1) << "the failure's echo and no other";
        const float plane = contactPlane();
        const float character = game.player->gameObject()->position().z;
        const Throw t = follow(echoesInFlight().back());
        // From the failing ball itself, just short of the plane.
        EXPECT_GE(t.start.z, plane - Player::kBallSpeed * dt - 1e-3f);
        EXPECT_LT(t.start.z, plane);
        EXPECT_NEAR(t.start.x, 0.0f, 1e-4f);
        EXPECT_NEAR(t.start.y, ballHeight(), 1e-3f);

        EXPECT_NEAR(t.push.z, -200.0f, 200.0f * 0.03f) << "back towards the character";
        EXPECT_LT(t.alongAfterHalfASecond, -0.35f);
        EXPECT_LT(character, t.start.z);
        EXPECT_NEAR(t.push.y, 20.0f, kPushSlack);
        EXPECT_GE(t.push.x, -100.0f - kPushSlack);
        EXPECT_LE(t.push.x, 99.0f + kPushSlack);
        sideways.push_back(t.push.x);
        scene.reset();
    }
    // A fresh push each time, to either side, spread over the range.
    ASSERT_EQ(sideways.size(), 8u);
    std::set<long> distinct;
    for (float x : sideways)
        distinct.insert(std::lround(x));
    EXPECT_GE(distinct.size(), 6u) << "a push drawn afresh at every failure";
    std::sort(sideways.begin(), sideways.end());
    EXPECT_LT(sideways.front(), -20.0f);
    EXPECT_GT(sideways.back(), 20.0f);
    EXPECT_GT(sideways.back() - sideways.front(), 80.0f);
}

}  // namespace

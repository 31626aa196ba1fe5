#include <gtest/gtest.h>

#include <memory>

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "player/PBall.h"
#include "player/PBallPool.h"
#include "scene/PlayerBuilder.h"

namespace {

// A scene holding only the physics world and the bouncing-ball pool.
class PoolScene : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Random::seed(7);
        scene = std::make_unique<eng::Scene>();
        world = scene->createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
        pool = scene->createObject("PBallPool")->addComponent<PBallPool>();
        for (int kind = 0; kind < kCharFireTypeCount; ++kind)
            pool->ballPrefabs.push_back(
                player_builder::makeBouncingBallTemplate(static_cast<CharFireTypeEnum>(kind)));
        pool->ballPrefab = pool->ballPrefabs.front();
        pool->ChangeSelectedSkin(0);
    }
    void runFor(double seconds) {
        const double end = scene->clock().time() + seconds;
        while (scene->clock().time() + 1e-9 < end)
            scene->step(dt);
    }
    bool inFlight(PBall* b) const {
        return std::find(pool->activeBallList.begin(), pool->activeBallList.end(), b) !=
               pool->activeBallList.end();
    }

    float dt = 1.0f / 60.0f;
    std::unique_ptr<eng::Scene> scene;
    eng::PhysicsWorld* world = nullptr;
    PBallPool* pool = nullptr;
};

class BouncingBalls : public PoolScene, public ::testing::WithParamInterface<float> {};

TEST_P(BouncingBalls, PhysicsRunsFixedStepsWhateverTheFrameTime) {
    dt = GetParam();
    runFor(1.0);
    EXPECT_NEAR(world->stepCount(), 50, 1);
}

TEST_P(BouncingBalls, EchoBallFallsHopsAlongTheRoadAndIsTakenBack) {
    dt = GetParam();
    PBall* b = pool->getABall();
    ASSERT_TRUE(b->gameObject()->activeSelf());
    const eng::Vec3 start{0.0f, 1.0f, 20.0f};
    b->GiveForce(start, {0.0f, 20.0f, 400.0f}, 3.5f);
    // A force over one 0.02 s step on a unit mass.
    EXPECT_NEAR(b->_rigidbody->velocity().y, 0.4f, 1e-4f);
    EXPECT_NEAR(b->_rigidbody->velocity().z, 8.0f, 1e-4f);

    float lowest = start.y;
    double t = 0.0;
    int hops = 0;
    while (inFlight(b) && t < 5.0) {
        const int before = b->bounceCount;
        scene->step(dt);
        t += dt;
        if (b->bounceCount > before) {
            ++hops;
            EXPECT_GE(b->gameObject()->position().y, 0.25f) << "lifted above the bounce height";
        }
        if (inFlight(b))
            lowest = std::min(lowest, b->gameObject()->position().y);
    }
    EXPECT_FALSE(inFlight(b));
    EXPECT_LE(t, 3.5 + 2.0 * dt) << "gone by the end of its lifetime";
    EXPECT_GE(hops, 1) << "it lands on the road and hops";
    EXPECT_LT(lowest, 0.26f) << "gravity pulls it down to the road";
    EXPECT_GT(b->gameObject()->position().z, start.z + 1.0f) << "thrown along the road";
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->_rigidbody->velocity(), eng::Vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BouncingBalls,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

class Bounce : public PoolScene {};

TEST_F(Bounce, ThirdHopSwervesSidewaysAndTheSixthLandingTakesItBack) {
    PBall* b = pool->getABall();
    b->GiveForce({0.0f, 0.2f, 0.0f}, eng::Vec3(0.0f), 100.0f);
    // Land it by hand five times at the road's centre line.
    for (int i = 1; i <= 5; ++i) {
        b->gameObject()->setPosition({0.0f, 0.2f, 0.0f});
        b->_rigidbody->setVelocity(eng::Vec3(0.0f));
        scene->step(dt);
        ASSERT_EQ(b->bounceCount, i);
        const float vx = b->_rigidbody->velocity().x;
        if (i == 3) {
            EXPECT_GE(std::abs(vx), 0.75f - 0.05f);
            EXPECT_LE(std::abs(vx), 1.25f + 0.05f);
            EXPECT_FLOAT_EQ(std::abs(b->bounceForce.x), std::abs(vx));
        } else {
            EXPECT_FLOAT_EQ(vx, 0.0f);
        }
    }
    b->gameObject()->setPosition({0.0f, 0.2f, 0.0f});
    b->_rigidbody->setVelocity(eng::Vec3(0.0f));
    scene->step(dt);
    EXPECT_FALSE(inFlight(b)) << "taken back at the sixth landing";
}

struct EdgeCase {
    float x;
    bool bounces;
};

class RoadEdge : public PoolScene, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RoadEdge, LandingOffTheRoadIsTakenBackASecondLater) {
    PBall* b = pool->getABall();
    b->GiveForce({0.0f, 0.2f, 0.0f}, eng::Vec3(0.0f), 100.0f);
    b->_rigidbody->useGravity = false;
    b->gameObject()->setPosition({GetParam().x, 0.2f, 0.0f});
    scene->step(dt);
    EXPECT_EQ(b->bounceCount, GetParam().bounces ? 1 : 0);
    EXPECT_EQ(b->willKill, !GetParam().bounces);
    if (!GetParam().bounces) {
        runFor(0.9);
        EXPECT_TRUE(inFlight(b));
        runFor(0.2);
        EXPECT_FALSE(inFlight(b));
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, RoadEdge,
                         ::testing::Values(EdgeCase{0.12f, true}, EdgeCase{-0.12f, true},
                                           EdgeCase{0.13f, false}, EdgeCase{-0.13f, false}));

TEST_F(Bounce, PoolGrowsBeyond36AndKeepsTheExtraBall) {
    for (int i = 0; i < 37; ++i)
        pool->getABall()->GiveForce({0.0f, 5.0f, 0.0f}, eng::Vec3(0.0f), 10.0f);
    EXPECT_EQ(pool->activeBallList.size(), 37u);
    EXPECT_TRUE(pool->activeBallList.back()->gameObject()->activeSelf());
    pool->deActiveAllBalls();
    EXPECT_EQ(pool->inactiveBallList.size(), 37u);
}

TEST_F(Bounce, ReusedBallStartsAfreshAndAnOldLifetimeDoesNotCutItShort) {
    PBall* b = pool->getABall();
    b->GiveForce({0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 400.0f}, 1.0f);
    scene->step(dt);
    ASSERT_EQ(b->bounceCount, 1);
    pool->deActiveAllBalls();
    // Hand out every idle ball so that b comes round again.
    PBall* again = nullptr;
    while (again != b)
        again = pool->getABall();
    EXPECT_EQ(b->bounceCount, 0);
    EXPECT_EQ(b->_rigidbody->velocity(), eng::Vec3(0.0f));
    b->GiveForce({0.0f, 5.0f, 0.0f}, eng::Vec3(0.0f), 3.0f);
    runFor(1.5);
    EXPECT_TRUE(inFlight(b)) << "the first throw's 1 s lifetime was dropped";
}

TEST_F(Bounce, KindChangeRebuildsThePool) {
    PBall* old = pool->getABall();
    eng::GameObject* oldObject = old->gameObject();
    pool->ChangeSelectedSkin(static_cast<int>(CharFireTypeEnum::ROCKET));
    EXPECT_TRUE(oldObject->isDestroyed());
    ASSERT_EQ(pool->inactiveBallList.size(), 36u);
    EXPECT_EQ(pool->inactiveBallList.front()->gameObject()->name(), "pball_rocket");
    EXPECT_THROW(pool->ChangeSelectedSkin(7), std::out_of_range);
    EXPECT_EQ(pool->inactiveBallList.size(), 36u);
}

}  // namespace

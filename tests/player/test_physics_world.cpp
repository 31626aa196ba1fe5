#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

class PhysicsWorldTest : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        scene = std::make_unique<eng::Scene>();
        world = scene->createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
        ball = scene->createObject("ball");
        ball->setPosition({0.0f, 10.0f, 0.0f});
        body = ball->addComponent<eng::RigidBody>();
    }
    void runFor(double seconds) {
        const double end = scene->clock().time() + seconds;
        while (scene->clock().time() + 1e-9 < end)
            scene->step(GetParam());
    }

    std::unique_ptr<eng::Scene> scene;
    eng::PhysicsWorld* world = nullptr;
    eng::GameObject* ball = nullptr;
    eng::RigidBody* body = nullptr;
};

TEST_P(PhysicsWorldTest, FreeFallIsTheSameAtEveryFrameTime) {
    runFor(1.0);
    ASSERT_EQ(world->stepCount(), 50);
    // Fifty steps of 0.02 s under -9.81: about 5 m down, 9.81 m/s.
    EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(ball->position().y, 10.0f - 0.02f * 0.02f * 9.81f * 1275.0f, 1e-3f);
}

TEST_P(PhysicsWorldTest, CodeMovesCarryOverAndInactiveBodiesRest) {
    runFor(0.2);
    ball->setPosition({3.0f, 20.0f, 0.0f});
    runFor(0.02);
    EXPECT_FLOAT_EQ(ball->position().x, 3.0f);
    EXPECT_GT(ball->position().y, 19.0f) << "the body was moved with its object";
    ball->setActive(false);
    EXPECT_EQ(body->velocity(), eng::Vec3(0.0f));
    const eng::Vec3 parked = ball->position();
    runFor(0.5);
    EXPECT_EQ(ball->position(), parked);
    ball->setActive(true);
    body->addImpulse({0.0f, 0.0f, 2.0f});
    runFor(0.5);
    EXPECT_NEAR(ball->position().z, 1.0f, 0.05f) << "2 m/s for half a second";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, PhysicsWorldTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

// A box that fell asleep on the ground and is thrown again flies as any awake body does: its
// speed is damped by the same fraction per second from the first step, and it does not come
// back to rest in the air.
TEST(PhysicsWorldSleep, ABodyWokenFromSleepIsDampedAndFallsAsAnAwakeOne) {
    eng::Scene scene;
    scene.createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
    eng::GameObject* ground = scene.createObject("ground");
    ground->setPosition({0.0f, -0.5f, 0.0f});
    auto* floor = ground->addComponent<eng::RigidBody>();
    floor->shape = eng::RigidBody::Shape::Box;
    floor->mass = 0.0f;
    floor->halfExtents = {50.0f, 0.5f, 50.0f};
    floor->layer = 2;
    floor->collidesWith = 1;
    eng::GameObject* chip = scene.createObject("chip");
    chip->setPosition({0.0f, 0.3f, 0.0f});
    auto* body = chip->addComponent<eng::RigidBody>();
    body->shape = eng::RigidBody::Shape::Box;
    body->halfExtents = {0.05f, 0.02f, 0.05f};
    body->canSleep = true;
    body->linearDamping = 0.5f;
    body->collidesWith = 2;
    for (int i = 0; i < 100 && !body->sleeping(); ++i)
        scene.step(0.02f);
    ASSERT_TRUE(body->sleeping());
    const eng::Vec3 rest = chip->position();
    for (int i = 0; i < 10; ++i)
        scene.step(0.02f);
    EXPECT_EQ(chip->position(), rest) << "asleep, it stays put";

    chip->setPosition(rest + eng::Vec3(0.0f, 3.0f, 0.0f));
    body->syncFromObject();
    body->setVelocity({4.0f, 0.0f, 0.0f});
    const int steps = 25;
    for (int i = 0; i < steps; ++i)
        scene.step(0.02f);
    // Half the speed lost per second, step by step: 4 x 0.5^0.5 after half a second.
    EXPECT_NEAR(body->velocity().x, 4.0f * std::pow(0.5f, 0.5f), 1e-3f);
    EXPECT_FALSE(body->sleeping());
    EXPECT_LT(chip->position().y, rest.y + 3.0f - 0.5f) << "falling again";
    EXPECT_GT(chip->position().x, rest.x + 1.0f);
    for (int i = 0; i < 100; ++i)
        scene.step(0.02f);
    EXPECT_NEAR(chip->position().y, rest.y, 0.01f) << "back on the ground";
}

// Far outside the sorted space a body still falls as anywhere else; more bodies than the
// world holds leave the extra ones out, with one error line, and the rest still move.
TEST(PhysicsWorldLimits, FarBodiesFallAndExtraBodiesAreLeftOut) {
    eng::Log::setEchoToStderr(false);
    eng::Log::clearMemory();
    eng::Scene scene;
    scene.createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
    eng::GameObject* far = scene.createObject("far");
    far->setPosition({5000.0f, 10.0f, -3000.0f});
    far->addComponent<eng::RigidBody>();
    for (int i = 0; i < eng::PhysicsWorld::kMaxBodies + 2; ++i) {
        eng::GameObject* o = scene.createObject("body");
        o->setPosition({static_cast<float>(i % 64), 10.0f, static_cast<float>(i / 64)});
        o->addComponent<eng::RigidBody>();
    }
    for (int i = 0; i < 25; ++i)
        scene.step(0.02f);
    EXPECT_NEAR(far->position().y, 10.0f - 0.02f * 0.02f * 9.81f * 325.0f, 1e-3f);
    EXPECT_NEAR(far->position().x, 5000.0f, 1e-3f);
    ASSERT_EQ(eng::Log::errors().size(), 1u);
    EXPECT_NE(eng::Log::errors()[0].find("bodies"), std::string::npos);
    eng::Log::clearMemory();
    eng::Log::setEchoToStderr(true);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "player/PBall.h"
#include "player/PBallPool.h"
#include "scene/LooksBuilder.h"
#include "scene/PlayerBuilder.h"
#include "scene/RoadGeometry.h"

namespace {

// A scene holding the physics world, the game's road and the bouncing-ball pool.
class PoolScene : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Random::seed(7);
        scene = std::make_unique<eng::Scene>();
        world = scene->createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
        looks_builder::buildRoad(*scene, nullptr);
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

// Where a thrown ball was, frame by frame, until it was taken back.
struct Flight {
    struct Sample {
        double t;
        eng::Vec3 p;
    };
    std::vector<Sample> samples;
    double takenBackAt = -1.0;  // seconds after the throw
};

// Read from the positions only: a landing is where the ball stops falling and the road
// holds it, a hop is the rise from one landing to the next fall.
struct Landings {
    std::vector<std::size_t> at;  // sample index of each landing
    std::vector<float> hopHeights;
};

constexpr float kRestY = road_geometry::kRoadTopY + 0.06f;
// The plain ball's mesh is 0.13 wide.
constexpr float kBallDiameter = 0.13f;

// The lowest point of an object's unit mesh (every mesh fits the cube of side 1) in the world:
// the lowest corner of that cube as the object's world transform puts it.
float lowestPointOf(const eng::GameObject& o) {
    const eng::Mat3 r = glm::mat3_cast(o.rotation());
    const eng::Vec3 s = o.lossyScale();
    float lowest = 1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const eng::Vec3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f};
        lowest = std::min(lowest, (o.position() + r * (local * s)).y);
    }
    return lowest;
}

Landings landingsOf(const Flight& f) {
    Landings out;
    const auto& s = f.samples;
    bool falling = false;
    float fallFrom = 0.0f;
    // Frames between two physics steps repeat a position; compare with the last one that moved.
    std::size_t last = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i].p == s[last].p)
            continue;
        const float dy = s[i].p.y - s[last].p.y;
        if (dy < -1e-6f && !falling) {
            falling = true;
            fallFrom = s[last].p.y;
        }
        // The first sample after a fall of more than a centimetre that stops at the road.
        if (falling && dy > -1e-6f) {
            if (fallFrom - s[last].p.y > 0.01f)
                out.at.push_back(last);
            falling = false;
        }
        last = i;
    }
    for (std::size_t k = 0; k + 1 < out.at.size(); ++k) {
        float top = -1e9f;
        for (std::size_t i = out.at[k]; i <= out.at[k + 1]; ++i)
            top = std::max(top, s[i].p.y);
        out.hopHeights.push_back(top - s[out.at[k]].p.y);
    }
    return out;
}

class BouncingBalls : public PoolScene, public ::testing::WithParamInterface<float> {
  protected:
    Flight fly(PBall* b, eng::Vec3 start, eng::Vec3 force, float life, double limit = 6.0) {
        Flight f;
        b->GiveForce(start, force, life);
        double t = 0.0;
        f.samples.push_back({t, b->gameObject()->position()});
        while (t < limit) {
            scene->step(dt);
            t += dt;
            if (!inFlight(b)) {
                f.takenBackAt = t;
                break;
            }
            f.samples.push_back({t, b->gameObject()->position()});
        }
        return f;
    }
};

TEST_P(BouncingBalls, PhysicsRunsFixedStepsWhateverTheFrameTime) {
    dt = GetParam();
    runFor(1.0);
    EXPECT_NEAR(world->stepCount(), 50, 1);
}

// The shot's echo: one bounce per landing, hops higher than the ball is wide, a side step at
// the third, taken back at the sixth landing or a second after it lands off the middle, and
// always in sight above the road.
TEST_P(BouncingBalls, ForwardEchoHopsHighAndSwervesAtTheThird) {
    dt = GetParam();
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::Random::seed(static_cast<std::uint64_t>(seed));
        PBall* b = pool->getABall();
        const float mass = b->_rigidbody->mass;
        const Flight f = fly(b, {0.0f, 1.0f, 20.0f}, {0.0f, 20.0f, 400.0f}, 3.5f);
        const Landings l = landingsOf(f);

        ASSERT_GE(l.at.size(), 4u) << "four landings at least, each lifting it once";
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_GE(l.hopHeights[k], kBallDiameter) << "hop " << k + 1 << " as high as a ball";
        for (const Flight::Sample& s : f.samples) {
            if (std::abs(s.p.x) < road_geometry::kRoadWidth * 0.5f) {
                EXPECT_GE(s.p.y, kRestY - 0.002f) << "above the road at " << s.t;
            }
        }
        for (std::size_t k = 0; k < l.at.size(); ++k) {
            const float y = f.samples[l.at[k]].p.y;
            EXPECT_GE(y, kRestY - 0.002f) << "landing " << k + 1;
            EXPECT_LE(y, PBall::kBounceHeight + 0.002f) << "landing " << k + 1;
        }

        // Straight down the middle until the third landing, then a steady side step.
        const auto& third = f.samples[l.at[2]];
        const auto& fourth = f.samples[l.at[3]];
        EXPECT_NEAR(third.p.x, 0.0f, 0.002f);
        const float sideSpeed = (fourth.p.x - third.p.x) / static_cast<float>(fourth.t - third.t);
        // An impulse of 0.75 to 1.25 on the ball's mass, a little slowed by its drag.
        EXPECT_GE(std::abs(sideSpeed), 0.75f / mass * 0.9f);
        EXPECT_LE(std::abs(sideSpeed), 1.25f / mass * 1.1f);
        EXPECT_GT(fourth.p.z, third.p.z) << "still going on along the road";

        // The flight ends at the sixth landing when every landing was on the middle, else a
        // second after the first landing off it, with no hop after; long before its lifetime.
        const double hop = (f.samples[l.at[3]].t - f.samples[l.at[0]].t) / 3.0;
        ASSERT_GT(f.takenBackAt, 0.0);
        EXPECT_LT(f.takenBackAt, 3.5);
        std::size_t off = l.at.size();
        for (std::size_t k = 0; k < l.at.size(); ++k) {
            if (off == l.at.size() && std::abs(f.samples[l.at[k]].p.x) > PBall::kRoadHalfWidth)
                off = k;
        }
        if (off == l.at.size()) {
            ASSERT_EQ(l.at.size(), 5u) << "five landings, each lifting it once";
            EXPECT_NEAR(f.takenBackAt, f.samples[l.at[4]].t + hop, 2.0 * dt + 0.021);
        } else {
            EXPECT_GE(off, 3u) << "off the middle only after the swerve";
            const Flight::Sample& landing = f.samples[l.at[off]];
            EXPECT_NEAR(f.takenBackAt - landing.t, 1.0, 2.0 * dt + 0.021);
            // Sliding aside it may lift a little off Bullet's contact, never a hop.
            for (std::size_t i = l.at[off]; i < f.samples.size(); ++i)
                EXPECT_LT(f.samples[i].p.y, kRestY + 0.025f) << "no hop after landing off it";
        }
        EXPECT_FALSE(b->gameObject()->activeSelf());
        EXPECT_EQ(b->_rigidbody->velocity(), eng::Vec3(0.0f));
    }
}

// Every kind's echo hops at least a ball's width high, and no point of its mesh ever goes
// under the road top: the lowest corner of the mesh's bounds, measured frame by frame while
// over the road.
TEST_P(BouncingBalls, EveryKindHopsHighAndKeepsItsMeshAboveTheRoad) {
    dt = GetParam();
    for (int kind = 0; kind < kCharFireTypeCount; ++kind) {
        pool->ChangeSelectedSkin(kind);
        PBall* b = pool->getABall();
        eng::GameObject* o = b->gameObject();
        SCOPED_TRACE(o->name());
        ASSERT_EQ(o->childCount(), 1u);
        const eng::GameObject* mesh = o->child(0);
        ASSERT_NE(mesh->getComponent<eng::MeshRenderer>(), nullptr);
        eng::Random::seed(3);
        Flight f;
        float lowest = 1e9f;
        b->GiveForce({0.0f, 1.0f, 20.0f}, {0.0f, 20.0f, 400.0f}, 3.5f);
        for (double t = 0.0; t < 4.0 && inFlight(b); t += dt) {
            scene->step(dt);
            if (!inFlight(b))
                break;
            f.samples.push_back({t, o->position()});
            if (std::abs(o->position().x) < road_geometry::kRoadWidth * 0.5f)
                lowest = std::min(lowest, lowestPointOf(*mesh));
        }
        const Landings l = landingsOf(f);
        ASSERT_GE(l.hopHeights.size(), 3u);
        const float hop = *std::min_element(l.hopHeights.begin(), l.hopHeights.begin() + 3);
        EXPECT_GE(hop, kBallDiameter);
        EXPECT_GE(lowest, road_geometry::kRoadTopY - 0.003f) << "its mesh sinks into the road";
        EXPECT_LE(lowest, road_geometry::kRoadTopY + 0.015f)
            << "it lands on the road, not above it";
        if (dt == 1.0f / 60.0f)
            std::cout << o->name() << ": lowest hop " << hop << " m, lowest mesh point "
                      << lowest - road_geometry::kRoadTopY << " m from the road top\n";
        pool->deActiveAllBalls();
    }
}

TEST_P(BouncingBalls, LifetimeEndsTheFlight) {
    dt = GetParam();
    PBall* b = pool->getABall();
    const Flight f = fly(b, {0.0f, 1.0f, 20.0f}, {0.0f, 20.0f, 400.0f}, 0.8f);
    EXPECT_NEAR(f.takenBackAt, 0.8, dt + 1e-6);
    EXPECT_GE(landingsOf(f).at.size(), 1u) << "it had landed";
    EXPECT_LT(b->bounceCount, 5) << "it was still hopping";
}

// A ball that lands off the road's middle is taken back a second later without a hop; one
// that drifts past the road's side falls past it.
TEST_P(BouncingBalls, OffTheMiddleItIsTakenBackASecondAfterLanding) {
    dt = GetParam();
    struct Case {
        float x;
        bool fallsPastTheRoad;
    };
    for (const Case c : {Case{0.2f, false}, Case{-0.25f, false}, Case{0.6f, true}}) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        PBall* b = pool->getABall();
        const Flight f = fly(b, {c.x, 1.0f, 20.0f}, {0.0f, 0.0f, 100.0f}, 3.5f);
        double reached = -1.0;
        for (const Flight::Sample& s : f.samples)
            if (reached < 0.0 && s.p.y <= PBall::kBounceHeight)
                reached = s.t;
        ASSERT_GT(reached, 0.0);
        EXPECT_NEAR(f.takenBackAt - reached, 1.0, dt + 0.021);
        EXPECT_EQ(b->bounceCount, 0);
        const float lowest =
            std::min_element(f.samples.begin(), f.samples.end(), [](const auto& a, const auto& z) {
                return a.p.y < z.p.y;
            })->p.y;
        if (c.fallsPastTheRoad) {
            EXPECT_LT(lowest, road_geometry::kRoadTopY - 1.0f) << "it fell past the side";
        } else {
            EXPECT_NEAR(lowest, kRestY, 0.002f) << "it lies on the road";
        }
    }
}

// The game-over throw goes back towards the character, sideways by a random push.
TEST_P(BouncingBalls, BackwardEchoFliesTowardsTheCharacter) {
    dt = GetParam();
    PBall* b = pool->getABall();
    const Flight f = fly(b, {0.0f, 1.0f, 20.0f}, {0.0f, 20.0f, -200.0f}, 3.0f);
    ASSERT_GT(f.takenBackAt, 0.0);
    EXPECT_LT(f.samples.back().p.z, 19.5f);
    // Three hops down the middle and the swerve, at least.
    EXPECT_GE(landingsOf(f).at.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BouncingBalls,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

class Bounce : public PoolScene {};

struct EdgeCase {
    float x;
    bool bounces;
};

class RoadEdge : public PoolScene, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RoadEdge, LandingOffTheMiddleIsTakenBackASecondLater) {
    PBall* b = pool->getABall();
    b->GiveForce({GetParam().x, 0.5f, 0.0f}, eng::Vec3(0.0f), 100.0f);
    double t = 0.0;
    while (b->bounceCount == 0 && !b->willKill && t < 1.0) {
        scene->step(dt);
        t += dt;
    }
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
    b->GiveForce({0.0f, 0.24f, 0.0f}, {0.0f, 0.0f, 400.0f}, 1.0f);
    scene->step(dt);
    ASSERT_EQ(b->bounceCount, 1);
    pool->deActiveAllBalls();
    // Hand out every idle ball so that b comes round again.
    PBall* again = nullptr;
    while (again != b)
        again = pool->getABall();
    EXPECT_EQ(b->bounceCount, 0);
    EXPECT_EQ(b->_rigidbody->velocity(), eng::Vec3(0.0f));
    // Still falling from high up when the old lifetime would have ended.
    b->GiveForce({0.0f, 12.0f, 0.0f}, eng::Vec3(0.0f), 3.0f);
    runFor(1.2);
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

// The fracture's flying fragments: box bodies in the physics world taken from a pool made up
// front, thrown by the burst, landing on the road's real surface or falling past its sides,
// fading and returned after their life; painted with the struck glass; never more of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "rings/BlockController.h"
#include "rings/FragmentPool.h"
#include "rings/MeshFracture.h"
#include "scene/LooksBuilder.h"
#include "scene/RoadGeometry.h"
#include "support/GameFixture.h"

namespace {

constexpr float kRoadHalfWidth = road_geometry::kRoadWidth * 0.5f;

// The lowest point of a fragment's box, from its body's size and its object's pose.
float lowestPoint(const eng::GameObject& o) {
    const eng::RigidBody* body = o.getComponent<eng::RigidBody>();
    const eng::Vec3 h = body->halfExtents;
    const eng::Quat q = o.rotation();
    float low = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        low = std::min(low, (o.position() + q * corner).y);
    }
    return low;
}

// Wholly over the road's top, not hanging over its side.
bool overTheRoad(const eng::GameObject& o) {
    const eng::Vec3 h = o.getComponent<eng::RigidBody>()->halfExtents;
    return std::abs(o.position().x) + glm::length(h) < kRoadHalfWidth;
}

class FragmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = std::make_unique<eng::Scene>();
        scene->createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
        looks_builder::buildRoad(*scene, nullptr);
        fracture = scene->createObject("fractureEffect")->addComponent<MeshFracture>();
        pool = fracture->pool();
        glass = eng::makeMaterial("glass", {0.8f, 0.9f, 1.0f, 0.6f}, "glass");
        for (int i = 0; i < 4; ++i) {
            eng::GameObject* shard = scene->createObject("shard" + std::to_string(i));
            shard->setPosition({-0.3f + 0.2f * static_cast<float>(i), 1.1f, 5.0f});
            auto* r = shard->addComponent<eng::MeshRenderer>();
            r->mesh = "glassShard";
            r->material = glass;
            fracture->shards.push_back(r);
        }
        fracture->gameObject()->setPosition({0.0f, 1.1f, 5.0f});
        scene->step(dt);
    }

    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += dt)
            scene->step(dt);
    }

    std::vector<eng::MeshRenderer*> liveFragments() const {
        std::vector<eng::MeshRenderer*> all;
        pool->gameObject()->getComponentsInChildren(all, false);
        return all;
    }

    float dt = 1.0f / 60.0f;
    std::unique_ptr<eng::Scene> scene;
    MeshFracture* fracture = nullptr;
    FragmentPool* pool = nullptr;
    eng::MaterialPtr glass;
};

TEST_F(FragmentTest, ABurstTakesFragmentsThatFlyFallFadeAndComeBack) {
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->size(), FragmentPool::kDefaultSize);
    EXPECT_EQ(pool->liveCount(), 0);

    fracture->explode();
    ASSERT_EQ(fracture->lastBurst().pieces.size(), 4u);
    const int taken = 4 * fracture->fragmentsPerPiece;
    EXPECT_EQ(pool->liveCount(), taken);
    const std::vector<eng::MeshRenderer*> flying = liveFragments();
    ASSERT_EQ(static_cast<int>(flying.size()), taken);
    std::vector<eng::Vec3> start;
    std::vector<eng::Quat> turn;
    for (eng::MeshRenderer* r : flying) {
        EXPECT_EQ(r->mesh, "glassShard");
        // The struck glass itself: fragments of one glass draw together.
        EXPECT_EQ(r->material, glass);
        start.push_back(r->gameObject()->position());
        turn.push_back(r->gameObject()->rotation());
    }

    run(0.3f);
    float moved = 0.0f;
    int tumbled = 0;
    for (std::size_t i = 0; i < flying.size(); ++i) {
        moved += glm::length(flying[i]->gameObject()->position() - start[i]);
        if (std::abs(glm::dot(flying[i]->gameObject()->rotation(), turn[i])) < 0.98f)
            ++tumbled;
    }
    EXPECT_GT(moved / static_cast<float>(flying.size()), 0.2f) << "thrown by the burst";
    EXPECT_EQ(tumbled, taken) << "every fragment tumbles";
    EXPECT_EQ(pool->liveCount(), taken);

    run(fracture->maxLife - 0.3f - 0.15f);  // in the fade
    for (eng::MeshRenderer* r : liveFragments()) {
        EXPECT_LT(r->fade, 1.0f);
        EXPECT_GT(r->fade, 0.0f);
    }
    EXPECT_EQ(glass->color.a, 0.6f);  // the shared glass is not faded
    EXPECT_EQ(glass->floats.count("_Opacity"), 0u);

    run(0.3f);
    EXPECT_EQ(pool->liveCount(), 0);
    EXPECT_TRUE(liveFragments().empty());
}

// Measured against the road's real top, at several frame rates: no fragment over the road is
// ever below its surface, none sleeps anywhere but on it, and those that come to rest lie on
// it, asleep.
class FragmentLanding : public FragmentTest, public ::testing::WithParamInterface<float> {};

TEST_P(FragmentLanding, FragmentsLieOnTheRoadsSurfaceOrFallPastItsSides) {
    dt = GetParam();
    // Long-lived, to see where they come to rest, and many, to see many landings.
    fracture->minLife = fracture->maxLife = 3.5f;
    fracture->fragmentsPerPiece = 3;
    // Bursts across the road: some fragments fly past its sides.
    for (const float x : {0.0f, 0.3f}) {
        fracture->gameObject()->setPosition({x, 1.1f, 5.0f});
        fracture->explode();
    }
    const std::vector<eng::MeshRenderer*> flying = liveFragments();
    ASSERT_FALSE(flying.empty());
    const float top = road_geometry::kRoadTopY;
    int fellPast = 0;
    for (float t = 0.0f; t < 3.3f; t += dt) {
        scene->step(dt);
        for (eng::MeshRenderer* r : flying) {
            const eng::GameObject& o = *r->gameObject();
            if (o.activeSelf() && overTheRoad(o)) {
                EXPECT_GE(lowestPoint(o), top - 0.01f) << o.name() << " at " << t;
            }
            // Asleep means at rest on the road, never stopped in the air at the top of a throw.
            if (o.activeSelf() && o.getComponent<eng::RigidBody>()->sleeping()) {
                EXPECT_NEAR(lowestPoint(o), top, 0.01f) << o.name() << " asleep at " << t;
            }
        }
    }
    int resting = 0;
    int onRoad = 0;
    for (eng::MeshRenderer* r : flying) {
        const eng::GameObject& o = *r->gameObject();
        const eng::RigidBody* body = o.getComponent<eng::RigidBody>();
        if (o.position().y < top - 0.5f) {
            ++fellPast;
            EXPECT_GT(std::abs(o.position().x), kRoadHalfWidth) << o.name();
            continue;
        }
        if (!overTheRoad(o))
            continue;
        // On the road by now: still, or asleep, its lowest corner on the surface.
        EXPECT_NEAR(lowestPoint(o), top, 0.01f) << o.name();
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << o.name();
        ++onRoad;
        if (body->sleeping())
            ++resting;
    }
    EXPECT_GT(fellPast, 0) << "the burst at the side throws some past the road";
    EXPECT_GE(onRoad, 4) << "some land on the road";
    EXPECT_EQ(resting, onRoad) << "fragments at rest fall asleep";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FragmentLanding,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(FragmentTest, SteadyFireNeverGrowsThePoolOrTheScene) {
    fracture->explode();
    run(0.1f);
    const std::size_t objects = scene->objects().size();
    // Ten bursts a second for ten seconds: more fragments asked for than the pool holds.
    for (int i = 0; i < 100; ++i) {
        fracture->explode();
        run(0.1f);
        EXPECT_LE(pool->liveCount(), pool->size());
        EXPECT_EQ(pool->size(), FragmentPool::kDefaultSize);
    }
    EXPECT_EQ(scene->objects().size(), objects);
    // Flying fragments are never caught as shards by a later burst.
    EXPECT_EQ(fracture->lastBurst().pieces.size(), 4u);
    run(fracture->maxLife + 0.1f);
    EXPECT_EQ(pool->liveCount(), 0);
}

TEST_F(FragmentTest, AShardWithoutAMaterialStillBreaksWithoutACrash) {
    scene->find("shard0")->getComponent<eng::MeshRenderer>()->material = nullptr;
    fracture->explode();
    run(0.2f);
    EXPECT_EQ(pool->liveCount(), 4 * fracture->fragmentsPerPiece);
}

TEST_F(FragmentTest, OnlyTheShardSetsMeshesBreak) {
    // A glass-shard mesh the shard sets do not keep stays whole.
    eng::GameObject* stray = scene->createObject("stray");
    stray->setPosition({0.0f, 1.1f, 5.0f});
    auto* r = stray->addComponent<eng::MeshRenderer>();
    r->mesh = "glassShard";
    r->material = glass;
    scene->find("shard1")->setActive(false);
    fracture->explode();
    EXPECT_EQ(fracture->lastBurst().pieces.size(), 3u) << "the hidden shard and the stray stay";
}

class FragmentGameTest : public GameFixture {};

TEST_F(FragmentGameTest, EveryScoredPartSendsFragmentsFlying) {
    build();
    step();
    GameManager* gm = game.gameManager;
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(MeshFracture::instance, nullptr);
    FragmentPool* pool = MeshFracture::instance->pool();
    ASSERT_NE(pool, nullptr);
    gm->gameState = GameState::INGAME;
    gm->incrementScore(gm->getCurrentBlockController()->innerCircle, nullptr, 0.0f);
    EXPECT_GT(pool->liveCount(), 0);
    step(static_cast<int>((MeshFracture::instance->maxLife + 0.2f) / dt));
    EXPECT_EQ(pool->liveCount(), 0);
}

}  // namespace

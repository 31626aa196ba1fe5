// The fracture's flying fragments: taken from a pool made up front, returned after their
// life, painted like the struck glass, and never more of them in steady play.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "rings/BlockController.h"
#include "rings/FragmentPool.h"
#include "rings/MeshFracture.h"
#include "support/GameFixture.h"

namespace {

class FragmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = std::make_unique<eng::Scene>();
        fracture = scene->createObject("fractureEffect")->addComponent<MeshFracture>();
        pool = fracture->pool();
        glass = eng::makeMaterial("glass", {0.8f, 0.9f, 1.0f, 0.6f}, "glass");
        for (int i = 0; i < 4; ++i) {
            eng::GameObject* shard = scene->createObject("shard" + std::to_string(i));
            shard->setPosition({-0.3f + 0.2f * static_cast<float>(i), 1.1f, 5.0f});
            auto* r = shard->addComponent<eng::MeshRenderer>();
            r->mesh = "glassShard";
            r->material = glass;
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

    const float dt = 1.0f / 60.0f;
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
    ASSERT_EQ(fracture->bursts().back().pieces.size(), 4u);
    const int taken = 4 * fracture->fragmentsPerPiece;
    EXPECT_EQ(pool->liveCount(), taken);
    const std::vector<eng::MeshRenderer*> flying = liveFragments();
    ASSERT_EQ(static_cast<int>(flying.size()), taken);
    std::vector<eng::Vec3> start;
    for (eng::MeshRenderer* r : flying) {
        EXPECT_EQ(r->mesh, "glassShard");
        // A copy of the struck glass, not the shared material itself.
        ASSERT_NE(r->material, nullptr);
        EXPECT_NE(r->material, glass);
        EXPECT_EQ(r->material->shader, "glass");
        EXPECT_EQ(r->material->color, glass->color);
        start.push_back(r->gameObject()->position());
    }

    run(0.4f);
    float moved = 0.0f;
    for (std::size_t i = 0; i < flying.size(); ++i)
        moved += glm::length(flying[i]->gameObject()->position() - start[i]);
    EXPECT_GT(moved / static_cast<float>(flying.size()), 0.3f);
    EXPECT_EQ(pool->liveCount(), taken);

    run(fracture->maxLife - 0.4f - 0.15f);  // in the fade
    for (eng::MeshRenderer* r : liveFragments())
        EXPECT_LT(r->material->getFloat("_Opacity", 1.0f), glass->color.a);
    EXPECT_EQ(glass->color.a, 0.6f);  // the shared glass is not faded
    EXPECT_EQ(glass->floats.count("_Opacity"), 0u);

    run(0.3f);
    EXPECT_EQ(pool->liveCount(), 0);
    EXPECT_TRUE(liveFragments().empty());
}

TEST_F(FragmentTest, FragmentsThatLandOnTheRoadStayOnIt) {
    fracture->explode();
    const std::vector<eng::MeshRenderer*> flying = liveFragments();
    for (float t = 0.0f; t < fracture->minLife - 0.05f; t += dt) {
        scene->step(dt);
        for (eng::MeshRenderer* r : flying) {
            const eng::Vec3 p = r->gameObject()->position();
            if (std::abs(p.x) < pool->groundHalfWidth - 0.1f) {
                EXPECT_GE(p.y, pool->groundHeight - 0.05f) << r->gameObject()->name();
            }
        }
    }
}

TEST_F(FragmentTest, SteadyFireNeverGrowsThePoolOrTheScene) {
    fracture->explode();
    run(0.1f);
    const std::size_t objects = scene->objects().size();
    // Ten bursts a second for ten seconds: more fragments asked for than the pool holds.
    for (int i = 0; i < 100; ++i) {
        fracture->explode();
        run(0.1f);
        EXPECT_LE(pool->liveCount(), pool->size());
    }
    EXPECT_EQ(pool->size(), FragmentPool::kDefaultSize);
    EXPECT_EQ(scene->objects().size(), objects);
    // Flying fragments are never caught as shards by a later burst.
    EXPECT_EQ(fracture->bursts().back().pieces.size(), 4u);
    run(fracture->maxLife + 0.1f);
    EXPECT_EQ(pool->liveCount(), 0);
}

TEST_F(FragmentTest, AShardWithoutAMaterialStillBreaksWithoutACrash) {
    scene->find("shard0")->getComponent<eng::MeshRenderer>()->material = nullptr;
    fracture->explode();
    run(0.2f);
    EXPECT_EQ(pool->liveCount(), 4 * fracture->fragmentsPerPiece);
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
    step(static_cast<int>(2.0f / dt));
    EXPECT_EQ(pool->liveCount(), 0);
}

}  // namespace

// The glass burst of a broken part: shard sets, their material and what the fracture catches.
#include "core/GameManager.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "looks/ColorManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "rings/GlassBreaker.h"
#include "rings/MeshFracture.h"
#include "support/GameFixture.h"

namespace {

// Each test builds a game at a chosen level, plays hits on a ring through the breaker and the
// fracture, and inspects the burst the fracture recorded. buildAt has to run first, because it
// fills the pointers that the other helpers work on.
class GlassTest : public GameFixture {
  protected:
    // The level is put in the store before build, so the game that starts up finds it there. One
    // frame runs before the pointers are taken.
    void buildAt(int level) {
        eng::Store::shared().setInt("LEVEL", level);
        build();
        step();
        gm = game.gameManager;
        gb = gm->gb;
        fracture = MeshFracture::instance;
        stage = gm->getCurrentBlockController();
        ASSERT_NE(gb, nullptr);
        ASSERT_NE(fracture, nullptr);
        ASSERT_NE(stage, nullptr);
    }

    // One accepted hit, in the order the game manager plays it.
    const MeshFracture::Burst& hit(Blocks* ring) {
        // The order matters: startBreaking turns on one of the sets in its place, the fracture is
        // moved to the hit, explode gathers the pieces, and reset hides the sets again. The burst
        // is returned by reference, so a test reads it before it plays the next hit.
        gb->gameObject()->setActive(true);
        gb->startBreaking(ring, nullptr);
        fracture->gameObject()->setPosition(
            {0.0f, eng::Random::range(1.0f, 1.25f),
             ring->blockController->explosionPosition->position().z + 0.1f});
        fracture->explode();
        gb->reset();
        return fracture->lastBurst();
    }

    // The set every piece of the burst came from, or null when they are mixed or none.
    eng::GameObject* setOf(const MeshFracture::Burst& burst) const {
        // The first piece decides the set and later pieces have to agree with it. Names part1_a
        // and part1_b give part1; part1_a with part2_c gives null, as does a name with neither
        // prefix. An empty burst skips the loop and returns the initial null.
        eng::GameObject* set = nullptr;
        for (const MeshFracture::Piece& p : burst.pieces) {
            eng::GameObject* s = p.objectName.starts_with("part1_")   ? gb->part1
                                 : p.objectName.starts_with("part2_") ? gb->part2
                                                                      : nullptr;
            if (!s || (set && s != set))
                return nullptr;
            set = s;
        }
        return set;
    }

    // After a hit both sets are hidden and back at their starting places, but the shards inside
    // them are switched on themselves. The next burst therefore starts from a complete set,
    // whichever one is drawn.
    void expectPutAway() const {
        for (eng::GameObject* set : {gb->part1, gb->part2}) {
            EXPECT_FALSE(set->activeSelf()) << set->name();
            for (eng::GameObject* shard : set->children())
                EXPECT_TRUE(shard->activeSelf()) << shard->name();
        }
        EXPECT_EQ(gb->part1->localPosition(), gb->initialPos1);
        EXPECT_EQ(gb->part2->localPosition(), gb->initialPos2);
    }

    GameManager* gm = nullptr;
    GlassBreaker* gb = nullptr;
    MeshFracture* fracture = nullptr;
    BlockController* stage = nullptr;
};

TEST_F(GlassTest, ABurstShattersOneWholeSetPaintedLikeTheStruckPart) {
    buildAt(1);
    Blocks* ring = stage->innerCircle;
    // The ring's own part beside the burst is not glass to shatter.
    auto* own =
        scene->createObject("ownPart", ring->gameObject())->addComponent<eng::MeshRenderer>();
    own->mesh = "ringPart";
    // Height 1.1 lies within the 1.0 to 1.25 band where hit places the fracture, so this renderer
    // is close to the burst. If it were caught, its name would match neither prefix and setOf
    // would return null.
    own->gameObject()->setLocalPosition({0.0f, 1.1f, 0.0f});
    // expectPutAway wants this shard on again after the first hit, even when part2 was the set
    // that burst.
    gb->part1->child(0)->setActive(false);  // left over by an earlier burst

    struct Case {
        int remainingLife;
        bool second;  // inner material 2
    };
    // The lives alternate between odd and even: 5 and 1 expect the second inner material, 4 and 12
    // the first.
    for (const Case c : {Case{5, true}, Case{4, false}, Case{1, true}, Case{12, false}}) {
        ring->remainingLife = c.remainingLife;
        const MeshFracture::Burst& burst = hit(ring);
        const eng::MaterialPtr expected = c.second ? ColorManager::instance->getIc2Material()
                                                   : ColorManager::instance->getIcMaterial();
        eng::GameObject* set = setOf(burst);
        ASSERT_NE(set, nullptr) << c.remainingLife;
        // As many pieces as the set has children means that no shard stayed behind.
        EXPECT_EQ(static_cast<int>(burst.pieces.size()), set->childCount());
        for (const MeshFracture::Piece& p : burst.pieces)
            EXPECT_EQ(p.material, expected) << c.remainingLife << " " << p.objectName;
        expectPutAway();
    }
}

TEST_F(GlassTest, TheBreakerStandsJustInFrontOfTheStage) {
    buildAt(1);
    Blocks* ring = stage->innerCircle;
    // The breaker is tilted beforehand, so the check for zero angles shows that startBreaking
    // clears an old rotation.
    gb->gameObject()->setLocalEulerAngles({10.0f, 20.0f, 30.0f});
    gb->gameObject()->setActive(true);
    gb->startBreaking(ring, nullptr);
    const eng::Vec3 p = gb->gameObject()->position();
    EXPECT_FLOAT_EQ(p.x, ring->gameObject()->position().x);
    EXPECT_FLOAT_EQ(p.y, ring->gameObject()->position().y);
    // Depth comes from the stage's explosion position plus 0.5, while x and y come from the ring
    // itself.
    EXPECT_NEAR(p.z, stage->explosionPosition->position().z + 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(gb->gameObject()->localEulerAngles()), 0.0f, 1e-3f);
    // Unequal flags mean that exactly one set is showing at this point, before explode and reset.
    EXPECT_NE(gb->part1->activeSelf(), gb->part2->activeSelf());
}

TEST_F(GlassTest, TheTwoSetsTakeTurnsAtRandom) {
    buildAt(1);
    Blocks* ring = stage->innerCircle;
    ring->remainingLife = 3;
    int first = 0;
    constexpr int kHits = 400;
    for (int i = 0; i < kHits; ++i) {
        eng::GameObject* set = setOf(hit(ring));
        ASSERT_NE(set, nullptr);
        first += set == gb->part1 ? 1 : 0;
    }
    // For 400 hits the limits are 140 and 260. A fair draw averages 200 with a standard deviation
    // of 10, so chance alone practically never crosses them.
    EXPECT_GT(first, kHits * 35 / 100);
    EXPECT_LT(first, kHits * 65 / 100);
    // The count goes on through all 400 hits, while the number of bursts kept in memory stays
    // within kKeptBursts.
    EXPECT_EQ(fracture->burstCount(), kHits);
    EXPECT_LE(static_cast<std::size_t>(fracture->keptBursts()), MeshFracture::kKeptBursts);
}

TEST_F(GlassTest, MapAndBonusLevelsTakeTheirStagesMaterials) {
    buildAt(4);
    ASSERT_TRUE(gm->isInMapMode());
    stage->mapLevelMaterial = eng::makeMaterial("map", {1.0f, 1.0f, 1.0f, 1.0f});
    // A life of 5 would select the second inner material on level 1; here the stage's map material
    // has to win.
    stage->innerCircle->remainingLife = 5;
    const MeshFracture::Burst& mapBurst = hit(stage->innerCircle);
    // Without this check an empty burst would skip the loop below and pass.
    ASSERT_FALSE(mapBurst.pieces.empty());
    for (const MeshFracture::Piece& p : mapBurst.pieces)
        EXPECT_EQ(p.material, stage->mapLevelMaterial);

    // Restarting the fixture inside the test gives a fresh game for the bonus level. The pointers
    // and the burst from the map level are stale from here on, so buildAt runs again.
    TearDown();
    SetUp();
    buildAt(5);
    ASSERT_TRUE(gm->isInBonusMode());
    const eng::MaterialPtr bonusGlass = eng::makeMaterial("bonus", {1.0f, 0.8f, 0.2f, 1.0f});
    auto* part = stage->bonusCircle->gameObject()->child(0)->getComponent<eng::MeshRenderer>();
    ASSERT_NE(part, nullptr) << "bonus parts carry their renderer";
    // The new material is set on a part of the bonus ring and nowhere else, so the shards can
    // match it only by taking it from that part's renderer.
    part->material = bonusGlass;
    const MeshFracture::Burst& burst = hit(stage->bonusCircle);
    ASSERT_FALSE(burst.pieces.empty());
    for (const MeshFracture::Piece& p : burst.pieces)
        EXPECT_EQ(p.material, bonusGlass);
}

}  // namespace

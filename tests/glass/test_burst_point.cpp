// Where the glass bursts in play: every ball that breaks a part shatters the whole shard set
// shown for it, from a burst point inside that glass, just in front of the struck part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "rings/GlassBreaker.h"
#include "rings/MeshFracture.h"
#include "support/ShotPlay.h"

namespace {

class BurstPoint : public ShotPlay {
  protected:
    // The shard set a burst caught, when all its pieces came from one.
    eng::GameObject* setOf(const MeshFracture::Burst& burst) const {
        eng::GameObject* set = nullptr;
        for (const MeshFracture::Piece& p : burst.pieces) {
            eng::GameObject* s = p.objectName.starts_with("part1_")   ? gm->gb->part1
                                 : p.objectName.starts_with("part2_") ? gm->gb->part2
                                                                      : nullptr;
            if (!s || (set && s != set))
                return nullptr;
            set = s;
        }
        return set;
    }
};

TEST_F(BurstPoint, EveryHitShattersTheWholeSetShownFromInsideTheGlass) {
    toInPlay(1);
    MeshFracture* fracture = MeshFracture::instance;
    ASSERT_NE(fracture, nullptr);
    clearObstacles();
    Blocks* ring = stage()->innerCircle;
    const int parts = ring->remainingLife;
    ASSERT_GT(parts, 4);

    int hits = 0;
    int wholeSets = 0;
    std::vector<std::string> misses;
    // One stage's worth of balls, held down like a player would.
    while (ring->remainingLife > 1 && gm->gameState == GameState::INGAME) {
        std::vector<bool> wasUp;
        for (eng::GameObject* part : ring->gameObject()->children())
            wasUp.push_back(part->activeSelf());
        const int bursts = fracture->burstCount();
        frame(true);
        if (fracture->burstCount() == bursts)
            continue;
        ASSERT_EQ(fracture->burstCount(), bursts + 1) << "one burst per hit";
        ++hits;
        // The part that broke in this frame.
        const eng::GameObject* struck = nullptr;
        for (std::size_t i = 0; i < wasUp.size(); ++i) {
            if (wasUp[i] && !ring->gameObject()->child(static_cast<int>(i))->activeSelf())
                struck = ring->gameObject()->child(static_cast<int>(i));
        }
        ASSERT_NE(struck, nullptr);
        const MeshFracture::Burst& burst = fracture->lastBurst();
        const eng::GameObject* set = setOf(burst);
        const std::string where = "hit " + std::to_string(hits) + " at height " +
                                  std::to_string(burst.point.y) + ", part at " +
                                  std::to_string(struck->position().y);
        if (set && static_cast<int>(burst.pieces.size()) == set->childCount())
            ++wholeSets;
        else
            misses.push_back(where + ": " + std::to_string(burst.pieces.size()) + " pieces");

        // Inside the glass shown: between the lowest and the highest shard of the set.
        float low = 1e9f;
        float high = -1e9f;
        for (const MeshFracture::Piece& p : burst.pieces) {
            low = std::min(low, p.position.y);
            high = std::max(high, p.position.y);
        }
        EXPECT_GE(burst.point.y, low - 0.1f) << where;
        EXPECT_LE(burst.point.y, high + 0.1f) << where;
        // In front of the struck part, on the player's side, within the fracture's reach.
        EXPECT_LT(burst.point.z, struck->position().z) << where;
        EXPECT_LT(struck->position().z - burst.point.z, fracture->radius) << where;
    }
    EXPECT_GE(hits, parts - 2);
    EXPECT_EQ(wholeSets, hits) << "hits that left glass whole:\n"
                               << [&] {
                                      std::string all;
                                      for (const std::string& m : misses)
                                          all += "  " + m + "\n";
                                      return all;
                                  }();
}

}  // namespace

/*
 * Strikes rings part by part and checks which part breaks, how far the ring turns, what is paid
 * and when the stage ends. In the stage rings a hit names no part and the ring itself picks the
 * one to break; in the bonus ring the hit names the struck part and says whether its gold was up.
 * Hits count only while the game state is INGAME, so each test goes through the intro or sets that
 * state before striking. Turning takes time, so angles are read only after the scene has run on
 * for 0.15 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "engine/Store.h"
#include "player/Player.h"
#include "rings/RingTestSupport.h"
#include "shop/MarketManager.h"

namespace {

class InnerRingHits : public RingFixture, public ::testing::WithParamInterface<bool> {};

// The stage record opens everything: 36 glass parts, one per 10 degrees.
TEST_P(InnerRingHits, EachHitBreaksTheNextPartAndTurnsTheFollowingOneToTheLine) {
    const bool cw = GetParam();
    ready();
    play(StageInfo{}, cw ? 2 : 1);
    Blocks* ring = bc->innerCircle;
    ASSERT_EQ(ring->isCw, cw) << "even stations turn clockwise";
    ASSERT_EQ(ring->partCount, 36);
    // Height of the ball's path relative to the block controller, whose position is subtracted
    // from the part's below.
    const float lineY = Player::instance->basePositionOfPlayer.y - 0.1f;

    for (int k = 0; k < 36; ++k) {
        // Clockwise breaks 0, 1, 2 up to 35; counter-clockwise breaks 0, 35, 34 down to 1. Hit 0
        // is a case of its own because 36 - 0 is no child index.
        const int broken = cw ? k : (k == 0 ? 0 : 36 - k);
        ASSERT_TRUE(ring->gameObject()->child(broken)->activeSelf()) << "hit " << k;
        hitInner();
        EXPECT_FALSE(ring->gameObject()->child(broken)->activeSelf()) << "hit " << k;
        // The angle adds up to 10 degrees per hit: hit 0 ends at 10 either way, hit 35 at a full
        // 360, which angleBetween treats as 0.
        const float z = cw ? -10.0f - 10.0f * k : 10.0f * k + 10.0f;
        EXPECT_LT(angleBetween(ring->gameObject()->eulerAngles().z, z), 1e-2f) << "hit " << k;
        // After the last hit there is no next part: the formula below would give 36 clockwise, and
        // the long broken part 0 the other way.
        if (k == 35)
            break;
        const int next = cw ? k + 1 : 35 - k;
        eng::GameObject* part = ring->gameObject()->child(next);
        EXPECT_LT(angleBetween(part->eulerAngles().z, 0.0f), 1e-2f) << "next part faces the line";
        const eng::Vec3 p = part->position() - bc->gameObject()->position();
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.y, lineY, 1e-3f) << "on the ball's path";
    }
    EXPECT_EQ(ring->remainingLife, 0);
    EXPECT_EQ(gm->gameState, GameState::MENU) << "the cleared ring completes the stage";
    // play() picks station 1 or 2 but leaves currentStage alone, so both directions expect the
    // same value.
    EXPECT_EQ(gm->currentStage, 1);
    EXPECT_TRUE(activeParts(ring).empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, InnerRingHits, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "clockwise" : "counterClockwise");
                         });

TEST_F(RingFixture, HitsOutsidePlayChangeNothing) {
    ready();
    play(StageInfo{});
    // All parts are up and the intro is over, so the state alone keeps this hit from counting.
    gm->gameState = GameState::READY_FOR_SHOOT;
    const int score = gm->score();
    hitInner();
    EXPECT_EQ(bc->innerCircle->remainingLife, 36);
    EXPECT_EQ(gm->score(), score);
    EXPECT_EQ(activeParts(bc->innerCircle).size(), 36u);
}

TEST_F(RingFixture, EveryHitScoresTheLevelNumber) {
    // The level is stored before ready() builds the scene. Two hits at level 12 then make 24.
    eng::Store::shared().setInt("LEVEL", 12);
    ready();
    play(StageInfo{});
    gm->setScore(0);
    hitInner();
    hitInner();
    EXPECT_EQ(gm->score(), 24);
}

// Rings of other part counts, all parts open: whole-degree steps of 360 / n.
struct StepCase {
    int parts;
    bool cw;
    // The part gone after each hit, and the ring's z angle after that same hit. Both lists share
    // one index and may stop before the ring is cleared.
    std::vector<int> broken;
    std::vector<int> angles;
};

// googletest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing case.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.parts << (c.cw ? " parts clockwise" : " parts counter-clockwise");
}

class RingSteps : public RingFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RingSteps, TurnByWholeDegreeSteps) {
    const StepCase& c = GetParam();
    ready();
    gm->gameState = GameState::INGAME;
    eng::GameObject* go = scene->createObject("ring");
    // Parts are made in order, so child index i is part i, as the expected lists assume.
    for (int i = 0; i < c.parts; ++i)
        scene->createObject("part" + std::to_string(i), go);
    go->setLocalEulerAngles({180.0f, 0.0f, -90.0f});
    auto* ring = go->addComponent<Blocks>();
    ring->setStangeInfo(std::make_shared<StageInfo>());
    ring->isCw = c.cw;
    // The step is derived from the part count, so it must match the number of children made above.
    ring->partCount = ring->remainingLife = c.parts;
    for (std::size_t k = 0; k < c.broken.size(); ++k) {
        ring->aPartIsDestroyed(nullptr, 1.0f, nullptr, true);
        runFor(0.15);
        EXPECT_FALSE(go->child(c.broken[k])->activeSelf()) << "hit " << k;
        // The first hit ends at 10 degrees and later ones add the whole part of 360 / n: with 7
        // parts that is 51, giving 10, 61, 112.
        EXPECT_LT(angleBetween(go->eulerAngles().z, static_cast<float>(c.angles[k])), 1e-2f)
            << "hit " << k;
    }
    EXPECT_EQ(ring->remainingLife, c.parts - static_cast<int>(c.broken.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RingSteps,
                         ::testing::Values(StepCase{12,
                                                    true,
                                                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                                    {-10, -40, -70, -100, -130, -160, -190, -220,
                                                     -250, -280, -310, -340}},
                                           StepCase{12, false, {0, 11, 10, 9}, {10, 40, 70, 100}},
                                           StepCase{7, true, {0, 1, 2}, {-10, -61, -112}}));

// ---- Closed parts -------------------------------------------------------------------------

class ClosedParts : public RingFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosedParts, OnlyOpenPartsShowAndEveryHitBreaksTheOneFacingThePlayer) {
    const bool cw = GetParam();
    ready();
    StageInfo info;
    // Parts 34, 35, 0 and 1 form one gap across the end of the numbering; the others are a gap of
    // three and a lone part. 36 - 8 leaves 28 open.
    info.innerCircle_blockToBeClosedIndexes = {0, 1, 5, 6, 7, 20, 34, 35};
    const std::set<int> closed(info.innerCircle_blockToBeClosedIndexes.begin(),
                               info.innerCircle_blockToBeClosedIndexes.end());
    level.stages = {std::make_shared<StageInfo>(info), std::make_shared<StageInfo>(info)};
    gm->currentLevelInfo = &level;
    bc->setInfo(cw ? 2 : 1);
    startIntro();
    Blocks* ring = bc->innerCircle;
    ASSERT_EQ(ring->partCount, 28);

    // The intro shows the 28 open parts, one per 1/48 s, and never a closed one.
    for (int frame = 0; frame < 120; ++frame) {
        // Checked after every frame, since a closed part shown briefly and hidden again would
        // escape a check at the end.
        step();
        for (int i : activeParts(ring))
            ASSERT_EQ(closed.count(i), 0u) << "closed part " << i << " shown";
    }
    EXPECT_EQ(activeParts(ring).size(), 28u);
    ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    gm->gameState = GameState::INGAME;

    std::set<int> broken;
    int facing = -1;
    for (int k = 0; k < 28; ++k) {
        // The broken part is found by comparing the shown parts before and after, so the test
        // needs no knowledge of the breaking order.
        const std::vector<int> before = activeParts(ring);
        hitInner();
        const std::vector<int> after = activeParts(ring);
        ASSERT_EQ(after.size() + 1, before.size()) << "hit " << k << " broke a shown part";
        int gone = -1;
        for (int i : before) {
            if (std::find(after.begin(), after.end(), i) == after.end())
                gone = i;
        }
        // Nothing is predicted for the first hit; from then on each hit must break the part found
        // facing after the one before.
        if (facing >= 0) {
            EXPECT_EQ(gone, facing) << "hit " << k << " breaks the part that faced the player";
        }
        broken.insert(gone);
        facing = -1;
        for (int i : after) {
            if (angleBetween(ring->gameObject()->child(i)->eulerAngles().z, 0.0f) < 1e-2f)
                facing = i;
        }
        // Hit 27 breaks the last open part, so none is left to face the player.
        if (k < 27) {
            EXPECT_GE(facing, 0) << "after hit " << k << " an open part faces the player";
        }
    }
    EXPECT_EQ(broken.size(), 28u);
    EXPECT_EQ(gm->gameState, GameState::MENU) << "the ring is cleared";
}

INSTANTIATE_TEST_SUITE_P(Directions, ClosedParts, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "clockwise" : "counterClockwise");
                         });

// ---- Bonus ring ---------------------------------------------------------------------------

class BonusHits : public RingFixture {
  protected:
    void readyBonus(std::vector<int> golds) {
        eng::Store::shared().setInt("LEVEL", 5);
        ready();
        ASSERT_TRUE(gm->isInBonusMode());
        scene->createObject("MarketManager")->addComponent<MarketManager>();
        // The record is in place before the intro starts, because the golds come up with it. It is
        // a fixture member since the game manager is given its address.
        bonus.levels = {BonusStageInfo{std::move(golds), 40, 100,
                                       MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180}};
        gm->levelBonusMode = &bonus;
        startIntro();
        // The bonus intro lasts 35/24 + 0.45 s, about 1.91 s, so this runs past its end.
        runFor(2.5);
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        gm->gameState = GameState::INGAME;
        ring = bc->bonusCircle;
    }
    eng::GameObject* part(int i) const { return ring->gameObject()->child(i); }
    // A part's first child is its gold. Asking for the state in the hierarchy makes a broken
    // part's gold count as gone too.
    bool goldShows(int i) const { return part(i)->child(0)->activeInHierarchy(); }
    void hit(int i) { ring->aPartIsDestroyed(nullptr, 1.0f, part(i), goldShows(i)); }
    // The store answers 10 when no count is saved, so tests compare with a starting value rather
    // than with zero.
    int coins() const { return eng::Store::shared().getInt("userCoinCount", 10); }

    LevelBonusMode bonus;
    Blocks* ring = nullptr;
};

TEST_F(BonusHits, GoldsShowOnTheListedPartsOnly) {
    readyBonus({2, 9, 30});
    EXPECT_EQ(ring->partCount, 36);
    for (int i = 0; i < 36; ++i) {
        EXPECT_TRUE(part(i)->activeSelf());
        EXPECT_EQ(goldShows(i), i == 2 || i == 9 || i == 30) << "part " << i;
    }
    EXPECT_FALSE(bc->innerCircle->gameObject()->activeSelf());
    EXPECT_FALSE(bc->halka->activeSelf());
    EXPECT_TRUE(ring->canRotate) << "turning once the intro is over";
}

TEST_F(BonusHits, GoldsPayAsTheyAreStruckAndTheLastOneEndsTheLevel) {
    readyBonus({2, 9});
    const int start = coins();
    hit(5);
    EXPECT_FALSE(part(5)->activeSelf());
    EXPECT_EQ(coins(), start) << "no gold on that part";
    EXPECT_EQ(ring->remainingLife, 35);

    hit(2);
    EXPECT_EQ(ring->destroyedDiamondCount, 1);
    EXPECT_EQ(coins(), start + gm->bonusMultiplier);
    EXPECT_EQ(gm->gameState, GameState::INGAME);

    // The gold went down with its part, so this second hit reports no gold; the life count must
    // stay at 34 as well.
    hit(2);
    EXPECT_EQ(ring->remainingLife, 34) << "a broken part takes no second hit";
    EXPECT_EQ(ring->destroyedDiamondCount, 1);

    hit(9);
    EXPECT_EQ(coins(), start + 2 * gm->bonusMultiplier);
    EXPECT_EQ(gm->gameState, GameState::MENU) << "every gold taken ends the bonus level";
    // This holds the coins paid, golds times multiplier, while destroyedDiamondCount on the ring
    // counts the golds themselves.
    EXPECT_EQ(gm->lastDestroyedDiamondCount, 2 * gm->bonusMultiplier);
    EXPECT_EQ(ring->remainingLife, 33) << "with parts still standing";
}

TEST_F(BonusHits, NoGoldsListedEndsOnTheFirstHit) {
    readyBonus({});
    // Zero golds taken already equals zero listed, yet the level stays open after the intro until
    // a hit lands.
    hit(0);
    EXPECT_EQ(gm->gameState, GameState::MENU);
    EXPECT_EQ(gm->lastDestroyedDiamondCount, 0);
}

TEST_F(BonusHits, BreakingEveryPartEndsTheLevel) {
    readyBonus({3});
    // These 35 hits leave one part, so the final hit takes the last gold and the last part
    // together and must still pay just once.
    for (int i = 0; i < 36; ++i) {
        if (i != 3)
            ring->aPartIsDestroyed(nullptr, 1.0f, part(i), false);
    }
    EXPECT_EQ(gm->gameState, GameState::INGAME) << "the gold still stands";
    hit(3);
    EXPECT_EQ(ring->remainingLife, 0);
    EXPECT_EQ(gm->gameState, GameState::MENU);
    EXPECT_EQ(gm->lastDestroyedDiamondCount, gm->bonusMultiplier);
}

}  // namespace

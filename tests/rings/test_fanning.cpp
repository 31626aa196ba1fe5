#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "rings/RingTestSupport.h"

namespace {

// Parts come one per 1/rate s from the start, the first at once; a frame landing on a due time
// may count that part or not.
bool partsDueBy(double elapsed, double rate, int shown) {
    auto due = [&](double slack) {
        return std::min(36, static_cast<int>(std::floor(elapsed * rate + slack)) + 1);
    };
    return shown >= due(-1e-3) && shown <= due(1e-3);
}

class NormalIntro : public RingFixture, public ::testing::WithParamInterface<float> {};

// 36 open parts, one every 1/48 s from one end of the ring to the other; shooting is allowed
// once the last part's wait is over, 0.75 s after the start.
TEST_P(NormalIntro, ShowsOnePartPerStepThenAllowsShooting) {
    dt = GetParam();
    ready();
    level.stages = {std::make_shared<StageInfo>()};
    gm->currentLevelInfo = &level;
    bc->setInfo(1);
    startIntro();
    Blocks* ring = bc->innerCircle;
    ASSERT_EQ(activeParts(ring).size(), 1u) << "the first part at once";
    const int first = activeParts(ring).front();
    ASSERT_TRUE(first == 0 || first == 35);
    const bool forward = first == 0;

    double elapsed = 0.0;
    while (elapsed + dt < 0.75 - 1e-6) {
        step();
        elapsed += dt;
        const std::vector<int> shown = activeParts(ring);
        ASSERT_TRUE(partsDueBy(elapsed, 48.0, static_cast<int>(shown.size())))
            << shown.size() << " parts at " << elapsed << " s";
        // Always a run from the starting end.
        EXPECT_EQ(forward ? shown.front() : shown.back(), first);
        EXPECT_EQ(shown.back() - shown.front() + 1, static_cast<int>(shown.size()));
        ASSERT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "at " << elapsed << " s";
    }
    step();
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    EXPECT_EQ(activeParts(ring).size(), 36u);
    EXPECT_TRUE(bc->outerCircle->gameObject()->activeSelf());
    EXPECT_FALSE(bc->bonusCircle->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, NormalIntro,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(RingFixture, LaterStagesGoStraightIntoPlay) {
    ready();
    level.stages = {std::make_shared<StageInfo>(), std::make_shared<StageInfo>()};
    gm->currentLevelInfo = &level;
    gm->currentStage = 1;
    bc->setInfo(2);
    startIntro();
    runFor(1.0);
    EXPECT_EQ(gm->gameState, GameState::INGAME);
}

TEST_F(RingFixture, ARestartedIntroBeginsAgain) {
    ready();
    level.stages = {std::make_shared<StageInfo>()};
    gm->currentLevelInfo = &level;
    bc->setInfo(1);
    startIntro();
    runFor(0.5);
    startIntro();
    EXPECT_EQ(activeParts(bc->innerCircle).size(), 1u);
    runFor(0.6);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the first intro ended nothing";
    runFor(0.2);
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
}

class BonusIntro : public RingFixture, public ::testing::WithParamInterface<float> {};

// Parts start 1/24 s apart, each growing from a tenth of its height for 0.35 s and settling for
// 0.1 s; the ring starts turning when the last one has settled: 35/24 + 0.45 s.
TEST_P(BonusIntro, GrowsPartByPartThenTurns) {
    dt = GetParam();
    eng::Store::shared().setInt("LEVEL", 5);
    ready();
    startIntro();
    Blocks* ring = bc->bonusCircle;
    EXPECT_FALSE(ring->canRotate);
    constexpr double kLastStarts = 35.0 / 24.0;
    constexpr double kEnds = kLastStarts + 0.45;

    double elapsed = 0.0;
    while (elapsed + dt < kEnds - 1e-6) {
        step();
        elapsed += dt;
        const int started = static_cast<int>(activeParts(ring).size());
        ASSERT_TRUE(partsDueBy(elapsed, 24.0, started)) << started << " parts at " << elapsed;
        ASSERT_FALSE(ring->canRotate) << "at " << elapsed;
        ASSERT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "at " << elapsed;
        for (int i : activeParts(ring)) {
            const float y = ring->gameObject()->child(i)->localScale().y;
            ASSERT_GE(y, 0.078f - 1e-4f);
            ASSERT_LE(y, 0.78f * 1.05f + 1e-4f);
        }
    }
    step();
    EXPECT_TRUE(ring->canRotate);
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    for (int i = 0; i < 36; ++i)
        EXPECT_FLOAT_EQ(ring->gameObject()->child(i)->localScale().y, 0.78f) << "part " << i;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BonusIntro,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(RingFixture, MapIntroGrowsOnlyTheOpenParts) {
    eng::Store::shared().setInt("LEVEL", 4);
    ready();
    ASSERT_TRUE(gm->isInMapMode());
    StageInfo info;
    info.innerCircle_blockToBeClosedIndexes = {3, 4, 30};
    level.stages = {std::make_shared<StageInfo>(info)};
    gm->currentLevelInfo = &level;
    bc->setInfo(1);
    startIntro();
    Blocks* ring = bc->innerCircle;
    ASSERT_EQ(ring, bc->innerCircle_slice_mesh_map);
    runFor(32.0 / 24.0 + 0.45 - 0.05);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
    runFor(0.1);
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    const std::vector<int> shown = activeParts(ring);
    EXPECT_EQ(shown.size(), 33u);
    for (int i : {3, 4, 30})
        EXPECT_FALSE(ring->gameObject()->child(i)->activeSelf()) << "closed part " << i;
    for (int i : shown)
        EXPECT_FLOAT_EQ(ring->gameObject()->child(i)->localScale().y, 1.0f);
}

// A growing intro stopped half way leaves its parts as they are: none grows or shows later, and
// none that was shown goes; a second stop changes nothing either.
TEST_F(RingFixture, AStoppedGrowingIntroLeavesItsPartsAsTheyAre) {
    eng::Store::shared().setInt("LEVEL", 5);
    ready();
    startIntro();
    Blocks* ring = bc->bonusCircle;
    runFor(0.3);
    for (int stops = 0; stops < 2; ++stops) {
        ring->stopFanning();
        EXPECT_FALSE(ring->isFanning());
        const std::vector<int> shown = activeParts(ring);
        ASSERT_FALSE(shown.empty());
        ASSERT_LT(shown.size(), 36u);
        std::vector<float> heights;
        for (int i : shown)
            heights.push_back(ring->gameObject()->child(i)->localScale().y);
        runFor(2.5);
        EXPECT_EQ(activeParts(ring), shown);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(ring->gameObject()->child(shown[k])->localScale().y, heights[k])
                << "part " << shown[k];
        }
        EXPECT_FALSE(ring->canRotate);
        EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the intro ended nothing";
    }
}

// A level loaded after one that left parts up and parts struck starts its intro from at most its
// first part shown (and, in a bonus level, the listed golds on their parts), and ends with the
// open parts shown at full height.
class IntroAfterPlay : public RingFixture, public ::testing::WithParamInterface<int> {
  protected:
    Blocks* fanningRing() const { return gm->isInBonusMode() ? bc->bonusCircle : bc->innerCircle; }
    std::vector<int> openParts() const {
        std::vector<int> open;
        const StageInfo* stage =
            gm->isInBonusMode() ? nullptr : gm->currentLevelInfo->stages[0].get();
        for (int i = 0; i < 36; ++i) {
            if (!stage || std::find(stage->innerCircle_blockToBeClosedIndexes.begin(),
                                    stage->innerCircle_blockToBeClosedIndexes.end(),
                                    i) == stage->innerCircle_blockToBeClosedIndexes.end())
                open.push_back(i);
        }
        return open;
    }
    void playIntro() {
        for (int frames = 0; gm->gameState == GameState::INNER_CIRCLE_FANNING && frames < 600;
             ++frames)
            step();
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    }
    LevelBonusMode bonus;
};

TEST_P(IntroAfterPlay, StartsFromNoPartAndEndsWithTheOpenOnes) {
    eng::Store::shared().setInt("LEVEL", GetParam());
    ready();
    bonus.levels = {BonusStageInfo{{2, 9, 30}, 40, 100, MovementType::FULL_ROTATE_WITHOUT_STOP}};
    gm->levelBonusMode = &bonus;
    gm->loadLevel(false);
    playIntro();
    Blocks* ring = fanningRing();
    // What play leaves: parts struck, the others up.
    for (int i : {3, 4, 20})
        ring->gameObject()->child(i)->setActive(false);

    gm->loadLevel(false);
    ASSERT_EQ(fanningRing(), ring);
    EXPECT_TRUE(ring->gameObject()->activeInHierarchy());
    EXPECT_LE(activeParts(ring).size(), 1u) << "no part before the intro shows it";
    if (gm->isInBonusMode()) {
        for (int i = 0; i < 36; ++i) {
            EXPECT_EQ(ring->gameObject()->child(i)->child(0)->activeSelf(),
                      i == 2 || i == 9 || i == 30)
                << "gold of part " << i;
        }
    }
    step();
    EXPECT_EQ(activeParts(ring).size(), 1u) << "the first part at once";

    playIntro();
    const std::vector<int> open = openParts();
    EXPECT_EQ(activeParts(ring), open);
    EXPECT_EQ(ring->remainingLife, static_cast<int>(open.size()));
    const float height = gm->isInBonusMode() ? 0.78f : ring->gameObject()->child(0)->localScale().x;
    for (int i : open)
        EXPECT_FLOAT_EQ(ring->gameObject()->child(i)->localScale().y, height) << "part " << i;
}

// Level 1 is a plain level, 4 a map level and 5 a bonus level.
INSTANTIATE_TEST_SUITE_P(Levels, IntroAfterPlay, ::testing::Values(1, 4, 5));

}  // namespace

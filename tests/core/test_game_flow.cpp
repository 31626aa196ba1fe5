/*
 * Runs the game from start-up through loading and the camera intro to the first level, then checks
 * what is settled at game start and how the level buttons behave. Times are absolute seconds from
 * build(), which is why runUntil targets are sums of the constants below. Stored values and remote
 * settings are put in place before build() or toReady(), because the tests check what game start
 * makes of them. Many checks read the log, the visible trace of a level load or an adaptive
 * verdict.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/Text.h"
#include "levels/LevelManager.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "support/GameFixture.h"
#include "ui/RateUsManager.h"
#include "ui/UiManager.h"

namespace {

constexpr double kLoadingEnds = 2.5;
// Comes to 4.25 s. The camera holder is still turned around just before 3.25 s and has reached its
// final rotation once the last second is over.
constexpr double kIntroEnds = kLoadingEnds + 0.75 + 1.0;

// Compares unit quaternions by their dot product, the cosine of half the angle between them. The
// absolute value is needed because q and -q are the same rotation. The tolerance allows about half
// a degree.
bool sameRotation(const eng::Quat& q, const eng::Vec3& euler) {
    return std::abs(glm::dot(q, eng::quatFromEuler(euler))) > 1.0f - 1e-5f;
}

// The parameter is the frame time in seconds; the start-up times must hold whatever the frame
// rate.
class StartUpTiming : public GameFixture, public ::testing::WithParamInterface<float> {};

TEST_P(StartUpTiming, LoadingThenCameraIntroThenFirstLevel) {
    // Set before build() so that every frame of the start-up uses the tested length.
    dt = GetParam();
    build();
    GameManager* gm = game.gameManager;
    eng::GameObject* holder = game.player->cameraContainer;

    runUntil(kLoadingEnds - 0.05);
    EXPECT_EQ(gm->gameState, GameState::MENU);
    EXPECT_FALSE(loggedContaining("get level info"));

    runUntil(kLoadingEnds + 0.75 - 0.05);
    // Pitch 270 is a gimbal lock, so compare rotations, not read-back angles.
    EXPECT_TRUE(sameRotation(holder->localRotation(), {270.0f, 0.0f, 180.0f}))
        << "the intro starts turned around";

    runUntil(kIntroEnds - 0.05);
    EXPECT_EQ(gm->gameState, GameState::MENU) << "no level before the intro ends";

    // The slack grows with the frame length, since the steps after the intro land on whole frames:
    // 0.12 s at 30 frames per second, about 0.04 s at 144.
    runUntil(kIntroEnds + 3 * dt + 0.02);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
    // The logged number is one above the selection at level 1: 12 for the default 11, and 15 where
    // the remote settings select 14.
    EXPECT_TRUE(logged("get level info: 12"));
    EXPECT_TRUE(sameRotation(holder->localRotation(), {270.0f, 0.0f, 0.0f}));

    runUntil(kIntroEnds + 2.0);
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, StartUpTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

class GameFlow : public GameFixture {
  protected:
    // Runs to 6.25 s, past the fanning of the first level. Values that game start reads must be
    // stored before this call.
    void toReady() {
        build();
        runUntil(kIntroEnds + 2.0);
        ASSERT_EQ(game.gameManager->gameState, GameState::READY_FOR_SHOOT);
    }
    // Counts whole-line matches; each comparison adds 0 or 1.
    int countLines(const std::string& line) const {
        int n = 0;
        for (const auto& l : eng::Log::lines())
            n += l == line;
        return n;
    }
};

TEST_F(GameFlow, RemoteValueWaitLogsOncePerSecondUntilGameStart) {
    build();
    runUntil(kIntroEnds + 2.0);
    // The run lasts 6.25 s, yet only two lines appear, so the once-a-second wait ended with the
    // loading at 2.5 s.
    EXPECT_EQ(countLines("remote value check, LevelGroupID: 11"), 2);
    EXPECT_EQ(game.levelManager->SELECTED_LEVEL_SYSTEM_INDEX, 11);
}

TEST_F(GameFlow, RemoteSettingsAreAdoptedWhileLoading) {
    // Group 14 arrives with the bonus switch on, which gives the interval of 4 checked at the end.
    config.remoteSettings = RemoteSettings::Settings{14, std::nullopt, true};
    build();
    runUntil(1.5);
    EXPECT_TRUE(GameManager::isValueRetrieved);
    EXPECT_EQ(Values::LevelGroupID(), 14);
    EXPECT_EQ(game.levelManager->SELECTED_LEVEL_SYSTEM_INDEX, 14);
    runUntil(kIntroEnds + 0.5);
    EXPECT_EQ(countLines("remote value check, LevelGroupID: 14"), 1)
        << "the wait ends once adopted";
    EXPECT_TRUE(logged("get level info: 15"));
    EXPECT_EQ(game.gameManager->bonusLevelInterval, 4) << "the switch arrived before game start";
}

struct LadderCase {
    int storedRung;
    int expectedSelection;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LadderCase; it names the rung in failure messages.
void PrintTo(const LadderCase& c, std::ostream* os) {
    *os << "rung " << c.storedRung;
}

class AdaptiveGameStart : public GameFlow, public ::testing::WithParamInterface<LadderCase> {};

// Rungs outside the ladder act as its nearest end: 99 selects 19 just as 6 does, and -5 selects 11
// just as 0 does.
TEST_P(AdaptiveGameStart, TakesTheRungOfTheLadder) {
    eng::Store::shared().setInt("AdaptiveActiveStatus", 1);
    eng::Store::shared().setInt("CurrentAdaptiveIndex", GetParam().storedRung);
    toReady();
    EXPECT_EQ(game.levelManager->SELECTED_LEVEL_SYSTEM_INDEX, GetParam().expectedSelection);
}

// A rung put in the store by another writer stays on the ladder.
INSTANTIATE_TEST_SUITE_P(Rungs, AdaptiveGameStart,
                         ::testing::Values(LadderCase{0, 11}, LadderCase{3, 16}, LadderCase{6, 19},
                                           LadderCase{99, 19}, LadderCase{-5, 11}));

TEST_F(GameFlow, RhythmIsFixedAtGameStart) {
    eng::Store::shared().setInt("Bonus3ActiveStatus", 1);
    toReady();
    EXPECT_EQ(game.gameManager->bonusLevelInterval, 4);
    EXPECT_EQ(game.gameManager->mapliLevelInterval, 3);
    // Switching the bonus off after game start must not alter the interval, not even across a
    // restart.
    Values::setBonus3ActiveStatus(false);
    game.gameManager->restartLevelClicked();
    EXPECT_EQ(game.gameManager->bonusLevelInterval, 4);
}

TEST_F(GameFlow, StartTouchWorksOnlyWhenReady) {
    build();
    runUntil(kIntroEnds + 0.2);
    ASSERT_EQ(game.gameManager->gameState, GameState::INNER_CIRCLE_FANNING);
    // Touched 0.2 s after the intro, while the ring is still fanning out, so the touch must be
    // ignored rather than kept for later.
    touchStartArea();
    EXPECT_EQ(game.gameManager->gameState, GameState::INNER_CIRCLE_FANNING);
    runUntil(kIntroEnds + 2.0);
    touchStartArea();
    EXPECT_EQ(game.gameManager->gameState, GameState::INGAME);
    EXPECT_TRUE(UiManager::instance->gamePanelShown);
    touchStartArea();
    EXPECT_EQ(game.gameManager->gameState, GameState::INGAME);
}

TEST_F(GameFlow, PreviousLevelAtLevelOneDoesNothing) {
    toReady();
    // The first load has already logged its level info; without clearing, the last check would
    // find that line.
    eng::Log::clearMemory();
    game.gameManager->playPreviousLevelButtonClicked();
    EXPECT_EQ(game.gameManager->LEVEL(), 1);
    EXPECT_EQ(game.gameManager->gameState, GameState::READY_FOR_SHOOT) << "no restart";
    EXPECT_FALSE(loggedContaining("get level info"));
}

TEST_F(GameFlow, PreviousLevelStepsBackAndRestarts) {
    eng::Store::shared().setInt("LEVEL", 3);
    toReady();
    game.gameManager->setScore(30);
    game.gameManager->playPreviousLevelButtonClicked();
    EXPECT_EQ(game.gameManager->LEVEL(), 2);
    EXPECT_TRUE(logged("level set: 2"));
    EXPECT_EQ(game.gameManager->score(), 0);
    EXPECT_EQ(game.gameManager->gameState, GameState::INNER_CIRCLE_FANNING);
}

TEST_F(GameFlow, NextLevelKeepsTheScoreAndCountsOnlyWhenAsked) {
    toReady();
    GameManager* gm = game.gameManager;
    gm->setScore(40);
    // With false the level is loaded without counting as passed, so LEVEL stays at 1.
    gm->playNextLevelClicked(false);
    EXPECT_EQ(gm->LEVEL(), 1);
    EXPECT_FALSE(logged("aynı seviyede oynamaya devam etsin")) << "no adaptive check";
    gm->playNextLevelClicked(true);
    EXPECT_EQ(gm->LEVEL(), 2);
    // The Turkish line is a verdict to go on at the same difficulty; LEVEL itself still moves from
    // 1 to 2.
    EXPECT_TRUE(logged("aynı seviyede oynamaya devam etsin"));
    EXPECT_EQ(gm->score(), 40);
    gm->restartLevelClicked();
    EXPECT_EQ(gm->score(), 0);
    EXPECT_EQ(gm->LEVEL(), 2);
}

TEST_F(GameFlow, AdaptiveVerdictMovesTheSelection) {
    eng::Store::shared().setInt("AdaptiveActiveStatus", 1);
    eng::Store::shared().setInt("LEVEL", 14);  // non-bonus level 12 in the five-level rhythm
    toReady();
    game.gameManager->playNextLevelClicked(true);
    // The Turkish line says the level was too easy and should be made harder. The rung then rises
    // to 1, which selects 14.
    EXPECT_TRUE(logged("seviyeyi arttır çok kolay olmuş bu seviye"));
    // The fallback of -1 differs from any expected rung, so a value that was not written fails the
    // check.
    EXPECT_EQ(eng::Store::shared().getInt("CurrentAdaptiveIndex", -1), 1);
    EXPECT_EQ(game.levelManager->SELECTED_LEVEL_SYSTEM_INDEX, 14);
}

TEST_F(GameFlow, StagesStandInARowAheadOfTheCharacter) {
    toReady();
    GameManager* gm = game.gameManager;
    ASSERT_NE(gm->currentLevelInfo, nullptr);
    const int stages = static_cast<int>(gm->currentLevelInfo->stages.size());
    const float z = game.player->gameObject()->position().z;
    // The stage objects are a fixed set that levels share: those beyond the level's stage count
    // must be inactive. The first stands 4.2 units ahead of the character and the others follow at
    // equal gaps, with stations numbered from 1.
    for (int i = 0; i < GameManager::kStageObjectCount; ++i) {
        eng::GameObject* stage = gm->blockControllerList[static_cast<std::size_t>(i)]->gameObject();
        EXPECT_EQ(stage->activeSelf(), i < stages) << i;
        if (i < stages) {
            EXPECT_NEAR(stage->position().z,
                        z + 4.2f + static_cast<float>(i) * gm->spaceBetweenStages, 1e-4);
            EXPECT_EQ(gm->blockControllerList[static_cast<std::size_t>(i)]->currentStation, i + 1);
        }
    }
    EXPECT_EQ(UiManager::instance->stageCount, stages);
    EXPECT_EQ(gm->levelText->text, "关卡 1");
}

TEST_F(GameFlow, BonusLevelPlacesOnlyTheFirstStage) {
    eng::Store::shared().setInt("LEVEL", 5);
    toReady();
    GameManager* gm = game.gameManager;
    EXPECT_TRUE(gm->isInBonusMode());
    EXPECT_TRUE(gm->blockControllerList[0]->gameObject()->activeSelf());
    EXPECT_FALSE(gm->blockControllerList[1]->gameObject()->activeSelf());
    EXPECT_FALSE(UiManager::instance->levelBarsShown);
    // In bonus mode the ball count comes from the bonus stage info, not from the level's list of
    // stages.
    EXPECT_EQ(gm->getCurrentStageBallCount(), gm->getBonusStageInfo()->ballCount);
}

TEST_F(GameFlow, RateRequestsComeFromLaterLoadsFromLevelEight) {
    eng::Store::shared().setInt("LEVEL", 8);
    toReady();
    EXPECT_EQ(game.rateUsManager->requestCount(), 0) << "the first load never asks";
    game.gameManager->restartLevelClicked();
    // Passing false keeps the level at 8, so both later loads are at the threshold and each adds
    // one request.
    game.gameManager->playNextLevelClicked(false);
    EXPECT_EQ(game.rateUsManager->requestCount(), 2);
}

TEST_F(GameFlow, NonPositiveStoredLevelStillLoadsALevel) {
    eng::Store::shared().setInt("LEVEL", -3);
    toReady();
    EXPECT_NE(game.gameManager->currentLevelInfo, nullptr);
}

TEST_F(GameFlow, EndlessModeMakesTheExtraStageObjectsOnce) {
    toReady();
    game.gameManager->doGenerationForEndlessSystem();
    // The repeated call must add nothing: the list stays at 100 instead of growing again.
    game.gameManager->doGenerationForEndlessSystem();
    EXPECT_EQ(game.gameManager->blockControllerList.size(), 100u);
}

}  // namespace

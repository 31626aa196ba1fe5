/*
 * Drives the game manager straight through failure, second chance, scoring, bonus completion and
 * stage completion, then checks its state, counters, stored values and sent messages. toInPlay
 * brings the game to the point where shots count, so a test that needs a certain level or best
 * score writes it to the store first. From there the tests call the manager's handlers directly
 * instead of shooting, and run time on only where a delay matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/Text.h"
#include "host/HostPlatform.h"
#include "host/SendMsgAndroidUtil.h"
#include "levels/AdaptiveLevels.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

namespace {

// Failure, second chance and bonus completion as the game manager runs them.
class Completion : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
    }
    // The installed platform is static and outlives the fixture, so it goes back to none here;
    // otherwise a later test would inherit the simulated host.
    void TearDown() override {
        GameFixture::TearDown();
        HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    }
    // Sets gm, which is null until build() has run. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void toInPlay() {
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
    }
    static int sent(const std::string& message) {
        const auto& all = SendMsgAndroidUtil::sentMessages();
        return static_cast<int>(std::count(all.begin(), all.end(), message));
    }
    bool offerShown() const { return UiManager::instance->gameOverPanel->activeInHierarchy(); }

    GameManager* gm = nullptr;
};

TEST_F(Completion, FailureOpensTheOfferOneSecondLaterAndCountsOnce) {
    toInPlay();
    gm->setScore(42);
    gm->gameOver(nullptr, nullptr);
    gm->gameOver(nullptr, nullptr);  // a second ball in the same frame
    EXPECT_EQ(gm->gameState, GameState::MENU);
    EXPECT_EQ(gm->gameOvers, 1);
    EXPECT_EQ(sent("GameOver"), 1);

    // The two runs bracket the one-second delay: still closed after 0.95 s, open after 1.05 s.
    runFor(0.95);
    EXPECT_FALSE(offerShown());
    runFor(0.1);
    EXPECT_TRUE(offerShown());
    EXPECT_EQ(gm->gameOverScoreText->text, "42");
}

TEST_F(Completion, SecondChanceResumesTheStageAndTheNextFailureCountsAgain) {
    eng::Store::shared().setInt("LEVEL", 10);
    toInPlay();
    gm->gameOver(nullptr, nullptr);
    runFor(1.1);
    gm->secondChanceUsed();
    EXPECT_EQ(gm->gameState, GameState::INGAME);
    EXPECT_EQ(gm->currentStage, 0);
    // Play has resumed, so this failure is a new one: gameOvers goes from 1 to 2 while
    // secondChances stays at 1.
    gm->gameOver(nullptr, nullptr);
    EXPECT_EQ(gm->gameOvers, 2);
    EXPECT_EQ(gm->secondChances, 1);
    EXPECT_EQ(sent("GameOver"), 2);
    EXPECT_EQ(eng::Store::shared().getInt("LevelGameOverCount", 0), 2)
        << "each failure from level 10 on counts for the adaptive ladder";
}

TEST_F(Completion, ScoreAddsTheLevelAndRaisesTheBestOnlyWhenPassed) {
    eng::Store::shared().setInt("LEVEL", 12);
    eng::Store::shared().setInt("BEST_SCORE", 24);
    toInPlay();
    // Each call adds the level, 12: the score goes 12, 24, then 36, and only the last passes the
    // stored best of 24.
    gm->incrementScore(nullptr, nullptr, 0.0f);
    gm->incrementScore(nullptr, nullptr, 0.0f);
    EXPECT_EQ(gm->score(), 24);
    EXPECT_EQ(gm->BEST_SCORE(), 24) << "equal is not better";
    gm->incrementScore(nullptr, nullptr, 0.0f);
    EXPECT_EQ(gm->BEST_SCORE(), 36);
    EXPECT_EQ(gm->bestScoreText->text, "36");
    gm->gameState = GameState::MENU;
    gm->incrementScore(nullptr, nullptr, 0.0f);
    EXPECT_EQ(gm->score(), 36) << "no score outside play";
}

TEST_F(Completion, BonusLevelCompletesOncePerLoad) {
    eng::Store::shared().setInt("LEVEL", 5);
    toInPlay();
    ASSERT_TRUE(gm->isInBonusMode());
    eng::Log::clearMemory();
    gm->bonusLevelCompleted(50);
    // The differing count shows which call took effect: 50 must remain, not 70.
    gm->bonusLevelCompleted(70);
    EXPECT_EQ(gm->lastDestroyedDiamondCount, 50);
    EXPECT_EQ(gm->gameState, GameState::MENU);
    EXPECT_EQ(gm->levelsCompleted, 1);
    const auto& lines = eng::Log::lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "return due to second call"), 1);
}

TEST_F(Completion, StageCompletionOutsidePlayDoesNothing) {
    toInPlay();
    // The state is forced by hand, so the only thing stopping the stage from advancing is that
    // play is not on.
    gm->gameState = GameState::MENU;
    gm->stageCompleted();
    EXPECT_EQ(gm->currentStage, 0);
    EXPECT_EQ(gm->stagesCompleted, 0);
}

}  // namespace

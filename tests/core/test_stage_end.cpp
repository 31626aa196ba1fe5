// The ends of a stage and of a level as the player sees them: the stage bar lights the next
// stage as soon as one is cleared (and the game-over panel's bar shows the stage that was
// lost), and the stages vanish while the level-completed panel shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "engine/ui/Image.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/ShotPlay.h"
#include "ui/UiManager.h"

namespace {

// How many stage marks of a bar are lit: stage 1, 2 and 3 in that order.
int litStages(const std::array<eng::Image*, 3>& marks) {
    const UiManager* ui = UiManager::instance;
    int lit = 0;
    for (const eng::Image* mark : marks) {
        if (mark && mark->gameObject()->activeInHierarchy() && mark->color == ui->activeStageColor)
            ++lit;
    }
    return lit;
}

class StageEnd : public ShotPlay {
  protected:
    static int inPlayBar() {
        const UiManager* ui = UiManager::instance;
        return litStages({ui->stage_1_image, ui->stage_2_image, ui->stage_3_image});
    }
    static int startBar() {
        const auto& s = UiManager::instance->startBarStageImages;
        return litStages({s[0], s[1], s[3]});
    }
    static int gameOverBar() {
        const UiManager* ui = UiManager::instance;
        return litStages(
            {ui->gameOver_stage_1_image, ui->gameOver_stage_2_image, ui->gameOver_stage_3_image});
    }
    bool levelCompletedShown() const {
        return UiManager::instance->levelCompletedPanel->activeInHierarchy();
    }
};

TEST_F(StageEnd, TheStageBarLightsEachNextStageAsTheStageBeforeIsCleared) {
    ASSERT_NO_FATAL_FAILURE(toInPlayWithStages(3));
    EXPECT_EQ(inPlayBar(), 1);
    for (int cleared = 1; cleared <= 2; ++cleared) {
        ASSERT_NO_FATAL_FAILURE(clearStage());
        EXPECT_EQ(inPlayBar(), cleared + 1) << "as soon as stage " << cleared << " is cleared";
        // Still so through the flight and the next stage's intro.
        ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
        EXPECT_EQ(inPlayBar(), cleared + 1);
    }
    // Lost on the third stage: the game-over panel's bar shows how far the player came.
    oneObstacleTurning(90.0f);
    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    ASSERT_TRUE(
        waitFor([&] { return UiManager::instance->gameOverPanel->activeInHierarchy(); }, 1.5));
    EXPECT_EQ(gameOverBar(), 3);
}

TEST_F(StageEnd, OnATwoStageLevelTheBarHasTwoMarks) {
    ASSERT_NO_FATAL_FAILURE(toInPlayWithStages(2));
    EXPECT_FALSE(UiManager::instance->stage_3_image->gameObject()->activeInHierarchy());
    ASSERT_NO_FATAL_FAILURE(clearStage());
    EXPECT_EQ(inPlayBar(), 2);
    ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
    oneObstacleTurning(90.0f);
    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    ASSERT_TRUE(
        waitFor([&] { return UiManager::instance->gameOverPanel->activeInHierarchy(); }, 1.5));
    EXPECT_EQ(gameOverBar(), 2);
}

TEST_F(StageEnd, DecliningTheOfferOnALaterStageStartsTheBarAgain) {
    ASSERT_NO_FATAL_FAILURE(toInPlayWithStages(3));
    ASSERT_NO_FATAL_FAILURE(clearStage());
    ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
    oneObstacleTurning(90.0f);
    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    ASSERT_TRUE(
        waitFor([&] { return UiManager::instance->gameOverPanel->activeInHierarchy(); }, 1.5));
    EXPECT_EQ(gameOverBar(), 2);
    click("SkipButton");
    EXPECT_EQ(startBar(), 1) << "the level starts again from its first stage";
    ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::READY_FOR_SHOOT; }, 5.0));
    touchStartArea();
    EXPECT_EQ(inPlayBar(), 1);
    EXPECT_EQ(gm->currentStage, 0);
}

TEST_F(StageEnd, TheStagesVanishWhileTheLevelCompletedPanelShows) {
    toInPlay(1);
    const int level = gm->LEVEL();
    const std::size_t stages = gm->currentLevelInfo->stages.size();
    for (std::size_t s = 0; s < stages; ++s) {
        if (s > 0) {
            ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
        }
        ASSERT_NO_FATAL_FAILURE(clearStage());
    }
    ASSERT_TRUE(waitFor([&] { return levelCompletedShown(); }, 5.0)) << "the level was completed";
    const double shownAt = scene->clock().time();
    int panelFrames = 0;
    int framesWithAStage = 0;
    while (levelCompletedShown() && scene->clock().time() < shownAt + 3.0) {
        bool shown = false;
        for (const BlockController* bc : gm->blockControllerList)
            shown = shown || bc->gameObject()->activeInHierarchy();
        framesWithAStage += shown ? 1 : 0;
        frame(false);
        ++panelFrames;
    }
    EXPECT_GT(scene->clock().time() - shownAt, 1.3) << "the panel stays about 1.35 s";
    EXPECT_EQ(framesWithAStage, 0) << "of " << panelFrames << " frames under the panel";
    EXPECT_FALSE(levelCompletedShown());
    // Then the next level stands on the road.
    EXPECT_EQ(gm->LEVEL(), level + 1);
    EXPECT_TRUE(gm->blockControllerList[0]->gameObject()->activeInHierarchy());
}

// A bonus level is over when its balls are spent or its golds taken: its ring stops where it
// stands while the character flies off, and stays so under the bonus panel.
TEST_F(StageEnd, TheBonusRingStandsStillOnceTheBonusLevelIsOver) {
    toInPlay(5);
    ASSERT_TRUE(gm->isInBonusMode());
    const eng::GameObject* ring = stage()->bonusCircle->gameObject();
    const float start = ring->eulerAngles().z;
    runFor(0.5);
    ASSERT_GT(std::abs(turnBetween(start, ring->eulerAngles().z)), 5.0f) << "it turns in play";

    const int completed = gm->levelsCompleted;
    const double end = scene->clock().time() + 30.0;
    while (gm->levelsCompleted == completed && scene->clock().time() < end)
        frame(true);
    ASSERT_EQ(gm->levelsCompleted, completed + 1) << "the bonus level ended";
    frame(false);
    const float stoppedAt = ring->eulerAngles().z;
    float largest = 0.0f;
    const auto panelShown = [] {
        return UiManager::instance->bonusLevelPanel->activeInHierarchy();
    };
    while (!panelShown() && scene->clock().time() < end) {
        frame(false);
        largest = std::max(largest, std::abs(turnBetween(stoppedAt, ring->eulerAngles().z)));
    }
    ASSERT_TRUE(panelShown());
    runFor(1.0);
    largest = std::max(largest, std::abs(turnBetween(stoppedAt, ring->eulerAngles().z)));
    EXPECT_LT(largest, 1e-3f) << "degrees turned after the end";
}

}  // namespace

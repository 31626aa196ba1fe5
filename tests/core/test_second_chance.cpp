// The second chance as the player takes it: the rewarded video from the game-over panel, then
// the same stage again with its obstacle ring turning as before; a failure after it is met
// like the first, and the next stage turns too.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "engine/ui/Text.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/ShotPlay.h"
#include "ui/UiManager.h"

namespace {

class SecondChance : public ShotPlay {
  protected:
    bool offerShown() const { return UiManager::instance->gameOverPanel->activeInHierarchy(); }

    // From a failure on the current stage to play resumed through the offer's video.
    void failAndTakeTheOffer() {
        ASSERT_NO_FATAL_FAILURE(failOnPurpose());
        ASSERT_TRUE(waitFor([&] { return offerShown(); }, 1.5));
        click("SecondChanceButton");
        ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0))
            << "the reward never came";
    }

    // Degrees the obstacle ring turns over `seconds` with the finger lifted.
    float turnOver(double seconds) {
        float turned = 0.0f;
        float last = obstacleRingAngle();
        for (double t = 0.0; t < seconds; t += dt) {
            frame(false);
            const float now = obstacleRingAngle();
            turned += turnBetween(last, now);
            last = now;
        }
        return turned;
    }
};

class SecondChanceFrames : public SecondChance, public ::testing::WithParamInterface<float> {};

TEST_P(SecondChanceFrames, TheObstacleRingTurnsAgainAtItsSpeed) {
    dt = GetParam();
    toInPlay(1);
    oneObstacleTurning(90.0f);
    const float before = turnOver(1.0);
    ASSERT_NEAR(std::abs(before), 90.0f, 3.0f);

    ASSERT_NO_FATAL_FAILURE(failAndTakeTheOffer());
    const float after = turnOver(1.0);
    EXPECT_NEAR(after, before, 3.0f) << "the same way and as fast as before the failure";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SecondChanceFrames,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(SecondChance, OnALaterStageItIsThatStagesRingThatTurnsAgain) {
    ASSERT_NO_FATAL_FAILURE(toInPlayWithStages(2));
    ASSERT_NO_FATAL_FAILURE(clearStage());
    ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
    ASSERT_EQ(gm->currentStage, 1);
    oneObstacleTurning(60.0f);
    ASSERT_NO_FATAL_FAILURE(failAndTakeTheOffer());
    EXPECT_NEAR(std::abs(turnOver(1.0)), 60.0f, 3.0f);
}

TEST_F(SecondChance, AFailureAfterTheRewardStopsTheRingAndOffersAgain) {
    toInPlay(3);
    oneObstacleTurning(120.0f);
    ASSERT_NO_FATAL_FAILURE(hitOnce());
    ASSERT_NO_FATAL_FAILURE(failAndTakeTheOffer());
    ASSERT_NO_FATAL_FAILURE(hitOnce());
    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    EXPECT_NEAR(turnOver(0.9), 0.0f, 1e-3f);
    ASSERT_TRUE(waitFor([&] { return offerShown(); }, 0.5));
    EXPECT_EQ(gm->gameOverScoreText->text, "6") << "both parts of the stage count, at 3 each";
    EXPECT_EQ(gm->gameOvers, 2);
}

TEST_F(SecondChance, TheNextStageTurnsWhenTheCharacterGetsThere) {
    ASSERT_NO_FATAL_FAILURE(toInPlayWithStages(2));
    oneObstacleTurning(90.0f);
    ASSERT_NO_FATAL_FAILURE(failAndTakeTheOffer());
    ASSERT_NO_FATAL_FAILURE(clearStage());
    ASSERT_TRUE(waitFor([&] { return gm->gameState == GameState::INGAME; }, 5.0));
    ASSERT_EQ(gm->currentStage, 1);
    // The stage's own motion, whatever its pattern: over two seconds it turns.
    EXPECT_GT(std::abs(turnOver(2.0)), 20.0f);
}

}  // namespace

// A failure as the player meets it: a ball fired into a turning obstacle stops every ring where
// it stands, and a second later the game-over panel shows the run's score, the best score and
// the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/ui/Text.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/ShotPlay.h"
#include "ui/UiManager.h"

namespace {

class GameOver : public ShotPlay {
  protected:
    bool offerShown() const { return UiManager::instance->gameOverPanel->activeInHierarchy(); }
};

class GameOverFrames : public GameOver, public ::testing::WithParamInterface<float> {};

TEST_P(GameOverFrames, TheRingsStandStillFromTheFailureThroughTheOffer) {
    dt = GetParam();
    toInPlay(1);
    oneObstacleTurning(90.0f);
    const float start = obstacleRingAngle();
    runFor(0.5);
    ASSERT_NEAR(std::abs(turnBetween(start, obstacleRingAngle())), 45.0f, 3.0f)
        << "the ring turns while the attempt is on";

    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    // Every stage the player can see ahead keeps its obstacles where they are, too.
    std::vector<float> stoppedAt;
    for (BlockController* bc : gm->blockControllerList)
        stoppedAt.push_back(bc->outerCircle->gameObject()->eulerAngles().z);
    bool offered = false;
    for (double t = 0.0; t < 3.0; t += dt) {
        frame(false);
        offered = offered || offerShown();
        for (std::size_t i = 0; i < stoppedAt.size(); ++i) {
            const float now =
                gm->blockControllerList[i]->outerCircle->gameObject()->eulerAngles().z;
            ASSERT_NEAR(turnBetween(stoppedAt[i], now), 0.0f, 1e-3f)
                << "stage " << i + 1 << " ring moved " << t << " s after the failure";
        }
    }
    EXPECT_TRUE(offered) << "the offer opened meanwhile";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameOverFrames,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

struct LabelCase {
    int level;
    int storedBest;
    int hits;
    const char* best;   // what the panel shows as the best score
    const char* score;  // and as this attempt's score
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << "level " << c.level << ", best " << c.storedBest << ", " << c.hits << " hits";
}

class GameOverLabels : public GameOver, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(GameOverLabels, ThePanelShowsTheBestScoreTheScoreAndTheLevel) {
    const LabelCase& c = GetParam();
    eng::Store::shared().setInt("BEST_SCORE", c.storedBest);
    toInPlay(c.level);
    oneObstacleTurning(120.0f);
    for (int i = 0; i < c.hits; ++i)
        ASSERT_NO_FATAL_FAILURE(hitOnce());
    ASSERT_NO_FATAL_FAILURE(failOnPurpose());
    ASSERT_TRUE(waitFor([&] { return offerShown(); }, 1.5));

    const UiManager* ui = UiManager::instance;
    for (const eng::Text* label :
         {gm->gameOverBestScoreText, gm->gameOverScoreText, ui->gameOverLevelText}) {
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->gameObject()->activeInHierarchy()) << label->gameObject()->name();
    }
    EXPECT_EQ(gm->gameOverBestScoreText->text, c.best);
    EXPECT_EQ(gm->gameOverScoreText->text, c.score);
    EXPECT_EQ(ui->gameOverLevelText->text, "关卡" + std::to_string(c.level));
}

// Each part is worth the level: the best is the stored one until this attempt passes it.
// Level 4 is a map level.
INSTANTIATE_TEST_SUITE_P(Scores, GameOverLabels,
                         ::testing::Values(LabelCase{3, 500, 3, "500", "9"},
                                           LabelCase{3, 4, 3, "9", "9"},
                                           LabelCase{7, 30, 2, "30", "14"},
                                           LabelCase{2, 0, 0, "0", "0"},
                                           LabelCase{4, 10, 3, "12", "12"}));

}  // namespace

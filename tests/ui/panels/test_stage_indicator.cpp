/*
 * Checks that one call to set the stage paints the in-play bar, the start bar and the game-over
 * bar alike. Each bar has five marks, compared with the lit and unlit colours, and the third
 * stage's mark is hidden in a level of two stages. The last two tests cover the visibility of the
 * level bars and the text of the captions.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/panels/PanelsFixture.h"

namespace {

// Marks in the order stage 1, stage 2, line to 2, stage 3, line to 3.
using Marks = std::array<eng::Image*, 5>;

// The stage counts from 0, so stage 2 of 3 is the last one; lit follows the order of Marks.
struct StageCase {
    int stage;
    int maxStageCount;
    std::array<bool, 5> lit;
    bool thirdShown;
};

std::ostream& operator<<(std::ostream& os, const StageCase& c) {
    return os << "stage " << c.stage << " of " << c.maxStageCount;
}

class StageIndicator : public PanelsFixture, public ::testing::WithParamInterface<StageCase> {
  protected:
    void expectPainted(const Marks& marks, const char* which) {
        const StageCase& c = GetParam();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // An ASSERT leaves just this helper, so a null mark ends the checks of this bar and
            // the caller goes on with the next.
            ASSERT_NE(marks[i], nullptr) << which << " " << i;
            const eng::Color want = c.lit[i] ? ui->activeStageColor : ui->notActiveStageColor;
            EXPECT_EQ(marks[i]->color, want) << which << " mark " << i;
        }
        EXPECT_EQ(marks[3]->gameObject()->activeSelf(), c.thirdShown) << which;
        EXPECT_TRUE(marks[4]->gameObject()->activeSelf()) << which << ": lines stay, recoloured";
    }
};

TEST_P(StageIndicator, EveryBarShowsTheStageBeingPlayed) {
    build();
    // Paint everything lit first, so a mark left over from before shows up.
    ui->setCurrentStage(2, 3);
    ui->setCurrentStage(GetParam().stage, GetParam().maxStageCount);
    expectPainted({ui->stage_1_image, ui->stage_2_image, ui->stage_2_lineImage, ui->stage_3_image,
                   ui->stage_3_lineImage},
                  "in-play bar");
    const auto& s = ui->startBarStageImages;
    expectPainted({s[0], s[1], s[2], s[3], s[4]}, "start bar");
    expectPainted(
        {ui->gameOver_stage_1_image, ui->gameOver_stage_2_image, ui->gameOver_stage_2_lineImage,
         ui->gameOver_stage_3_image, ui->gameOver_stage_3_lineImage},
        "game-over bar");
}

// A line lights up one stage before the mark it leads to. At stage 0 the line to 2 is lit while
// mark 2 is not; at stage 1 the line to 3 is lit, even in a two-stage level where mark 3 is
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageIndicator,
    ::testing::Values(StageCase{0, 3, {true, false, true, false, false}, true},
                      StageCase{1, 3, {true, true, true, false, true}, true},
                      StageCase{2, 3, {true, true, true, true, true}, true},
                      StageCase{0, 2, {true, false, true, false, false}, false},
                      StageCase{1, 2, {true, true, true, false, true}, false}));

TEST_F(PanelsFixture, LevelBarsFollowTheLevelKind) {
    build();
    ui->showOrHideLevelBars(false);
    EXPECT_FALSE(ui->levelBarStartPanel->activeSelf());
    EXPECT_FALSE(ui->levelBarGamePanel->activeSelf());
    ui->showOrHideLevelBars(true);
    EXPECT_TRUE(ui->levelBarStartPanel->activeSelf());
    EXPECT_TRUE(ui->levelBarGamePanel->activeSelf());
}

TEST_F(PanelsFixture, CaptionsCarryTheStoredLevel) {
    // The level is stored before build(), because the start caption is checked without an update
    // call. That caption has a space before the number, the game-over one has none.
    eng::Store::shared().setInt("LEVEL", 42);
    build();
    EXPECT_EQ(ui->levelTxtOnStartPanel->text, "关卡 42") << "written before the first frame";
    ui->updateGameOverLevelText();
    EXPECT_EQ(ui->gameOverLevelText->text, "关卡42");
    ui->updateRemainingBallCount(7);
    EXPECT_EQ(ui->secondModeBallCountText->text, "x 7");
}

}  // namespace

/*
 * Compares the laid-out rectangles of HUD objects found by name in the full game scene, and checks
 * when the stage bars first appear. Heights grow upwards, so an object stands below another when
 * its max.y is no greater than the other's min.y.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

// What the player sees of the HUD's layout.
namespace {

class HudLayout : public GameFixture {
  protected:
    eng::UiRect rectOf(const char* name) const {
        const eng::GameObject* o = scene->find(name);
        EXPECT_NE(o, nullptr) << name;
        return eng::UiLayout::rectOf(o);
    }
};

TEST_F(HudLayout, TheRatePromptsButtonsAreEvenlySpaced) {
    build();
    const eng::UiRect yes = rectOf("RateUsYesButton");
    const eng::UiRect later = rectOf("RateUsLaterButton");
    const eng::UiRect never = rectOf("RateUsNeverButton");
    // From top to bottom the order is yes, later, never, so a gap is the upper button's lower edge
    // less the lower button's upper edge.
    const float gap1 = yes.min.y - later.max.y;
    const float gap2 = later.min.y - never.max.y;
    EXPECT_GT(gap1, 0.0f);
    EXPECT_FLOAT_EQ(gap1, gap2);
    EXPECT_GT(never.min.y, rectOf("RateUsBox").min.y) << "inside the box";
    EXPECT_LT(yes.max.y, rectOf("RateUsTitle").min.y) << "below the title";
}

TEST_F(HudLayout, TheBonusResultTitleStandsBelowTheInPlayBand) {
    build();
    const eng::UiRect title = rectOf("BonusLevelTitle");
    for (const char* name : {"ScoreText", "LevelText", "LevelBarGamePanel", "BestScoreText"})
        EXPECT_LE(title.max.y, rectOf(name).min.y) << name;
}

TEST_F(HudLayout, TheStageBarsWaitForTheFirstLevel) {
    build();
    step();
    UiManager* ui = UiManager::instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->levelBarStartPanel->activeSelf()) << "no unlit marks during the intro";
    EXPECT_FALSE(ui->levelBarGamePanel->activeSelf());
    // By this time the first level has switched the bars on and painted its opening stage.
    runUntil(kReady);
    EXPECT_TRUE(ui->levelBarStartPanel->activeInHierarchy());
    EXPECT_EQ(ui->stage_1_image->color, ui->activeStageColor);
}

}  // namespace

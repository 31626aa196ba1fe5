/*
 * Checks how the level-completed panel fills the bonus bar: opening it sets the share of the
 * levels already done, and a sequence then adds one level's share over the next frames. The first
 * suite runs both cycles with various levels and leftover fills. The second repeats one case at
 * three frame times and also checks that the filling stops.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/Values.h"
#include "engine/ui/Image.h"
#include "ui/panels/PanelsFixture.h"

namespace {

struct FillCase {
    bool threeLevelCycle;
    int level;
    float before;  // fill amount left from earlier
    float set;     // what opening the panel sets
    float filled;  // after the filling sequence
};

// gtest prints a failing parameter through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FillCase& c) {
    return os << (c.threeLevelCycle ? "3-cycle" : "5-cycle") << " level " << c.level;
}

class BonusBar : public PanelsFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BonusBar, OpeningSetsTheLevelsShareThenFillsOneMore) {
    const FillCase& c = GetParam();
    eng::Store::shared().setInt("LEVEL", c.level);
    Values::setBonus3ActiveStatus(c.threeLevelCycle);
    build();
    // Replaces whatever the build left in the bar, so the rows where set equals before prove that
    // opening leaves the fill alone.
    ui->bonusLevelFillFg->fillAmount = c.before;

    ui->ShowLevelCompletedPanel(true);
    // The first addition comes in the opening frame.
    const float firstStep = UiManager::kBonusFillPerSecond *
                            (c.threeLevelCycle ? UiManager::kBonus3FillFactor : 1.0f) * dt;
    EXPECT_NEAR(ui->bonusLevelFillFg->fillAmount, c.set + firstStep, 1e-5);

    runFor(1.0);
    EXPECT_NEAR(ui->bonusLevelFillFg->fillAmount, c.filled, 0.02);
    // The tolerance above would let a fill slightly over 1 pass, so the upper limit is checked on
    // its own.
    EXPECT_LE(ui->bonusLevelFillFg->fillAmount, 1.0f);
    EXPECT_EQ(ui->bonusLevelFillFg->sprite, c.threeLevelCycle ? ui->bonus3Fill : ui->bonus5Fill);
    EXPECT_EQ(ui->bonusLevelBG->sprite, c.threeLevelCycle ? ui->bonus3BG : ui->bonus5BG);
}

constexpr float kThird = 1.0f / 3.0f;

// In the five-level rows set is (level % 5 - 1) quarters: 9 gives 3 * 0.25 = 0.75, and one more
// quarter fills the bar. The other rows repeat after four levels with thirds: 3 % 4 = 3 gives 2/3.
INSTANTIATE_TEST_SUITE_P(
    Cycles, BonusBar,
    ::testing::Values(FillCase{false, 6, 0.9f, 0.0f, 0.25f}, FillCase{false, 7, 0.0f, 0.25f, 0.5f},
                      FillCase{false, 9, 0.0f, 0.75f, 1.0f},
                      FillCase{false, 10, 0.4f, 0.4f, 0.65f},  // remainder 0 leaves it
                      FillCase{false, -3, 0.1f, 0.1f, 0.35f},  // negative remainder leaves it
                      FillCase{true, 1, 0.5f, 0.0f, kThird},
                      FillCase{true, 2, 0.0f, kThird, 2 * kThird},
                      FillCase{true, 3, 0.0f, 0.6666667f, 1.0f},
                      FillCase{true, 4, 0.2f, 0.2f, 0.2f + kThird}));

class BonusFillTiming : public PanelsFixture, public ::testing::WithParamInterface<float> {};

// One level's share, whatever the frame rate.
TEST_P(BonusFillTiming, FillsAboutAQuarterInTheFiveLevelCycle) {
    // The frame time is chosen before build(), which already runs a frame.
    dt = GetParam();
    eng::Store::shared().setInt("LEVEL", 2);
    build();
    ui->ShowLevelCompletedPanel(true);
    runFor(0.7);
    EXPECT_NEAR(ui->bonusLevelFillFg->fillAmount, 0.5f, 0.02);
    const float settled = ui->bonusLevelFillFg->fillAmount;
    runFor(0.3);
    EXPECT_FLOAT_EQ(ui->bonusLevelFillFg->fillAmount, settled) << "the sequence has ended";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BonusFillTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace

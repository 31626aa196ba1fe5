/*
 * Runs the full game fixture and checks effects by what reaches the screen: a flying coin, the
 * bonus sparkle and the beating power button. The two moving effects are measured through
 * drawnCentre(), sampled once a frame so that the path is checked as well as its end. The
 * sparkle's absence during play and the button's beat are read from active flags and local scale
 * instead. Each test calls build() before it looks up an instance or a scene object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Animator.h"
#include "engine/Store.h"
#include "engine/ui/UiLayout.h"
#include "player/PerfectManager.h"
#include "support/GameFixture.h"
#include "ui/BonusParticleAnimator.h"
#include "ui/CoinCollectAnimationController.h"
#include "ui/UiManager.h"

// Where the effects are drawn: the drawing layer places UI by its layout, so these read the
// laid-out rectangles, not the objects' positions.
namespace {

// Midpoint of the laid-out rectangle: corners (100, 200) and (140, 260) give (120, 230).
eng::Vec2 drawnCentre(const eng::GameObject* o) {
    const eng::UiRect r = eng::UiLayout::rectOf(o);
    return (r.min + r.max) * 0.5f;
}

class EffectsOnScreen : public GameFixture {};

TEST_F(EffectsOnScreen, AFlyingCoinIsDrawnMovingOntoTheCoinCounterIcon) {
    build();
    step();
    CoinCollectAnimationController* coins = CoinCollectAnimationController::instance;
    ASSERT_NE(coins, nullptr);
    eng::GameObject* icon = scene->find("CoinCounterIcon");
    ASSERT_NE(icon, nullptr);
    const eng::Vec2 target = drawnCentre(icon);
    eng::GameObject* coin = coins->coins[0];

    coins->PlayCoinCollectAnim(nullptr);
    // Read before any frame passes, so this is the launch position and the distance to beat in the
    // loop.
    const eng::Vec2 start = drawnCentre(coin);
    EXPECT_LT(glm::distance(start, drawnCentre(coins->startingTransform)), 1.0f);
    float last = glm::distance(start, target);
    // A long flight is required, or the shrinking distance below would prove little.
    ASSERT_GT(last, 300.0f);
    while (coin->activeSelf()) {
        step();
        // The coin is hidden in the step that brings it home, so that frame is not measured and
        // last keeps the final visible distance. From 1000 units away, it must end below 100.
        if (!coin->activeSelf())
            break;
        const float d = glm::distance(drawnCentre(coin), target);
        EXPECT_LT(d, last) << "at " << scene->clock().time();
        last = d;
    }
    // Hidden on arrival, last drawn next to the icon's centre.
    EXPECT_LT(last, 0.1f * glm::distance(start, target));
}

TEST_F(EffectsOnScreen, TheSparkleSlidesAlongItsSegmentOfTheCompletedPanelsBar) {
    build();
    step();
    BonusParticleAnimator* sparkle = BonusParticleAnimator::instance;
    ASSERT_NE(sparkle, nullptr);
    eng::GameObject* bar = scene->find("BonusBar");
    ASSERT_NE(bar, nullptr);
    const eng::UiRect barRect = eng::UiLayout::rectOf(bar);
    const float barY = (barRect.min.y + barRect.max.y) * 0.5f;
    const float width = barRect.size().x;

    // Both values are set before animate(), so that the run starts from them.
    Values::setBonus3ActiveStatus(false);
    eng::Store::shared().setInt("LEVEL", 2);  // fills the bar from a quarter to a half
    sparkle->animate();
    eng::GameObject* container = sparkle->bonusParticleContainer;
    const double t0 = scene->clock().time();
    // Far left of any bar, so the first sample passes the check that x does not go back.
    float lastX = -1e9f;
    while (scene->clock().time() < t0 + 1.05) {
        const eng::Vec2 c = drawnCentre(container);
        EXPECT_NEAR(c.y, barY, 0.5f);
        // With a bar from x = 100 and 400 wide, the centre must stay between 200 and 300, give or
        // take half a unit.
        EXPECT_GE(c.x, barRect.min.x + 0.25f * width - 0.5f);
        EXPECT_LE(c.x, barRect.min.x + 0.5f * width + 0.5f);
        EXPECT_GE(c.x, lastX);
        lastX = c.x;
        step();
    }
    EXPECT_NEAR(lastX, barRect.min.x + 0.5f * width, 0.5f);
}

TEST_F(EffectsOnScreen, NoSparkleShowsDuringPlay) {
    build();
    // Past its own start-up run and the flicker.
    runUntil(BonusParticleAnimator::kStartUpDelay + 0.5);
    BonusParticleAnimator* sparkle = BonusParticleAnimator::instance;
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(UiManager::instance, nullptr);
    ASSERT_FALSE(UiManager::instance->levelCompletedPanel->activeSelf());
    // Checks the whole parent chain: the container's own flag may be on while an inactive parent
    // keeps it off the screen.
    EXPECT_FALSE(sparkle->bonusParticleContainer->activeInHierarchy());
}

TEST_F(EffectsOnScreen, ThePowerButtonBeatsWhileThePerfectModeRuns) {
    Values::setBOOSTER_ACTIVE_STATUS(true);
    build();
    runUntil(kReady);
    ASSERT_NE(game.gameManager, nullptr);
    game.gameManager->startGame();
    PerfectManager* perfect = PerfectManager::instance;
    ASSERT_NE(perfect, nullptr);
    eng::GameObject* button = perfect->powerBtnAnim->gameObject();
    ASSERT_TRUE(button->activeInHierarchy());
    runFor(0.3);
    EXPECT_EQ(button->localScale(), eng::Vec3(1.0f)) << "at rest before the mode";

    perfect->willBeRemovedPerfectButtonActivator();
    float hi = 1.0f;
    // The beat swells and shrinks, so the peak over 60 frames is kept; a single sample could fall
    // where the button is near its rest size.
    for (int i = 0; i < 60; ++i) {
        step();
        hi = std::max(hi, button->localScale().x);
    }
    EXPECT_GT(hi, 1.1f);

    perfect->reset();
    step();
    // Exact equality: one frame after the reset the scale must be back at 1, not merely close to
    // it.
    EXPECT_EQ(button->localScale(), eng::Vec3(1.0f));
}

}  // namespace

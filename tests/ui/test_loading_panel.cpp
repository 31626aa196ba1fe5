/*
 * Follows the loading screen along the clock: the captions, the walk of the circles, the start of
 * the game at about 2.5 seconds, the fade and the removal of the object. SetUp builds the game
 * without running on to readiness, so the tests see the loading from its beginning and name points
 * on the clock for runUntil. The last test adds a callback that holds the loading back while it
 * returns true.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "ui/LoadingPanel.h"

namespace {

class LoadingPanelTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        build();
        panel = game.loadingPanel;
        ASSERT_NE(panel, nullptr);
        circles = panel->circleList;
        // The tests index circles up to 5. A failed ASSERT in SetUp keeps gtest from running the
        // test body.
        ASSERT_EQ(circles.size(), 6u);
    }
    // Indices of the circles whose image is on.
    std::vector<int> shown() const {
        std::vector<int> on;
        for (std::size_t i = 0; i < circles.size(); ++i) {
            if (circles[i]->enabled())
                on.push_back(static_cast<int>(i));
        }
        return on;
    }

    LoadingPanel* panel = nullptr;
    std::vector<eng::Image*> circles;
};

TEST_F(LoadingPanelTest, CaptionsChangeAtOneAndTwoSeconds) {
    struct Case {
        double at;
        const char* caption;
    };
    // The times stay 0.05 s clear of the changes, so frame rounding does not decide a case. They
    // must rise, because the clock only moves forward.
    for (const Case c : {Case{0.05, "加载中."}, Case{0.95, "加载中."}, Case{1.05, "加载中.."},
                         Case{2.05, "加载中..."}, Case{2.45, "加载中..."}}) {
        runUntil(c.at);
        EXPECT_EQ(panel->loadingText->text, c.caption) << "at " << c.at;
    }
    EXPECT_EQ(game.gameManager->gameState, GameState::MENU) << "the game waits for the loading";
}

TEST_F(LoadingPanelTest, CircleWalkShowsOneCircleAtATimeAndEndsWithTheLoading) {
    eng::GameObject* walk = panel->loadingPanelAnimationAllContainer;
    step();
    EXPECT_TRUE(walk->activeSelf());
    EXPECT_EQ(shown(), std::vector<int>{0}) << "the first circle keeps its authored look";
    for (int k = 1; k <= 5; ++k) {
        // Comparing the whole list just after the step also proves that the circle before has gone
        // off.
        runUntil(k * LoadingPanel::kCircleStepSeconds + 0.02);
        EXPECT_EQ(shown(), std::vector<int>{k}) << "step " << k;
    }
    // The circle just shown starts turned and settles upright.
    runUntil(5 * LoadingPanel::kCircleStepSeconds + LoadingPanel::kCircleSettleSeconds + 0.05);
    // Two equal unit quaternions have a dot product of 1, so one number compares the full rotation
    // with the identity.
    EXPECT_NEAR(glm::dot(circles[5]->gameObject()->localRotation(), eng::Quat(1, 0, 0, 0)), 1.0f,
                1e-5f);
    runUntil(2.55);
    EXPECT_FALSE(walk->activeSelf());
    EXPECT_FALSE(panel->loadingBlock->activeSelf());
}

TEST_F(LoadingPanelTest, StartsTheGameAtTwoAndAHalfSecondsThenFadesAndGoes) {
    runUntil(2.45);
    EXPECT_FALSE(loggedContaining("get level info"));
    runUntil(2.55);
    EXPECT_TRUE(panel->loadingFinished());
    ASSERT_NE(scene->find("LoadingPanel"), nullptr);
    // This is halfway through the 0.3 s between the start and the removal.
    runUntil(2.65);
    const float alpha = panel->loadingText->color.a;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f) << "fading";
    runUntil(2.85);
    EXPECT_EQ(scene->find("LoadingPanel"), nullptr) << "gone 0.3 s after the start";
}

TEST_F(LoadingPanelTest, AHoldKeepsTheLoadingScreenUpUntilItLifts) {
    bool held = true;
    // The callback reads held by reference, so clearing the flag below lifts the hold.
    panel->holdWhile = [&held] { return held; };
    runUntil(6.0);
    EXPECT_FALSE(loggedContaining("get level info"));
    EXPECT_TRUE(panel->loadingBlock->activeSelf());
    EXPECT_EQ(panel->loadingText->color.a, 1.0f);
    held = false;
    runUntil(6.1);
    EXPECT_FALSE(panel->loadingBlock->activeSelf());
    runUntil(6.5);
    EXPECT_EQ(scene->find("LoadingPanel"), nullptr) << "it fades and goes as without a hold";
}

}  // namespace

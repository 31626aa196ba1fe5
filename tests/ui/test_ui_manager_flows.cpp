#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/Text.h"
#include "host/HostPlatform.h"
#include "host/ReciveAndroidMsgUtil.h"
#include "host/SendMsgAndroidUtil.h"
#include "support/GameFixture.h"
#include "tuning/SettingsManager.h"
#include "ui/RateUsManager.h"
#include "ui/UiAnimation.h"
#include "ui/UiManager.h"

namespace {

// The panel flows of play, driven through the scene's buttons by name as the input script does.
class PanelFlow : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A host that takes rewarded requests, as on a phone.
        HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
    }
    void TearDown() override {
        GameFixture::TearDown();
        HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    }
    void toReady() {
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ui = UiManager::instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
    }
    void toInPlay() {
        toReady();
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
    }
    void click(const std::string& name) {
        eng::GameObject* o = scene->find(name);
        ASSERT_NE(o, nullptr) << name;
        eng::Button* b = o->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->click()) << name << " is not pressable";
    }
    bool shown(eng::GameObject* o) const { return o->activeInHierarchy(); }
    // Stands in for the host answering the rewarded request with the reward.
    void hostGrantsReward(const std::string& key) {
        ReciveAndroidMsgUtil* receiver = ReciveAndroidMsgUtil::Instance();
        ASSERT_NE(receiver, nullptr);
        receiver->GetAndroidMsg(key);
    }

    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
};

TEST_F(PanelFlow, StartPanelThenInPlayPanel) {
    toReady();
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_FALSE(ui->isAnyPanelActive()) << "the start panel does not stop shooting";
    EXPECT_EQ(ui->levelTxtOnStartPanel->text, "关卡 1");
    EXPECT_EQ(ui->gameOverLevelText->text, "关卡1");

    touchStartArea();
    EXPECT_FALSE(shown(ui->startPanel));
    EXPECT_TRUE(shown(ui->gamePanel));
    EXPECT_FALSE(ui->isAnyPanelActive());
}

TEST_F(PanelFlow, LevelCompletedShowsForItsTimeThenTheNextLevelLoads) {
    eng::Store::shared().setInt("BEST_SCORE", 77);
    toInPlay();
    ui->ShowLevelCompletedPanel(true);
    EXPECT_TRUE(shown(ui->levelCompletedPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_TRUE(ui->isAnyPanelActive());
    EXPECT_EQ(ui->levelTxtOnCompetedPanel->text, "1");
    EXPECT_EQ(ui->bestScoreTxtOnCompetedPanel->text, "77");

    runFor(UiManager::kLevelCompletedSeconds - 0.05);
    EXPECT_TRUE(shown(ui->levelCompletedPanel));
    EXPECT_EQ(gm->LEVEL(), 1);

    runFor(0.1);
    EXPECT_FALSE(shown(ui->levelCompletedPanel));
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_EQ(gm->LEVEL(), 2);
    EXPECT_EQ(ui->levelTxtOnStartPanel->text, "关卡 2");
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the next level is loading";
}

TEST_F(PanelFlow, OpeningLevelCompletedTwiceLoadsOneLevel) {
    toInPlay();
    ui->ShowLevelCompletedPanel(true);
    runFor(0.5);
    ui->ShowLevelCompletedPanel(true);
    runFor(3.0);
    EXPECT_EQ(gm->LEVEL(), 2);
}

TEST_F(PanelFlow, SkippingTheOfferRestartsTheLevel) {
    toInPlay();
    gm->setScore(30);
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    EXPECT_TRUE(shown(ui->gameOverPanel));
    EXPECT_TRUE(shown(ui->secondChanceContainer));
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_TRUE(ui->isAnyPanelActive());
    EXPECT_TRUE(ui->isSecondChanceTimerRunning());

    click("SkipButton");
    EXPECT_FALSE(ui->isSecondChanceTimerRunning());
    EXPECT_FALSE(shown(ui->gameOverPanel));
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_EQ(gm->score(), 0);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
    EXPECT_EQ(gm->LEVEL(), 1);
}

TEST_F(PanelFlow, CountdownRunningOutSkips) {
    toInPlay();
    gm->setScore(30);
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    runFor(4.8);
    EXPECT_TRUE(shown(ui->gameOverPanel));
    EXPECT_EQ(ui->secondChanceTimerText->text, "1");
    runFor(0.3);
    EXPECT_FALSE(shown(ui->gameOverPanel));
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_EQ(gm->score(), 0);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
}

TEST_F(PanelFlow, AcceptingAsksForTheVideoAndTheRewardResumesPlay) {
    toInPlay();
    gm->setScore(30);
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    runFor(1.0);
    click("SecondChanceButton");
    EXPECT_TRUE(shown(ui->gameOverPanel)) << "the panel waits for the reward";
    EXPECT_FALSE(ui->isSecondChanceTimerRunning()) << "no time limit while the video plays";

    runFor(1.0);
    EXPECT_TRUE(shown(ui->gameOverPanel)) << "the host's video is still playing";

    // The host's stand-in video ends and it answers with the reward.
    runFor(1.0);
    EXPECT_FALSE(shown(ui->gameOverPanel));
    EXPECT_FALSE(shown(ui->startPanel));
    EXPECT_TRUE(shown(ui->gamePanel));
    EXPECT_EQ(gm->score(), 30);
    EXPECT_FALSE(ui->isAnyPanelActive());
}

TEST_F(PanelFlow, ALateRewardAfterSkippingChangesNothing) {
    toInPlay();
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    click("SecondChanceButton");
    click("SkipButton");
    hostGrantsReward("RewardResurgence");
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
}

TEST_F(PanelFlow, ClosingThePanelFromElsewhereStopsTheCountdown) {
    toReady();
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    runFor(1.0);
    ui->ShowOrHideGameOverPanelWithSecondChance(false);
    EXPECT_FALSE(ui->isSecondChanceTimerRunning());
    runFor(6.0);
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT) << "no restart from a stale countdown";
}

TEST_F(PanelFlow, ReopeningTheOfferStartsTheCountdownAfresh) {
    toInPlay();
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    runFor(3.0);
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    EXPECT_NEAR(ui->remainingTime(), 5.0f - dt, 1e-4);
    runFor(3.0);
    EXPECT_TRUE(shown(ui->gameOverPanel)) << "the old countdown was stopped";
    runFor(2.1);
    EXPECT_FALSE(shown(ui->gameOverPanel));
}

TEST_F(PanelFlow, WithoutAnOfferShowsTheScoresThenRestarts) {
    eng::Store::shared().setInt("BEST_SCORE", 1234567);
    toInPlay();
    gm->setScore(4321);
    ui->showGameOverWithoutSecondChancePanel();
    EXPECT_TRUE(shown(ui->gameOverWithoutSecondChancePanel));
    EXPECT_FALSE(shown(ui->startPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_TRUE(ui->isAnyPanelActive());
    EXPECT_EQ(ui->gameOverWithoutSecondChanceBestScoreText->text, "1,234,567");
    EXPECT_EQ(ui->gameOverWithoutSecondChanceLastScoreText->text, "4,321");

    runFor(UiManager::kGameOverWithoutOfferSeconds - 0.05);
    EXPECT_TRUE(shown(ui->gameOverWithoutSecondChancePanel));
    runFor(0.1);
    EXPECT_FALSE(shown(ui->gameOverWithoutSecondChancePanel));
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_EQ(gm->score(), 0);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
}

TEST_F(PanelFlow, BonusResultCountsTheLevelOnceAndContinues) {
    eng::Store::shared().setInt("LEVEL", 5);
    toReady();
    ASSERT_TRUE(gm->isInBonusMode());
    gm->lastDestroyedDiamondCount = 35;
    ui->startBonusTextAnimation();
    EXPECT_TRUE(shown(ui->bonusTextAnimation->gameObject()));

    ui->showBonusLevelCompleted();
    EXPECT_EQ(gm->LEVEL(), 6);
    EXPECT_FALSE(shown(ui->bonusTextAnimation->gameObject()));
    EXPECT_TRUE(shown(ui->bonusLevelPanel));
    EXPECT_EQ(ui->bonusEarnedGoldCountText->text, "35");
    EXPECT_FALSE(shown(ui->rePlayBonusButton->gameObject())) << "no rewarded video is ready";
    EXPECT_FALSE(ui->isAnyPanelActive()) << "the bonus panel does not count";

    const eng::Quat before = ui->rotatingShine->localRotation();
    runFor(0.5);
    const float turned =
        glm::degrees(glm::angle(glm::inverse(before) * ui->rotatingShine->localRotation()));
    EXPECT_NEAR(turned, 10.0f, 0.5f) << "the shine turns 20 degrees a second";

    click("ContinueAfterBonusButton");
    EXPECT_EQ(gm->LEVEL(), 6) << "continuing does not count the bonus level again";
    EXPECT_FALSE(shown(ui->bonusLevelPanel));
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
}

TEST_F(PanelFlow, RatePopUpCountsAsAnOpenPanel) {
    toInPlay();
    EXPECT_FALSE(ui->isAnyPanelActive());
    game.rateUsManager->isInShow = true;
    EXPECT_TRUE(ui->isAnyPanelActive());
}

TEST_F(PanelFlow, ShopOpensFromTheStartPanelAndStopsShooting) {
    toReady();
    click("MarketButton");
    EXPECT_TRUE(ui->isAnyPanelActive());
    EXPECT_FALSE(shown(ui->marketBtnGO));
    runFor(1.0);
    click("MarketCloseButton");
    EXPECT_FALSE(ui->isAnyPanelActive());
    runFor(1.0);
    EXPECT_TRUE(shown(ui->marketBtnGO));
}

TEST_F(PanelFlow, EveryButtonHasItsOwnName) {
    toReady();
    std::set<std::string> names;
    int buttons = 0;
    for (const auto& o : scene->objects()) {
        if (!o->getComponent<eng::Button>())
            continue;
        ++buttons;
        EXPECT_TRUE(names.insert(o->name()).second) << "two buttons named " << o->name();
    }
    EXPECT_GT(buttons, 0);
}

TEST_F(PanelFlow, TuningSwitchHidesTheHud) {
    config.tuning = true;
    toReady();
    EXPECT_TRUE(shown(ui->settingsCanvasButtonGO));
    SettingsManager::instance->toggleForDisplayUI.isOn = false;
    ui->showOrHideLevelBars(true);
    EXPECT_FALSE(ui->levelBarStartPanel->activeSelf());
    EXPECT_TRUE(ui->levelBarGamePanel->activeSelf());
    ui->showGamePanel();
    EXPECT_FALSE(shown(ui->gamePanel));
    EXPECT_FALSE(shown(ui->startPanel));
}

TEST_F(PanelFlow, NoTuningButtonWithoutTheTuningPanel) {
    toReady();
    EXPECT_FALSE(shown(ui->settingsCanvasButtonGO));
}

// The countdown: one step a frame, the first in the frame that opens the offer.
class CountdownTiming : public PanelFlow, public ::testing::WithParamInterface<float> {};

TEST_P(CountdownTiming, DigitsAndRingFollowTheRemainingTime) {
    dt = GetParam();
    toInPlay();
    const int frames = static_cast<int>(std::lround(UiManager::kSecondChanceSeconds / dt));
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    EXPECT_NEAR(ui->remainingTime(), 5.0f - dt, 1e-4) << "first step at once";
    EXPECT_EQ(ui->secondChanceTimerText->text, "5");

    const int toThreeAndAHalf = static_cast<int>(std::lround(1.5f / dt)) - 1;
    step(toThreeAndAHalf);
    EXPECT_NEAR(ui->remainingTime(), 3.5f, 1e-3);
    EXPECT_EQ(ui->secondChanceTimerText->text, "4");
    EXPECT_NEAR(ui->secondChanceTimerImage->fillAmount, 0.7f, 1e-3);

    step(frames - 2 - toThreeAndAHalf);  // one step short of zero
    EXPECT_TRUE(shown(ui->gameOverPanel));
    EXPECT_EQ(ui->secondChanceTimerText->text, "1");
    step(2);
    EXPECT_FALSE(shown(ui->gameOverPanel)) << "skipped at zero";
    EXPECT_EQ(ui->secondChanceTimerText->text, "0");
    EXPECT_FLOAT_EQ(ui->secondChanceTimerImage->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CountdownTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace

/*
 * Plays the game through its panels, from the start panel through level completion, the
 * second-chance offer, game over, the bonus result and the shop. The tests check which panels
 * show, the game state and the messages sent to the host. Each one prepares the store and
 * switches, calls toReady() or toInPlay(), then opens a panel, clicks buttons by name and moves
 * the clock. Two parameterised suites follow the countdown at three frame times and the exact
 * order of the host messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/Text.h"
#include "host/AdManager.h"
#include "host/AdSdk.h"
#include "host/HostPlatform.h"
#include "host/ReciveAndroidMsgUtil.h"
#include "host/SendMsgAndroidUtil.h"
#include "host/SimulatedAdSdk.h"
#include "host/SimulatedHost.h"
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
        // The host and the advertising SDK are installed for the whole process, so both are put
        // back here; a later test would otherwise inherit them.
        HostPlatform::install(HostPlatform::make(eng::HostMode::none));
        AdSdk::install(nullptr);
    }
    // Builds the scene and runs it until the first level can be played. Stored values, config
    // switches and the advertising SDK have to be in place before this call.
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
    // Finds the button through the scene and not through the manager, so an unknown name, an
    // object without a button and a button that cannot be pressed each fail with the name in the
    // message.
    void click(const std::string& name) {
        eng::GameObject* o = scene->find(name);
        ASSERT_NE(o, nullptr) << name;
        eng::Button* b = o->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->click()) << name << " is not pressable";
    }
    // Takes the parents into account, so a panel inside a hidden parent counts as hidden. Where a
    // test wants the object's own switch it asks activeSelf().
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

    // The two waits bracket the end of the panel's time: 0.05 s short of it the panel stands and
    // the level is still 1, and 0.05 s past it the next level is loading.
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
    // This opening falls into the time of the first. If both timers ran on, each would load a
    // level and the count would reach 3.
    ui->ShowLevelCompletedPanel(true);
    runFor(3.0);
    EXPECT_EQ(gm->LEVEL(), 2);
}

TEST_F(PanelFlow, SkippingTheOfferRestartsTheLevel) {
    toInPlay();
    // A score other than 0 makes the reset by the restart visible.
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
    // About 0.2 s of the five remain, and the digits round up, so the text still reads 1. The 0.3
    // s below takes the countdown past zero.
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

    // The wait stops half a second before the video ends, and the next one goes half a second past
    // it. The reward thus arrives between the two groups of checks.
    runFor(SimulatedHost::kVideoSeconds - 0.5);
    EXPECT_TRUE(shown(ui->gameOverPanel)) << "the host's video is still playing";

    // The host's stand-in video ends and it answers with the reward.
    runFor(1.0);
    EXPECT_FALSE(shown(ui->gameOverPanel));
    EXPECT_FALSE(shown(ui->startPanel));
    EXPECT_TRUE(shown(ui->gamePanel));
    // The score survives the reward, whereas skipping the offer sets it back to 0.
    EXPECT_EQ(gm->score(), 30);
    EXPECT_FALSE(ui->isAnyPanelActive());
}

TEST_F(PanelFlow, ALateRewardAfterSkippingChangesNothing) {
    toInPlay();
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    click("SecondChanceButton");
    // The video has been asked for before the offer is skipped, so the reward below arrives for a
    // panel that has already closed.
    click("SkipButton");
    hostGrantsReward("RewardResurgence");
    EXPECT_TRUE(shown(ui->startPanel));
    EXPECT_FALSE(shown(ui->gamePanel));
}

TEST_F(PanelFlow, ClosingThePanelFromElsewhereStopsTheCountdown) {
    // The offer is opened without starting play, so the state stays READY_FOR_SHOOT unless a
    // restart moves it to INNER_CIRCLE_FANNING.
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
    // The opening frame already takes one step, so a fresh countdown reads five seconds less one
    // frame.
    EXPECT_NEAR(ui->remainingTime(), 5.0f - dt, 1e-4);
    // Six seconds have now passed since the first opening but three since the second. A surviving
    // first countdown would have closed the panel at five.
    runFor(3.0);
    EXPECT_TRUE(shown(ui->gameOverPanel)) << "the old countdown was stopped";
    runFor(2.1);
    EXPECT_FALSE(shown(ui->gameOverPanel));
}

TEST_F(PanelFlow, WithoutAnOfferShowsTheScoresThenRestarts) {
    // Seven digits and four digits check the thousands separators with two groups and with one.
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
    // Starts the bonus text so that its disappearance on showing the result can be seen.
    ui->startBonusTextAnimation();
    EXPECT_TRUE(shown(ui->bonusTextAnimation->gameObject()));

    ui->showBonusLevelCompleted();
    // The level goes up when the result opens and not on the continue button, which is why the
    // same value is checked again after the click.
    EXPECT_EQ(gm->LEVEL(), 6);
    EXPECT_FALSE(shown(ui->bonusTextAnimation->gameObject()));
    EXPECT_TRUE(shown(ui->bonusLevelPanel));
    EXPECT_EQ(ui->bonusEarnedGoldCountText->text, "35");
    EXPECT_FALSE(shown(ui->rePlayBonusButton->gameObject())) << "no rewarded video is ready";
    EXPECT_FALSE(ui->isAnyPanelActive()) << "the bonus panel does not count";

    const eng::Quat before = ui->rotatingShine->localRotation();
    runFor(0.5);
    // The inverse of the old rotation times the new one leaves just the turn between them, and its
    // angle does not depend on the axis. Half a second at 20 degrees a second gives 10.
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
    // Sets the flag alone without showing the pop-up, so the result depends on isInShow and not on
    // any visible object.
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
    // The market button comes back after the slide, not with the click, hence the wait before this
    // check.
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
        // Buttons are looked up by name, so two with the same name would leave one of them out of
        // reach. The second member of insert()'s result is false for a name already in the set.
        EXPECT_TRUE(names.insert(o->name()).second) << "two buttons named " << o->name();
    }
    // Without this the loop could meet no button and the test would pass having checked nothing.
    EXPECT_GT(buttons, 0);
}

TEST_F(PanelFlow, TuningSwitchHidesTheHud) {
    // The switch has to be on before the scene is built.
    config.tuning = true;
    toReady();
    EXPECT_TRUE(shown(ui->settingsCanvasButtonGO));
    SettingsManager::instance->toggleForDisplayUI.isOn = false;
    ui->showOrHideLevelBars(true);
    // With the display toggle off, the request to show the bars reaches the game bar but not the
    // start bar. The call below likewise hides the start panel without showing the game panel.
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
    // Rounding is needed because a float division can land just under the whole number, and a
    // plain cast would then lose a frame. At 1/60 s the result is 300.
    const int frames = static_cast<int>(std::lround(UiManager::kSecondChanceSeconds / dt));
    ui->ShowOrHideGameOverPanelWithSecondChance(true);
    EXPECT_NEAR(ui->remainingTime(), 5.0f - dt, 1e-4) << "first step at once";
    // The digits round up, so anything above 4 and up to 5 seconds reads 5.
    EXPECT_EQ(ui->secondChanceTimerText->text, "5");

    // One step was already taken in the opening frame, hence the minus one: at 1/60 s that makes
    // 90 - 1 = 89 more steps to reach 3.5 s, where the ring stands at 3.5 / 5 = 0.7.
    const int toThreeAndAHalf = static_cast<int>(std::lround(1.5f / dt)) - 1;
    step(toThreeAndAHalf);
    EXPECT_NEAR(ui->remainingTime(), 3.5f, 1e-3);
    EXPECT_EQ(ui->secondChanceTimerText->text, "4");
    EXPECT_NEAR(ui->secondChanceTimerImage->fillAmount, 0.7f, 1e-3);

    // At 1/60 s this is 300 - 2 - 89 = 209 steps. With the opening step and the 89 before, 299 are
    // done and one frame of time is left.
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

// Every road of the panels and the host messages it sends, in order. The replay of a bonus
// level goes through the advertising SDK, so it sends the host nothing.
class PanelRoad;

// Drive runs once the game is ready, and messages lists what must be sent from then on. PanelRoad
// is declared ahead because drive takes it by reference before the class is defined.
struct Road {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int level;  // stored before the scene is built
    bool ads;   // with the simulated advertising SDK (a video is ready by then)
    std::function<void(PanelRoad&)> drive;
    std::vector<std::string> messages;
};

// gtest uses this to print the parameter by its name and not as raw bytes.
void PrintTo(const Road& road, std::ostream* os) {
    *os << road.name;
}

// The roads are lambdas outside the class, so the protected members they use are made public here.
class PanelRoad : public PanelFlow, public ::testing::WithParamInterface<Road> {
  public:
    using PanelFlow::click;
    using PanelFlow::gm;
    using PanelFlow::runFor;
    using PanelFlow::touchStartArea;
    using PanelFlow::ui;
    // Stays null on roads without ads; otherwise it points to the SDK that AdSdk owns.
    SimulatedAdSdk* sdk = nullptr;
};

TEST_P(PanelRoad, SendsTheHostItsMessagesInOrder) {
    const Road& road = GetParam();
    // Level 0 leaves the store untouched, so those roads start at the default level.
    if (road.level > 0)
        eng::Store::shared().setInt("LEVEL", road.level);
    if (road.ads) {
        eng::Store::shared().setInt("AdConsentAnswer", 1);
        auto ads = std::make_unique<SimulatedAdSdk>();
        // The plain pointer is taken before the move, because ads is empty afterwards. Roads use
        // it to close a video early.
        sdk = ads.get();
        AdSdk::install(std::move(ads));
    }
    toReady();
    // The list already holds messages from before the road, so its length is noted and just the
    // part added by drive is compared.
    const std::size_t before = SendMsgAndroidUtil::sentMessages().size();
    road.drive(*this);
    const std::vector<std::string>& all = SendMsgAndroidUtil::sentMessages();
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before),
                                        all.end());
    EXPECT_EQ(sent, road.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PanelRoad,
    ::testing::Values(
        Road{"StartPlay", 0, false, [](PanelRoad& t) { t.touchStartArea(); }, {"StartGame"}},
        Road{"LevelCompleted",
             0,
             false,
             [](PanelRoad& t) {
                 t.touchStartArea();
                 t.ui->ShowLevelCompletedPanel(true);
                 t.runFor(UiManager::kLevelCompletedSeconds + 0.2);
             },
             {"StartGame", "OpenShowLevelCompleted_Panel"}},
        Road{"SkipTheOffer",
             0,
             false,
             [](PanelRoad& t) {
                 // This road opens the offer without touching the start area, so no StartGame
                 // comes first.
                 t.ui->ShowOrHideGameOverPanelWithSecondChance(true);
                 t.click("SkipButton");
                 t.runFor(1.0);
             },
             {"OpenShowGameOver_Panel", "HomeBtn"}},
        Road{"CountdownRunsOut",
             0,
             false,
             [](PanelRoad& t) {
                 t.ui->ShowOrHideGameOverPanelWithSecondChance(true);
                 // Running out of time must send the same two messages as the skip button does.
                 t.runFor(UiManager::kSecondChanceSeconds + 0.2);
             },
             {"OpenShowGameOver_Panel", "HomeBtn"}},
        Road{"SecondChanceWatched",
             0,
             false,
             [](PanelRoad& t) {
                 t.ui->ShowOrHideGameOverPanelWithSecondChance(true);
                 t.click("SecondChanceButton");
                 t.runFor(SimulatedHost::kVideoSeconds + 0.5);
                 // The messages would look the same if no reward ever came back, so the state is
                 // checked as well.
                 EXPECT_TRUE(t.gm->gameState == GameState::INGAME) << "play did not resume";
             },
             {"OpenShowGameOver_Panel", "RewardResurgence"}},
        Road{"WithoutAnOffer",
             0,
             false,
             [](PanelRoad& t) {
                 t.ui->showGameOverWithoutSecondChancePanel();
                 t.runFor(UiManager::kGameOverWithoutOfferSeconds + 0.2);
             },
             {"HomeBtn"}},
        Road{"ShopOpenedAndClosed",
             0,
             false,
             [](PanelRoad& t) {
                 t.click("MarketButton");
                 t.runFor(1.0);
                 t.click("MarketCloseButton");
                 t.runFor(1.0);
             },
             {"StoreBtn", "HomeBtn"}},
        Road{"BonusContinue",
             5,
             false,
             [](PanelRoad& t) {
                 t.ui->showBonusLevelCompleted();
                 t.click("ContinueAfterBonusButton");
                 t.runFor(1.0);
             },
             {}},
        Road{"BonusReplayWatched",
             5,
             true,
             [](PanelRoad& t) {
                 t.ui->showBonusLevelCompleted();
                 t.click("RePlayBonusButton");
                 t.runFor(SimulatedAdSdk::Timings{}.videoSeconds + 0.2);
                 t.click("AdCloseButton");
                 t.runFor(1.0);
                 // Showing the result had raised the level to 6; a video watched to its end takes
                 // it back to 5 for the replay.
                 EXPECT_EQ(t.gm->LEVEL(), 5);
             },
             {}},
        Road{"BonusReplayClosedEarly",
             5,
             true,
             [](PanelRoad& t) {
                 t.ui->showBonusLevelCompleted();
                 t.click("RePlayBonusButton");
                 t.runFor(1.0);
                 t.sdk->closeVideo();
                 t.runFor(1.0);
                 // A video closed before its end earns no replay, so the raised level stays.
                 EXPECT_EQ(t.gm->LEVEL(), 6);
             },
             {}},
        Road{"ReplayVideoClosedForTheSecondChance",
             0,
             true,
             [](PanelRoad& t) {
                 AdManager::instance->showRewarded({}, false);
                 t.runFor(1.0);
                 t.sdk->closeVideo();
                 // The wait covers the time of the game-over panel without an offer, after which
                 // the same HomeBtn is sent as on the WithoutAnOffer road.
                 t.runFor(UiManager::kGameOverWithoutOfferSeconds + 0.5);
             },
             {"HomeBtn"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

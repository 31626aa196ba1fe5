// The rewarded-video manager on the simulated advertising SDK, through the real panels.
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "host/AdManager.h"
#include "host/AdSdk.h"
#include "host/SimulatedAdSdk.h"
#include "host/Tracker.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

namespace {

// The ready test compares this constant with the log line, so the stars, the spaces and the
// closing colon must match what the manager writes.
constexpr const char* kReadyLine = "*************REWARDED VIDEO READY********** :";

// Tests install a simulated SDK with useSdk() before the scene is built, then drive the manager by
// stepping the game clock and clicking buttons, or by calling its event handlers directly. Leaving
// out useSdk() gives the case with no SDK at all.
class RewardedVideo : public GameFixture {
  protected:
    // The base set-up runs first, so nothing it does to the store can wipe out the answer written
    // here. A stored 1 keeps the consent dialog away, and the Consent cases override it.
    void SetUp() override {
        GameFixture::SetUp();
        // Most players here answered the consent dialog before.
        eng::Store::shared().setInt(AdManager::kConsentAnswerKey, 1);
    }
    // The installed SDK and the offline switch are static state outside the scene, so they would
    // leak into the next test if they were not put back here.
    void TearDown() override {
        GameFixture::TearDown();
        AdSdk::install(nullptr);
        eng::Network::setOffline(false);
    }

    // Ownership goes to AdSdk; the returned pointer only observes and must not be used after the
    // next install(). The fault chooses what the SDK gets wrong: nothing, the load, the expiry or
    // the play.
    SimulatedAdSdk* useSdk(eng::AdFault fault = eng::AdFault::none) {
        auto sdk = std::make_unique<SimulatedAdSdk>(fault);
        SimulatedAdSdk* raw = sdk.get();
        AdSdk::install(std::move(sdk));
        return raw;
    }
    AdManager* ads() const { return AdManager::instance; }

    // Steps until `done` holds; false when `limit` seconds pass first.
    bool runUntilTrue(const std::function<bool()>& done, double limit = 20.0) {
        // The limit counts scene time from this call, not wall time: called at 3 s with the
        // default 20, it gives up once the clock passes 23 s.
        const double until = scene->clock().time() + limit;
        // The condition is tested before the clock, so one that already holds takes no step and
        // one that turns true on the very last step still counts.
        while (!done()) {
            if (scene->clock().time() > until)
                return false;
            step();
        }
        return true;
    }
    bool videoReady() const { return ads() && ads()->isRewardedReady(); }

    // The bonus result of level 5, with a video ready.
    void toBonusResult() {
        // The level must be stored before build() so that the game starts on it; level 5 is a
        // bonus level, as the check below confirms.
        eng::Store::shared().setInt("LEVEL", 5);
        build();
        runUntil(GameFixture::kReady);
        gm = game.gameManager;
        ui = UiManager::instance;
        ASSERT_TRUE(gm->isInBonusMode());
        ASSERT_TRUE(videoReady());
        ui->showBonusLevelCompleted();
        // Showing the result has already moved the level from 5 to 6. A watched replay must
        // therefore bring it back to 5, while an early close must leave it at 6.
        ASSERT_EQ(gm->LEVEL(), 6);
    }
    bool pressable(const std::string& name) const {
        eng::GameObject* o = scene->find(name);
        eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
        return b && b->canBePressed();
    }
    void click(const std::string& name) {
        // This check also guards the unchecked lookups on the next line. When it fails, only
        // click() returns and the calling test carries on.
        ASSERT_TRUE(pressable(name)) << name;
        scene->find(name)->getComponent<eng::Button>()->click();
    }
    bool shown(const std::string& name) const { return scene->find(name)->activeInHierarchy(); }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const std::string& l : eng::Log::lines())
            n += l == line;
        return n;
    }

    // Both stay null until toBonusResult() fills them, so tests that build the scene themselves
    // must go through ads() and UiManager::instance.
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
};

TEST_F(RewardedVideo, WithoutAnSdkNoVideoIsEverReadyAndTheReplayStaysHidden) {
    eng::Store::shared().setInt("LEVEL", 5);
    build();
    runUntil(30.0);
    EXPECT_FALSE(ads()->isRewardedReady());
    EXPECT_FALSE(loggedContaining("REWARDED VIDEO READY"));
    EXPECT_TRUE(AdManager::handledEvents().empty());
    UiManager::instance->showBonusLevelCompleted();
    EXPECT_FALSE(pressable("RePlayBonusButton"));
    // Calling the handler directly goes round the hidden button and shows that the handler itself
    // starts no video.
    UiManager::instance->playBonusLevelAgainClicked();
    EXPECT_FALSE(loggedContaining("SHOWING REWARDED"));
}

TEST_F(RewardedVideo, StartsAfterTheSdkAndKeepsOneVideoRequested) {
    SimulatedAdSdk* sdk = useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return !AdManager::handledEvents().empty(); }));
    EXPECT_TRUE(logged("OnSdkInitializedEvent: " +
                       GameFixture::shippedContent().tuning.rewardedVideoAdUnit));
    // With a delay of 0.1 s the two runs stop at about 0.07 s and 0.12 s, one just before and one
    // just after the first request.
    runFor(AdManager::kStartUpDelaySeconds - 0.03);
    EXPECT_EQ(sdk->requests(), 0) << "the start-up waits 0.1 s";
    runFor(0.05);
    EXPECT_EQ(sdk->requests(), 1);
    EXPECT_EQ(sdk->lastRequest().adUnitId,
              GameFixture::shippedContent().tuning.rewardedVideoAdUnit);
    EXPECT_EQ(sdk->lastRequest().latitude, 99999.0);
    EXPECT_FALSE(sdk->lastRequest().keywords || sdk->lastRequest().userDataKeywords ||
                 sdk->lastRequest().customerId || sdk->lastRequest().mediationSettings);
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    EXPECT_TRUE(logged(kReadyLine));
    runFor(10.0);
    EXPECT_EQ(sdk->requests(), 1) << "a ready video needs no new request";
}

// Consent is the player's: asked once through the SDK's dialog, granted only on a yes.
struct ConsentCase {
    const char* name;
    int storedAnswer;  // -1: never asked
    int playerSays;    // -1: no dialog expected; else 1 yes, 0 no
    bool consented;
};

void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

class Consent : public RewardedVideo, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, OnlyThePlayersYesGrantsIt) {
    const ConsentCase& c = GetParam();
    // SetUp has already stored an answer of 1, so the never-asked cases need a whole new store in
    // which the key is absent.
    if (c.storedAnswer < 0)
        eng::Store::setShared(std::make_unique<eng::Store>());
    else
        eng::Store::shared().setInt(AdManager::kConsentAnswerKey, c.storedAnswer);
    SimulatedAdSdk* sdk = useSdk();
    build();
    // Loading does not wait for the answer: the first video becomes ready while the dialog is
    // still open, requested as non-personalised.
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    runFor(1.0);
    EXPECT_EQ(sdk->consentDialogShown(), c.playerSays >= 0);
    EXPECT_EQ(shown("AdConsentDialog"), c.playerSays >= 0);
    if (c.playerSays >= 0) {
        EXPECT_FALSE(sdk->canCollectPersonalInfo()) << "nothing granted before the answer";
        EXPECT_TRUE(sdk->lastRequest().nonPersonalised);
        click(c.playerSays ? "AdConsentYesButton" : "AdConsentNoButton");
        step(2);
        EXPECT_FALSE(shown("AdConsentDialog"));
        EXPECT_EQ(eng::Store::shared().getInt(AdManager::kConsentAnswerKey, -1), c.playerSays);
        EXPECT_TRUE(loggedContaining("OnConsetStatusChangedEvent: old=Unknown new="));
    }
    EXPECT_EQ(sdk->canCollectPersonalInfo(), c.consented);
    EXPECT_EQ(ads()->_canCollectPersonalInfo, c.consented);

    // The next request follows the answer.
    ads()->showRewarded({}, true);
    // The ready video was requested under the earlier consent state, so it has to be used up
    // before a second request can carry the answer.
    sdk->closeVideo();
    ASSERT_TRUE(runUntilTrue([&] { return sdk->requests() >= 2; }));
    EXPECT_EQ(sdk->lastRequest().nonPersonalised, !c.consented);
}

// The last argument turns the case name into the test's suffix, so a failure reads like
// Answers/Consent.OnlyThePlayersYesGrantsIt/NeverAskedNo. GoogleTest needs these names to be
// unique.
INSTANTIATE_TEST_SUITE_P(Answers, Consent,
                         ::testing::Values(ConsentCase{"NeverAskedYes", -1, 1, true},
                                           ConsentCase{"NeverAskedNo", -1, 0, false},
                                           ConsentCase{"SaidYesBefore", 1, -1, true},
                                           ConsentCase{"SaidNoBefore", 0, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideo, AShowWithNoReadyVideoNeverRunsItsActionEvenWhenOneLoadsLater) {
    SimulatedAdSdk* sdk = useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return sdk->requests() == 1; }));
    ASSERT_FALSE(videoReady());
    int early = 0;
    ads()->showRewarded([&] { ++early; }, true);
    EXPECT_TRUE(logged("************ REWARDED NOT LOADED*************"));
    EXPECT_FALSE(AdManager::rewardedOpened);
    EXPECT_FALSE(sdk->videoShowing());

    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    int later = 0;
    ads()->showRewarded([&] { ++later; }, true);
    // This show earns its reward; early staying at 0 proves that the refused show left no action
    // waiting behind it.
    ASSERT_TRUE(runUntilTrue([&] { return sdk->rewardEarned(); }));
    step();
    EXPECT_EQ(early, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(RewardedVideo, WatchedReplayRestartsTheBonusLevelAndTheCloseOnlyResets) {
    SimulatedAdSdk* sdk = useSdk();
    toBonusResult();
    EXPECT_TRUE(pressable("RePlayBonusButton"));
    click("RePlayBonusButton");
    EXPECT_TRUE(AdManager::rewardedOpened);
    EXPECT_TRUE(logged("************ SHOWING REWARDED*************"));
    step();
    EXPECT_TRUE(shown("AdVideoPanel"));
    EXPECT_FALSE(shown("AdCloseButton")) << "no close before the reward";
    EXPECT_EQ(Tracker::trackedEvents(), std::vector<std::string>{"pe2zus"});
    EXPECT_FALSE(videoReady()) << "the shown video is used up";

    // The close button appears with the reward, so waiting for it is waiting for the reward. The
    // extra step lets the game act on it before the level is checked.
    ASSERT_TRUE(runUntilTrue([&] { return shown("AdCloseButton"); }, 10.0));
    step();
    EXPECT_EQ(gm->LEVEL(), 5) << "back on the bonus level";
    EXPECT_TRUE(gm->isInBonusMode());
    EXPECT_FALSE(shown("BonusLevelPanel"));
    EXPECT_TRUE(shown("StartPanel"));
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the bonus level restarts";
    EXPECT_EQ(ui->bonusReplays, 1);

    // The player closes once the restarted level is ready: nothing more may happen.
    ASSERT_TRUE(runUntilTrue([&] { return gm->gameState == GameState::READY_FOR_SHOOT; }));
    click("AdCloseButton");
    step(2);
    EXPECT_FALSE(shown("AdVideoPanel"));
    EXPECT_EQ(gm->LEVEL(), 5) << "a close after the reward does not move on";
    EXPECT_EQ(gm->gameState, GameState::READY_FOR_SHOOT) << "nor loads a level again";
    EXPECT_FALSE(ads()->isRewardedGet);
    EXPECT_EQ(countLogged("*************REWARDED VIDEO CLOSED**********"), 1);
    EXPECT_EQ(sdk->requests(), 2) << "a new video is sought once the old one is gone";
}

TEST_F(RewardedVideo, ClosingTheReplayEarlyGoesOnToTheNextLevel) {
    useSdk();
    toBonusResult();
    click("RePlayBonusButton");
    runFor(1.0);
    // The phone's back key closes the video before its end.
    scene->input().keyBackspace();
    scene->step(dt);
    step();
    EXPECT_FALSE(shown("AdVideoPanel"));
    EXPECT_FALSE(shown("BonusLevelPanel"));
    EXPECT_TRUE(shown("StartPanel"));
    // toBonusResult() already left the level at 6, so a close that counted the bonus level once
    // more would show 7 here.
    EXPECT_EQ(gm->LEVEL(), 6) << "the bonus level is counted once and the next one loads";
    EXPECT_FALSE(gm->isInBonusMode());
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
    EXPECT_EQ(ui->bonusReplays, 0);
}

TEST_F(RewardedVideo, ASecondChanceVideoClosedWithoutRewardEndsTheAttempt) {
    SimulatedAdSdk* sdk = useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    runUntil(GameFixture::kReady);
    int rewards = 0;
    // With false as the second argument, a close without reward ends in the game-over panel; the
    // other direct calls here pass true.
    ads()->showRewarded([&] { ++rewards; }, false);
    step();
    sdk->closeVideo();
    step();
    EXPECT_TRUE(shown("GameOverWithoutSecondChancePanel"));
    EXPECT_EQ(rewards, 0);
}

TEST_F(RewardedVideo, TwoRewardsForOneVideoRunTheActionOnce) {
    useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    int rewards = 0;
    ads()->showRewarded([&] { ++rewards; }, true);
    // The handlers are called directly with the manager's own ad unit, because this way the same
    // reward can arrive twice. Both arrivals are logged, but only the first runs the action.
    const std::string id = ads()->_rewardedVideoAdUnits.front();
    ads()->OnRewardedVideoReceivedRewardEvent(id, "coins", 1.0f);
    ads()->OnRewardedVideoReceivedRewardEvent(id, "coins", 1.0f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(countLogged("*************REWARDED VIDEO REWARDED**********"), 2);
}

TEST_F(RewardedVideo, AShowReplacesTheEarlierRewardAction) {
    useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    int subscribed = 0;
    int shownWith = 0;
    // This action is registered first and must be dropped, not queued, when the show brings its
    // own.
    ads()->subscribeOnRewardedVideoWatched([&] { ++subscribed; });
    ads()->showRewarded([&] { ++shownWith; }, true);
    ads()->OnRewardedVideoReceivedRewardEvent(ads()->_rewardedVideoAdUnits.front(), "coins", 1.0f);
    EXPECT_EQ(subscribed, 0);
    EXPECT_EQ(shownWith, 1);
}

TEST_F(RewardedVideo, OfflineRequestsRetryEveryTenSeconds) {
    eng::Network::setOffline(true);
    SimulatedAdSdk* sdk = useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return !AdManager::handledEvents().empty(); }));
    // The moment of the first request attempt, from which the later times are counted.
    const double startUp = scene->clock().time() + AdManager::kStartUpDelaySeconds;
    // A show while offline asks too, but the retries stay one chain.
    runUntil(startUp + 3.0);
    ads()->showRewarded({}, true);
    runUntil(startUp + 25.0);
    EXPECT_EQ(sdk->requests(), 0);
    EXPECT_TRUE(scene->scheduler().isInvoking(ads(), AdManager::kRequestRewardedCall));

    // The show at +3 s restarted the chain: retries at +13, +23, +33 s.
    eng::Network::setOffline(false);
    // This stops at +32.9 s and the next run at +33.1 s, either side of the retry. A chain left
    // over from start-up would have asked at +30 s, with the network back since +25 s, and would
    // break the zero below.
    runUntil(startUp + 3 * AdManager::kOfflineRetrySeconds + 3.0 - 0.1);
    EXPECT_EQ(sdk->requests(), 0) << "no retry before the next 10 s step";
    runUntil(startUp + 3 * AdManager::kOfflineRetrySeconds + 3.0 + 0.1);
    EXPECT_EQ(sdk->requests(), 1);
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
}

// Load failures, expiries and failed plays, each provoked in the SDK.
TEST_F(RewardedVideo, AFailedLoadIsLoggedAndAskedAgainAtOnce) {
    SimulatedAdSdk* sdk = useSdk(eng::AdFault::load);
    build();
    // Reaching a third request takes two repeats, so the manager goes on asking after a failure
    // rather than trying just once more.
    ASSERT_TRUE(runUntilTrue([&] { return sdk->requests() == 3; }));
    EXPECT_TRUE(logged("************ FAILED TO LOAD REWARDED ; REASON NO_FILL ***********"));
    EXPECT_FALSE(videoReady());
}

TEST_F(RewardedVideo, AnExpiredVideoIsNoLongerOfferedAndAnotherIsSought) {
    SimulatedAdSdk* sdk = useSdk(eng::AdFault::expire);
    build();
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    ASSERT_TRUE(runUntilTrue([&] { return !videoReady(); }));
    EXPECT_TRUE(loggedContaining("OnRewardedVideoExpiredEvent: "));
    // One request brought the expired video and the other seeks its replacement, so the expiry
    // alone must trigger exactly one new request.
    EXPECT_EQ(sdk->requests(), 2);
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
}

TEST_F(RewardedVideo, AFailedPlayLetsTheCloseDecideTheWayOn) {
    useSdk(eng::AdFault::play);
    toBonusResult();
    click("RePlayBonusButton");
    EXPECT_TRUE(AdManager::rewardedOpened);
    step();
    EXPECT_FALSE(AdManager::rewardedOpened);
    EXPECT_EQ(gm->LEVEL(), 6) << "closed without reward: on to the next level";
    EXPECT_TRUE(shown("StartPanel"));
    EXPECT_TRUE(Tracker::trackedEvents().empty()) << "nothing was shown";
}

TEST_F(RewardedVideo, ATapOnTheVideoIsTrackedAsAClick) {
    useSdk();
    toBonusResult();
    click("RePlayBonusButton");
    step();
    click("AdClickButton");
    click("AdVideoTap");
    step();
    // The first entry is for the shown video, followed by one for each of the two clicked objects,
    // so both ways of tapping count alike.
    EXPECT_EQ(Tracker::trackedEvents(), (std::vector<std::string>{"pe2zus", "dy5lgo", "dy5lgo"}));
    EXPECT_EQ(countLogged("*************REWARDED VIDEO CLICKED**********"), 2);
    EXPECT_TRUE(loggedContaining("OnRewardedVideoLeavingApplicationEvent: "));
    EXPECT_TRUE(shown("AdVideoPanel")) << "a click does not end the video";
}

TEST_F(RewardedVideo, OneManagerLivesAndItsVideoOutlivesTheScene) {
    useSdk();
    build();
    ASSERT_TRUE(runUntilTrue([&] { return videoReady(); }));
    AdManager* first = ads();
    // A second manager in the same scene must give way to the first. Its destroyed mark is read
    // before stepping, as the object may be gone afterwards.
    eng::GameObject* again = scene->createObject("AdManager");
    again->addComponent<AdManager>(first->_rewardedVideoAdUnits.front());
    EXPECT_TRUE(again->isDestroyed());
    step();
    EXPECT_EQ(ads(), first);

    // A new scene: its manager takes over, and the SDK's loaded video is still there.
    scene.reset();
    // The old manager has to clear this pointer when it dies, or the next one could take itself
    // for a duplicate.
    EXPECT_EQ(AdManager::instance, nullptr);
    eng::Store::shared().setInt("LEVEL", 5);
    build();
    ASSERT_NE(ads(), nullptr);
    // Checked straight after build(): the SDK was not replaced along with the scene, so the video
    // it had loaded serves the new manager.
    EXPECT_TRUE(ads()->isRewardedReady());
    runUntil(GameFixture::kReady);
    UiManager::instance->showBonusLevelCompleted();
    EXPECT_TRUE(pressable("RePlayBonusButton"));
}

}  // namespace

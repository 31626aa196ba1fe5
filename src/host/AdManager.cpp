/*
 * Stands between the game and the ad SDK. update polls the SDK, and the event methods keep the
 * flags for consent, readiness and showing. Some time after the SDK is initialised, consent is
 * settled and a first rewarded video requested; a failed load, an expiry, a reward or a close asks
 * for the next. showRewarded stores the reward action, the reward event runs it, and the close
 * event moves the game on when no reward came.
 */
#include "host/AdManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "host/Tracker.h"
#include "ui/UiManager.h"

namespace {

// Made on first use and shared by all managers, so the record does not depend on which instance
// handled an event.
std::vector<std::string>& handledList() {
    static std::vector<std::string> events;
    return events;
}

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

AdManager::AdManager(std::string rewardedAdUnit)
    : _rewardedVideoAdUnits{std::move(rewardedAdUnit)} {}

void AdManager::awake() {
    if (instance) {
        // The scene built again: the manager made the first time carries on.
        duplicate_ = true;
        scene().destroy(gameObject());
        return;
    }
    instance = this;
}

void AdManager::onDestroy() {
    // Only the manager that holds `instance` clears it, so the end of a duplicate leaves the first
    // one in place.
    if (!duplicate_ && instance == this)
        instance = nullptr;
}

void AdManager::update() {
    // A duplicate waiting for its destruction does not poll, which would advance the SDK twice in
    // a frame. Unscaled time keeps the SDK going while the game's own time is slowed or stopped.
    if (instance == this)
        AdSdk::current().poll(scene().clock().unscaledDeltaTime(), *this);
}

const std::vector<std::string>& AdManager::handledEvents() {
    return handledList();
}

// Consent values, stored reward actions and a pending offline retry stay as they are.
void AdManager::forgetSdkState() {
    _rewardedAvailable = false;
    rewardedOpened = false;
    handledList().clear();
}

void AdManager::handled(const char* event) {
    handledList().emplace_back(event);
}

bool AdManager::isRewardedReady() const {
    return _rewardedAvailable;
}

// --- start-up and consent ------------------------------------------------------------------

void AdManager::OnSdkInitializedEvent(const std::string& adUnitId) {
    handled("OnSdkInitializedEvent");
    eng::Log::info("OnSdkInitializedEvent: " + adUnitId);
    // A repeated event during the delay restarts it, so the start-up steps run once.
    scene().scheduler().stopSequence(this, kStartUpSequence);
    scene().scheduler().startSequence(this, kStartUpSequence, delayedStartUp());
}

eng::Sequence AdManager::delayedStartUp() {
    co_await eng::seconds(kStartUpDelaySeconds);
    SdkInitialized();
}

void AdManager::SdkInitialized() {
    AdSdk& sdk = AdSdk::current();
    UpdateConsentValues();
    // Consent is the player's to give: an earlier yes is passed on, an earlier no is kept,
    // and a player never asked sees the SDK's dialog when the SDK wants one.
    const int answer = eng::Store::shared().getInt(kConsentAnswerKey, -1);
    // The stored answer is 1 for yes, 0 for no and -1 for never asked. After grantConsent the
    // values are read again, so that the request below goes out with the new state.
    if (answer == 1 && !_canCollectPersonalInfo) {
        sdk.grantConsent();
        UpdateConsentValues();
    } else if (answer < 0 && _shouldShowConsentDialog && !awaitingConsentAnswer_) {
        // Marks the next status change as the player's answer, and keeps another start-up from
        // loading a second dialog meanwhile.
        awaitingConsentAnswer_ = true;
        sdk.loadConsentDialog();
    }
    // Does not wait for the dialog: until personal data may be collected, requests go out as
    // non-personalised.
    RequestRewarded();
}

void AdManager::UpdateConsentValues() {
    const AdSdk& sdk = AdSdk::current();
    _currentConsentStatus = sdk.currentConsentStatus();
    _canCollectPersonalInfo = sdk.canCollectPersonalInfo();
    _shouldShowConsentDialog = sdk.shouldShowConsentDialog();
    _isGdprApplicable = sdk.isGdprApplicable();
}

void AdManager::OnConsentStatusChangedEvent(ConsentStatus oldStatus, ConsentStatus newStatus,
                                            bool canCollectPersonalInfo) {
    handled("OnConsentStatusChangedEvent");
    eng::Log::info(std::string("OnConsetStatusChangedEvent: old=") + consentStatusName(oldStatus) +
                   " new=" + consentStatusName(newStatus) +
                   " personalInfoOk=" + trueFalse(canCollectPersonalInfo));
    ConsentStatusChanged(newStatus, canCollectPersonalInfo);
}

void AdManager::ConsentStatusChanged(ConsentStatus newStatus, bool canCollectPersonalInfo) {
    _currentConsentStatus = newStatus;
    _canCollectPersonalInfo = canCollectPersonalInfo;
    _shouldShowConsentDialog = AdSdk::current().shouldShowConsentDialog();
    // A change with no dialog pending updates the fields but not the saved answer. After a dialog,
    // any status other than Consented is saved as 0, and later start-ups then neither grant
    // consent nor ask again.
    if (awaitingConsentAnswer_) {
        awaitingConsentAnswer_ = false;
        eng::Store::shared().setInt(kConsentAnswerKey,
                                    newStatus == ConsentStatus::Consented ? 1 : 0);
    }
}

void AdManager::OnConsentDialogLoadedEvent() {
    handled("OnConsentDialogLoadedEvent");
    eng::Log::info("OnConsentDialogLoadedEvent: dialog loaded");
    if (awaitingConsentAnswer_)
        AdSdk::current().showConsentDialog();
}

void AdManager::OnConsentDialogFailedEvent(const std::string& error) {
    handled("OnConsentDialogFailedEvent");
    eng::Log::info("OnConsentDialogFailedEvent: " + error);
    // Nothing is saved, so the player still counts as never asked and a later start-up can try
    // again.
    awaitingConsentAnswer_ = false;
}

void AdManager::OnConsentDialogShownEvent() {
    handled("OnConsentDialogShownEvent");
    eng::Log::info("OnConsentDialogShownEvent: dialog shown");
}

// --- requests ------------------------------------------------------------------------------

void AdManager::RequestRewarded() {
    eng::Scheduler& scheduler = scene().scheduler();
    if (!eng::Network::reachable()) {
        // One retry chain however many roads ask while offline.
        scheduler.cancelInvoke(this, kRequestRewardedCall);
        // The call repeats itself every kOfflineRetrySeconds until the network is reachable.
        scheduler.invoke(this, kRequestRewardedCall, kOfflineRetrySeconds,
                         [this] { RequestRewarded(); });
        return;
    }
    if (_rewardedAvailable)
        return;
    RewardedRequest request;
    request.adUnitId = _rewardedVideoAdUnits.front();
    // Worked out at each request, so a change of consent takes effect with the next one.
    request.nonPersonalised = !_canCollectPersonalInfo;
    AdSdk::current().requestRewardedVideo(request);
}

void AdManager::OnRewardedVideoLoadedEvent(const std::string&) {
    handled("OnRewardedVideoLoadedEvent");
    _rewardedAvailable = true;
    eng::Log::info("*************REWARDED VIDEO READY********** :");
}

void AdManager::OnRewardedVideoFailedEvent(const std::string&, const std::string& error) {
    handled("OnRewardedVideoFailedEvent");
    eng::Log::info("************ FAILED TO LOAD REWARDED ; REASON " + error + " ***********");
    // Cleared before the request, which returns early while a video counts as ready; the expiry,
    // reward and close events keep the same order.
    _rewardedAvailable = false;
    RequestRewarded();
}

void AdManager::OnRewardedVideoExpiredEvent(const std::string& adUnitId) {
    handled("OnRewardedVideoExpiredEvent");
    _rewardedAvailable = false;
    RequestRewarded();
    eng::Log::info("OnRewardedVideoExpiredEvent: " + adUnitId);
}

// --- showing -------------------------------------------------------------------------------

void AdManager::showRewarded(std::function<void()> rewardAction, bool forBonus) {
    showRewardedForBonus = forBonus;
    if (_rewardedAvailable) {
        // Drops earlier subscriptions too, those from subscribeOnRewardedVideoWatched included; a
        // callback meant for this video has to be added after this call.
        OnRewardedVideoWatched.clear();
        if (rewardAction)
            OnRewardedVideoWatched.emplace_back(nextSubscription_++, std::move(rewardAction));
        eng::Log::info("************ SHOWING REWARDED*************");
        rewardedOpened = true;
        AdSdk::current().showRewardedVideo(_rewardedVideoAdUnits.front(), std::nullopt);
        return;
    }
    // With no video ready the action is dropped, not kept for later: the player has to ask again
    // once one has loaded.
    RequestRewarded();
    rewardedOpened = false;
    eng::Log::info("************ REWARDED NOT LOADED*************");
}

void AdManager::showRewardedForColor() {}

// The returned id is what unsubscribeOnRewardedVideoWatched takes. showRewarded draws from the
// same counter, so ids do not collide.
int AdManager::subscribeOnRewardedVideoWatched(std::function<void()> callback) {
    OnRewardedVideoWatched.emplace_back(nextSubscription_, std::move(callback));
    return nextSubscription_++;
}

void AdManager::unsubscribeOnRewardedVideoWatched(int subscription) {
    std::erase_if(OnRewardedVideoWatched,
                  [subscription](const auto& s) { return s.first == subscription; });
}

void AdManager::OnRewardedVideoShownEvent(const std::string&) {
    handled("OnRewardedVideoShownEvent");
    // The video is used up once shown; the next is requested at the reward or the close.
    _rewardedAvailable = false;
    eng::Log::info("*************REWARDED VIDEO ENDED**********");
    Tracker::TrackRewardedVideoShown();
}

void AdManager::OnRewardedVideoClickedEvent(const std::string&) {
    handled("OnRewardedVideoClickedEvent");
    eng::Log::info("*************REWARDED VIDEO CLICKED**********");
    Tracker::TrackRewardedVideoClicked();
}

void AdManager::OnRewardedVideoFailedToPlayEvent(const std::string&, const std::string&) {
    handled("OnRewardedVideoFailedToPlayEvent");
    rewardedOpened = false;
}

void AdManager::OnRewardedVideoReceivedRewardEvent(const std::string&, const std::string&, float) {
    handled("OnRewardedVideoReceivedRewardEvent");
    // Tells the close event that the reward was earned, so it leaves the game's flow to the
    // actions.
    isRewardedGet = true;
    if (!OnRewardedVideoWatched.empty()) {
        // Cleared before the actions run, so a second reward finds none.
        auto actions = std::move(OnRewardedVideoWatched);
        OnRewardedVideoWatched.clear();
        // Works on the local list, so an action may subscribe or unsubscribe without disturbing
        // the loop.
        for (auto& [id, action] : actions)
            action();
    }
    _rewardedAvailable = false;
    RequestRewarded();
    eng::Log::info("*************REWARDED VIDEO REWARDED**********");
}

void AdManager::OnRewardedVideoClosedEvent(const std::string&) {
    handled("OnRewardedVideoClosedEvent");
    rewardedOpened = false;
    _rewardedAvailable = false;
    RequestRewarded();
    // Closed without a reward: the game goes on as if the offer had been declined, after the bonus
    // level or at game over.
    if (!isRewardedGet && UiManager::instance) {
        if (showRewardedForBonus)
            UiManager::instance->continueAfterBonusLevelClicked();
        else
            UiManager::instance->showGameOverWithoutSecondChancePanel();
    }
    // Reset for the next video; left true, it would make an early close of that one look rewarded.
    isRewardedGet = false;
    eng::Log::info("*************REWARDED VIDEO CLOSED**********");
}

void AdManager::OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) {
    handled("OnRewardedVideoLeavingApplicationEvent");
    eng::Log::info("OnRewardedVideoLeavingApplicationEvent: " + adUnitId);
}

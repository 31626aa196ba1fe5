#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Scheduler.h"
#include "host/AdSdk.h"

// The game's rewarded-video manager. It keeps one rewarded video requested and ready, shows
// it on demand, runs the caller's reward action when the SDK reports the reward (at most once
// a video) and sends the player on when the video closes without one. It takes every event of
// the installed AdSdk, once a frame.
//
// One live instance: a second manager made while one lives (the scene built again) destroys
// its own object. The state that must outlive a load lives with the SDK in the process (the
// static flags below, the loaded video); a scene that is destroyed takes its manager with it,
// and the manager of the next scene carries on from that state.
//
// Consent: the SDK's dialog is shown when the SDK asks for it and the player has not
// answered before; consent is granted only on the player's yes. The answer is stored under
// kConsentAnswerKey (1 yes, 0 no) and the player is not asked again. Without consent the
// requests ask for non-personalised videos.
class AdManager : public eng::Component, public AdSdkListener {
  public:
    static constexpr float kStartUpDelaySeconds = 0.1f;
    static constexpr float kOfflineRetrySeconds = 10.0f;
    static constexpr const char* kRequestRewardedCall = "RequestRewarded";
    static constexpr const char* kStartUpSequence = "SdkInitialized";
    static constexpr const char* kConsentAnswerKey = "AdConsentAnswer";

    static inline AdManager* instance = nullptr;
    // True from the moment a ready video is asked to show until it fails to play or closes.
    static inline bool rewardedOpened = false;

    // `rewardedAdUnit`: the rewarded-video ad unit id, 32 lowercase hexadecimal characters.
    explicit AdManager(std::string rewardedAdUnit);

    ConsentStatus _currentConsentStatus = ConsentStatus::Unknown;
    bool _canCollectPersonalInfo = false;
    bool _shouldShowConsentDialog = false;
    std::optional<bool> _isGdprApplicable;
    const std::vector<std::string> _rewardedVideoAdUnits;
    bool isRewardedGet = false;         // a reward was granted for the video now showing
    bool showRewardedForBonus = false;  // the video now showing replays the bonus level

    bool isRewardedReady() const;
    // Shows the ready video with `rewardAction` as its only reward action, or asks for a new
    // video (the action is then dropped).
    void showRewarded(std::function<void()> rewardAction, bool showRewardedForBonus);
    // Keeps one video requested; offline, tries again every kOfflineRetrySeconds.
    void RequestRewarded();
    void showRewardedForColor();

    // OnRewardedVideoWatched: the reward action(s) of the video now showing.
    int subscribeOnRewardedVideoWatched(std::function<void()> callback);
    void unsubscribeOnRewardedVideoWatched(int subscription);

    void OnSdkInitializedEvent(const std::string& adUnitId) override;
    void OnConsentStatusChangedEvent(ConsentStatus oldStatus, ConsentStatus newStatus,
                                     bool canCollectPersonalInfo) override;
    void OnConsentDialogLoadedEvent() override;
    void OnConsentDialogFailedEvent(const std::string& error) override;
    void OnConsentDialogShownEvent() override;
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId) override;
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error) override;
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId) override;
    void OnRewardedVideoShownEvent(const std::string& adUnitId) override;
    void OnRewardedVideoClickedEvent(const std::string& adUnitId) override;
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                          const std::string& error) override;
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount) override;
    void OnRewardedVideoClosedEvent(const std::string& adUnitId) override;
    void OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) override;

    // The names of the SDK events handled since the SDK was installed, in order.
    static const std::vector<std::string>& handledEvents();
    // A new SDK was installed: nothing of the old one is loaded or showing.
    static void forgetSdkState();

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    eng::Sequence delayedStartUp();
    void SdkInitialized();
    void UpdateConsentValues();
    void ConsentStatusChanged(ConsentStatus newStatus, bool canCollectPersonalInfo);
    void handled(const char* event);

    static inline bool _rewardedAvailable = false;

    std::vector<std::pair<int, std::function<void()>>> OnRewardedVideoWatched;
    int nextSubscription_ = 1;
    bool duplicate_ = false;
    bool awaitingConsentAnswer_ = false;  // our request for the dialog awaits the player
};

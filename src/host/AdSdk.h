#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/CommandLine.h"

// The advertising SDK behind the rewarded-video manager, as narrow as the game uses it:
// start-up, the consent values and dialog, requesting and showing a rewarded video, and the
// events it raises. Events are handed over in poll(), once a frame on the main thread, so a
// back-end that hears its network on another thread queues them until then.

// Consent status values, as the SDK reports them.
enum class ConsentStatus { Unknown, Denied, DoNotTrack, PotentialWhitelist, Consented };
const char* consentStatusName(ConsentStatus status);

// A rewarded-video request. Latitude and longitude 99999 are the SDK's "no location".
struct RewardedRequest {
    std::string adUnitId;
    std::optional<std::string> mediationSettings;
    std::optional<std::string> keywords;
    std::optional<std::string> userDataKeywords;
    double latitude = 99999.0;
    double longitude = 99999.0;
    std::optional<std::string> customerId;
    // Without the player's consent only non-personalised videos may be served.
    bool nonPersonalised = true;
};

// The SDK's events; the rewarded-video manager takes every one of them.
class AdSdkListener {
  public:
    virtual ~AdSdkListener() = default;
    virtual void OnSdkInitializedEvent(const std::string& adUnitId) = 0;
    virtual void OnConsentStatusChangedEvent(ConsentStatus oldStatus, ConsentStatus newStatus,
                                             bool canCollectPersonalInfo) = 0;
    virtual void OnConsentDialogLoadedEvent() = 0;
    virtual void OnConsentDialogFailedEvent(const std::string& error) = 0;
    virtual void OnConsentDialogShownEvent() = 0;
    virtual void OnRewardedVideoLoadedEvent(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                            const std::string& error) = 0;
    virtual void OnRewardedVideoExpiredEvent(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoShownEvent(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoClickedEvent(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                                  const std::string& error) = 0;
    virtual void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                                    const std::string& label, float amount) = 0;
    virtual void OnRewardedVideoClosedEvent(const std::string& adUnitId) = 0;
    virtual void OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) = 0;
};

class AdSdk {
  public:
    virtual ~AdSdk() = default;

    // Starts the SDK; it raises OnSdkInitializedEvent when it is ready.
    virtual void initializeSdk(const std::string& adUnitId) = 0;

    // Consent through the SDK's partner interface, and the values the SDK keeps.
    virtual void grantConsent() = 0;
    virtual ConsentStatus currentConsentStatus() const = 0;
    virtual bool canCollectPersonalInfo() const = 0;
    virtual bool shouldShowConsentDialog() const = 0;
    virtual std::optional<bool> isGdprApplicable() const = 0;
    // The SDK's own consent dialog: loaded (OnConsentDialogLoadedEvent), then shown; the
    // player's answer arrives as OnConsentStatusChangedEvent.
    virtual void loadConsentDialog() = 0;
    virtual void showConsentDialog() = 0;

    virtual void requestRewardedVideo(const RewardedRequest& request) = 0;
    virtual void showRewardedVideo(const std::string& adUnitId,
                                   const std::optional<std::string>& customData) = 0;

    // Lets the SDK run for `realSeconds` and hands `listener` the events raised since.
    virtual void poll(float realSeconds, AdSdkListener& listener) = 0;

    // The SDK of this process; without an install, none.
    static AdSdk& current();
    // Replaces the SDK; the rewarded-video manager's shared state and records start afresh.
    static void install(std::unique_ptr<AdSdk> sdk);
    // The back-end for an --ads mode.
    static std::unique_ptr<AdSdk> make(eng::AdsMode mode, eng::AdFault fault);
};

/*
 * Declares the stateless back-end that stands in when no SDK is installed, so game code calls the
 * same interface either way.
 */
#pragma once

#include "host/AdSdk.h"

// No advertising SDK: it never starts, raises no event and never has a video.
class NoAdSdk : public AdSdk {
  public:
    // No OnSdkInitializedEvent follows, so work that waits for that event does not run with this
    // back-end.
    void initializeSdk(const std::string& adUnitId) override;
    void grantConsent() override;
    ConsentStatus currentConsentStatus() const override;
    bool canCollectPersonalInfo() const override;
    bool shouldShowConsentDialog() const override;
    std::optional<bool> isGdprApplicable() const override;
    void loadConsentDialog() override;
    void showConsentDialog() override;
    void requestRewardedVideo(const RewardedRequest& request) override;
    void showRewardedVideo(const std::string& adUnitId,
                           const std::optional<std::string>& customData) override;
    void poll(float realSeconds, AdSdkListener& listener) override;
};

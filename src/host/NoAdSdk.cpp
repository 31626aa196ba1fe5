/*
 * Answers each SDK call with nothing or a neutral value: consent stays Unknown, GDPR applicability
 * stays undecided, and poll() leaves the listener untouched, so a request gets neither a loaded
 * nor a failed event.
 */
#include "host/NoAdSdk.h"

void NoAdSdk::initializeSdk(const std::string&) {}
void NoAdSdk::grantConsent() {}
ConsentStatus NoAdSdk::currentConsentStatus() const {
    return ConsentStatus::Unknown;
}
bool NoAdSdk::canCollectPersonalInfo() const {
    return false;
}
bool NoAdSdk::shouldShowConsentDialog() const {
    return false;
}
std::optional<bool> NoAdSdk::isGdprApplicable() const {
    return std::nullopt;
}
void NoAdSdk::loadConsentDialog() {}
void NoAdSdk::showConsentDialog() {}
void NoAdSdk::requestRewardedVideo(const RewardedRequest&) {}
void NoAdSdk::showRewardedVideo(const std::string&, const std::optional<std::string>&) {}
void NoAdSdk::poll(float, AdSdkListener&) {}

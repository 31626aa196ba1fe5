#pragma once

#include <deque>
#include <functional>
#include <string>

#include "host/AdSdk.h"

// A desktop stand-in for the advertising SDK. It starts a little after initializeSdk, loads
// a video a little after each request and plays it as a stand-in video that the game draws
// (SimulatedAdOverlay): a countdown, then the reward and a close control. It has a consent
// dialog of its own that the overlay draws, and says it should be shown until the player has
// answered. Faults (--ad-fault) provoke the failed load, the expiry and the failed play.
// Its clock is real time, handed in by poll().
class SimulatedAdSdk : public AdSdk {
  public:
    struct Timings {
        float startSeconds = 0.5f;       // initializeSdk to OnSdkInitializedEvent
        float loadSeconds = 1.0f;        // request to loaded (or failed)
        float videoSeconds = 5.0f;       // the video's length; the reward comes at its end
        float expireSeconds = 4.0f;      // loaded to expired, with the expiry fault
        float dialogLoadSeconds = 0.3f;  // loadConsentDialog to OnConsentDialogLoadedEvent
    };
    static constexpr const char* kRewardLabel = "coins";
    static constexpr float kRewardAmount = 1.0f;

    explicit SimulatedAdSdk(eng::AdFault fault = eng::AdFault::none);
    SimulatedAdSdk(eng::AdFault fault, Timings timings);

    void initializeSdk(const std::string& adUnitId) override;
    void grantConsent() override;
    ConsentStatus currentConsentStatus() const override { return status_; }
    bool canCollectPersonalInfo() const override { return status_ == ConsentStatus::Consented; }
    bool shouldShowConsentDialog() const override;
    std::optional<bool> isGdprApplicable() const override;
    void loadConsentDialog() override;
    void showConsentDialog() override;
    void requestRewardedVideo(const RewardedRequest& request) override;
    void showRewardedVideo(const std::string& adUnitId,
                           const std::optional<std::string>& customData) override;
    void poll(float realSeconds, AdSdkListener& listener) override;

    // The installed SDK when it is this stand-in, else null.
    static SimulatedAdSdk* active();

    // What the overlay draws.
    bool videoShowing() const { return video_ == Video::playing || video_ == Video::rewarded; }
    bool rewardEarned() const { return video_ == Video::rewarded; }
    float videoSecondsLeft() const;
    bool consentDialogShown() const { return dialog_ == Dialog::shown; }
    float videoSeconds() const { return timings_.videoSeconds; }
    bool videoLoaded() const { return loaded_; }
    int requests() const { return requests_; }
    // The last request, as the SDK received it.
    const RewardedRequest& lastRequest() const { return lastRequest_; }

    // The player's side of the overlay.
    void closeVideo();
    void clickVideo();
    void answerConsent(bool yes);
    void setGdprApplicable(bool applies) { gdprApplies_ = applies; }

  private:
    enum class Video { none, playing, rewarded };
    enum class Dialog { none, loading, loaded, shown };
    using Event = std::function<void(AdSdkListener&)>;

    void raise(Event event) { events_.push_back(std::move(event)); }
    void advance(float seconds);
    void setStatus(ConsentStatus status);

    eng::AdFault fault_;
    Timings timings_;
    std::deque<Event> events_;
    std::string adUnitId_;
    float startIn_ = -1.0f;  // negative: not counting
    bool started_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool gdprApplies_ = true;
    Dialog dialog_ = Dialog::none;
    float dialogIn_ = 0.0f;
    bool requestOutstanding_ = false;
    float loadIn_ = 0.0f;
    bool loaded_ = false;
    float expireIn_ = 0.0f;
    Video video_ = Video::none;
    float videoElapsed_ = 0.0f;
    int requests_ = 0;
    RewardedRequest lastRequest_;
};

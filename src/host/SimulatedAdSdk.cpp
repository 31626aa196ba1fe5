/*
 * Simulates an ad SDK with countdowns and small state machines for start-up, consent dialog,
 * loading and video. Calls change state at once but only queue their events; poll() first runs
 * advance(), then delivers the queue to the listener. The order for a video is initializeSdk(),
 * polls until started, requestRewardedVideo(), polls until loaded, then showRewardedVideo(). The
 * reward is raised when the video has run its length, and the video stays up until closeVideo().
 */
#include "host/SimulatedAdSdk.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/Log.h"

namespace {

constexpr const char* kNoFill = "NO_FILL";
constexpr const char* kPlaybackError = "VIDEO_PLAYBACK_ERROR";
constexpr const char* kNotReady = "AD_NOT_READY";

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(eng::AdFault fault) : SimulatedAdSdk(fault, Timings{}) {}

SimulatedAdSdk::SimulatedAdSdk(eng::AdFault fault, Timings timings)
    : fault_(fault), timings_(timings) {}

SimulatedAdSdk* SimulatedAdSdk::active() {
    return dynamic_cast<SimulatedAdSdk*>(&AdSdk::current());
}

void SimulatedAdSdk::initializeSdk(const std::string& adUnitId) {
    adUnitId_ = adUnitId;
    // A repeat call before the start restarts the countdown; after it, only the ad unit id
    // changes.
    if (!started_)
        startIn_ = timings_.startSeconds;
}

void SimulatedAdSdk::grantConsent() {
    setStatus(ConsentStatus::Consented);
}

bool SimulatedAdSdk::shouldShowConsentDialog() const {
    return started_ && gdprApplies_ && status_ == ConsentStatus::Unknown;
}

std::optional<bool> SimulatedAdSdk::isGdprApplicable() const {
    if (!started_)
        return std::nullopt;
    return gdprApplies_;
}

void SimulatedAdSdk::loadConsentDialog() {
    if (!started_ || dialog_ != Dialog::none)
        return;
    // Refused once the player has answered or when GDPR does not apply; the dialog state stays
    // none, so a later call may try again.
    if (!shouldShowConsentDialog()) {
        raise([](AdSdkListener& l) { l.OnConsentDialogFailedEvent("consent dialog not needed"); });
        return;
    }
    dialog_ = Dialog::loading;
    dialogIn_ = timings_.dialogLoadSeconds;
}

void SimulatedAdSdk::showConsentDialog() {
    if (dialog_ != Dialog::loaded)
        return;
    dialog_ = Dialog::shown;
    raise([](AdSdkListener& l) { l.OnConsentDialogShownEvent(); });
}

void SimulatedAdSdk::answerConsent(bool yes) {
    if (dialog_ != Dialog::shown)
        return;
    dialog_ = Dialog::none;
    setStatus(yes ? ConsentStatus::Consented : ConsentStatus::Denied);
}

void SimulatedAdSdk::setStatus(ConsentStatus status) {
    if (status == status_)
        return;
    const ConsentStatus old = status_;
    status_ = status;
    // Worked out after status_ is set, so it describes the new status, and captured by value
    // because the event runs only when poll() delivers it.
    const bool ok = canCollectPersonalInfo();
    raise([old, status, ok](AdSdkListener& l) { l.OnConsentStatusChangedEvent(old, status, ok); });
}

void SimulatedAdSdk::requestRewardedVideo(const RewardedRequest& request) {
    if (!started_) {
        eng::Log::error("simulated ads: request before the SDK started");
        return;
    }
    // One ad at a time: a repeat is neither counted nor remembered. Showing clears loaded_, so the
    // next ad can be requested while a video still plays.
    if (requestOutstanding_ || loaded_)
        return;
    ++requests_;
    lastRequest_ = request;
    requestOutstanding_ = true;
    loadIn_ = timings_.loadSeconds;
}

void SimulatedAdSdk::showRewardedVideo(const std::string& adUnitId,
                                       const std::optional<std::string>&) {
    if (!loaded_ || videoShowing()) {
        raise([adUnitId](AdSdkListener& l) {
            l.OnRewardedVideoFailedToPlayEvent(adUnitId, kNotReady);
        });
        return;
    }
    // A load is good for one show, even one that fails to play; another needs a new request.
    loaded_ = false;
    if (fault_ == eng::AdFault::play) {
        // The player dismisses the broken player: the close follows the failure.
        raise([adUnitId](AdSdkListener& l) {
            l.OnRewardedVideoFailedToPlayEvent(adUnitId, kPlaybackError);
            l.OnRewardedVideoClosedEvent(adUnitId);
        });
        return;
    }
    video_ = Video::playing;
    videoElapsed_ = 0.0f;
    raise([adUnitId](AdSdkListener& l) { l.OnRewardedVideoShownEvent(adUnitId); });
}

float SimulatedAdSdk::videoSecondsLeft() const {
    return video_ == Video::playing ? std::max(0.0f, timings_.videoSeconds - videoElapsed_) : 0.0f;
}

void SimulatedAdSdk::closeVideo() {
    if (!videoShowing())
        return;
    // Closing before the reward stage forfeits the reward, since advance() raises it only while
    // the video is playing.
    video_ = Video::none;
    // Copied because initializeSdk() may change the id before the event is delivered.
    const std::string id = adUnitId_;
    raise([id](AdSdkListener& l) { l.OnRewardedVideoClosedEvent(id); });
}

void SimulatedAdSdk::clickVideo() {
    if (!videoShowing())
        return;
    const std::string id = adUnitId_;
    raise([id](AdSdkListener& l) {
        l.OnRewardedVideoClickedEvent(id);
        l.OnRewardedVideoLeavingApplicationEvent(id);
    });
}

void SimulatedAdSdk::advance(float dt) {
    // A negative value means idle, so a start delay of 0 still fires, on the next poll.
    if (startIn_ >= 0.0f) {
        startIn_ -= dt;
        if (startIn_ <= 0.0f) {
            startIn_ = -1.0f;
            started_ = true;
            const std::string id = adUnitId_;
            raise([id](AdSdkListener& l) { l.OnSdkInitializedEvent(id); });
        }
    }
    if (dialog_ == Dialog::loading) {
        dialogIn_ -= dt;
        if (dialogIn_ <= 0.0f) {
            dialog_ = Dialog::loaded;
            raise([](AdSdkListener& l) { l.OnConsentDialogLoadedEvent(); });
        }
    }
    // The id is copied only into an event that is raised: nothing allocates on a quiet frame.
    const std::string& id = adUnitId_;
    if (requestOutstanding_) {
        loadIn_ -= dt;
        if (loadIn_ <= 0.0f) {
            // Cleared on failure too, so the game may request again.
            requestOutstanding_ = false;
            if (fault_ == eng::AdFault::load) {
                raise([id](AdSdkListener& l) { l.OnRewardedVideoFailedEvent(id, kNoFill); });
            } else {
                loaded_ = true;
                expireIn_ = timings_.expireSeconds;
                raise([id](AdSdkListener& l) { l.OnRewardedVideoLoadedEvent(id); });
            }
        }
    }
    // A video loaded just above already loses this dt: with 4 seconds and a 0.1 s step, 3.9
    // remain.
    if (loaded_ && fault_ == eng::AdFault::expire) {
        expireIn_ -= dt;
        if (expireIn_ <= 0.0f) {
            loaded_ = false;
            raise([id](AdSdkListener& l) { l.OnRewardedVideoExpiredEvent(id); });
        }
    }
    if (video_ == Video::playing) {
        videoElapsed_ += dt;
        // Summed float steps can end a hair below the length; the margin keeps the reward from
        // slipping to the next poll.
        if (videoElapsed_ + 1e-6f >= timings_.videoSeconds) {
            // Leaving the playing state makes the reward come once per video.
            video_ = Video::rewarded;
            raise([id](AdSdkListener& l) {
                l.OnRewardedVideoReceivedRewardEvent(id, kRewardLabel, kRewardAmount);
            });
        }
    }
}

void SimulatedAdSdk::poll(float realSeconds, AdSdkListener& listener) {
    advance(realSeconds);
    if (events_.empty())
        return;
    // A handler may call back into the SDK and raise more; those wait for the next poll.
    std::vector<Event> due(std::make_move_iterator(events_.begin()),
                           std::make_move_iterator(events_.end()));
    // Emptied before the handlers run; clearing afterwards would delete the events they raise.
    events_.clear();
    for (Event& e : due)
        e(listener);
}

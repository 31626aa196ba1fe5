/*
 * Plays the host's part inside the process: the object from createObject() records each message
 * and queues reward requests, and poll() times the front request and answers it. Object and host
 * share one State, so the object can still record after the host is gone.
 */
#include "host/SimulatedHost.h"

#include "engine/Log.h"
#include "host/SendMsgAndroidUtil.h"

namespace {

constexpr std::string_view kRewardPrefix = "Reward";

}  // namespace

class SimulatedHostObject : public HostObject {
  public:
    explicit SimulatedHostObject(std::shared_ptr<void> state, std::vector<std::string>& messages,
                                 std::deque<std::string>& videos)
        : state_(std::move(state)), messages_(messages), videos_(videos) {}

    void call(const std::string& method, const std::string& argument) override {
        if (method != SendMsgAndroidUtil::methodNameStr) {
            eng::Log::error("simulated host: the host class has no method " + method);
            return;
        }
        messages_.push_back(argument);
        // The bare word "Reward" names no type and is not queued; "RewardCoin" is.
        if (argument.size() > kRewardPrefix.size() && argument.starts_with(kRewardPrefix)) {
            // Logged here only when the video starts at once; for a waiting one poll() logs it.
            if (videos_.empty())
                eng::Log::info("simulated host: rewarded video for " + argument);
            videos_.push_back(argument);
        }
    }

  private:
    std::shared_ptr<void> state_;  // keeps the host's records alive with the object
    std::vector<std::string>& messages_;
    std::deque<std::string>& videos_;
};

SimulatedHost::SimulatedHost(float videoSeconds)
    : videoSeconds_(videoSeconds), state_(std::make_shared<State>()) {
    active_ = this;
}

SimulatedHost::~SimulatedHost() {
    // A newer host may have taken the slot, and destroying an older one must not clear it.
    if (active_ == this)
        active_ = nullptr;
}

std::shared_ptr<HostObject> SimulatedHost::createObject(const std::string& className,
                                                        std::string& error) {
    if (className != SendMsgAndroidUtil::JavaClassStr) {
        error = "simulated host: no host class " + className;
        return nullptr;
    }
    return std::make_shared<SimulatedHostObject>(state_, state_->messages, state_->videos);
}

void SimulatedHost::poll(float realSeconds, std::vector<HostAnswer>& out) {
    State& s = *state_;
    // Leaving before the clock is advanced keeps idle time out of the next video.
    if (s.videos.empty())
        return;
    s.videoElapsed += realSeconds;
    // One video a poll at most: the next one starts where this one ended.
    if (s.videoElapsed + 1e-6f < videoSeconds_)
        return;
    // Time left over is dropped: after 3.4 of 3 seconds the next video starts at 0, not 0.4.
    s.videoElapsed = 0.0f;
    out.push_back(HostAnswer{"GetAndroidMsg", s.videos.front()});
    s.videos.pop_front();
    if (!s.videos.empty())
        eng::Log::info("simulated host: rewarded video for " + s.videos.front());
}

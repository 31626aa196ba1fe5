#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/HostPlatform.h"

// A desktop stand-in for the Android host: records every message, and answers a rewarded
// request ("Reward" followed by the reward type) with the same text once a short stand-in
// video has played. Requests made while a video plays wait their turn. The video plays in
// real time, so pausing the game does not pause it. The scene shows the video playing, with
// its countdown, from what active() reports.
class SimulatedHost : public HostPlatform {
  public:
    // Long enough to read a countdown of three.
    static constexpr float kVideoSeconds = 3.0f;

    explicit SimulatedHost(float videoSeconds = kVideoSeconds);
    ~SimulatedHost() override;
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // The simulated host of this process, the one made last and still alive; null if none.
    static SimulatedHost* active() { return active_; }

    std::shared_ptr<HostObject> createObject(const std::string& className,
                                             std::string& error) override;
    void poll(float realSeconds, std::vector<HostAnswer>& out) override;

    // Every message the host took, in order.
    const std::vector<std::string>& messages() const { return state_->messages; }
    bool videoPlaying() const { return !state_->videos.empty(); }
    float videoSeconds() const { return videoSeconds_; }
    // Seconds until the playing video ends and the reward is answered; 0 when none plays.
    float videoSecondsLeft() const {
        return videoPlaying() ? std::max(0.0f, videoSeconds_ - state_->videoElapsed) : 0.0f;
    }

  private:
    struct State {
        std::vector<std::string> messages;
        std::deque<std::string> videos;  // reward keys, the front one playing
        float videoElapsed = 0.0f;
    };
    static inline SimulatedHost* active_ = nullptr;
    float videoSeconds_;
    std::shared_ptr<State> state_;
};

#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/HostPlatform.h"

// A desktop stand-in for the Android host: records every message, and answers a rewarded
// request ("Reward" followed by the reward type) with the same text once a short stand-in
// video has played. Requests made while a video plays wait their turn. The video plays in
// real time, so pausing the game does not pause it.
class SimulatedHost : public HostPlatform {
  public:
    static constexpr float kVideoSeconds = 1.5f;

    explicit SimulatedHost(float videoSeconds = kVideoSeconds);

    std::shared_ptr<HostObject> createObject(const std::string& className,
                                             std::string& error) override;
    void poll(float realSeconds, std::vector<HostAnswer>& out) override;

    // Every message the host took, in order.
    const std::vector<std::string>& messages() const { return state_->messages; }
    bool videoPlaying() const { return !state_->videos.empty(); }

  private:
    struct State {
        std::vector<std::string> messages;
        std::deque<std::string> videos;  // reward keys, the front one playing
        float videoElapsed = 0.0f;
    };
    float videoSeconds_;
    std::shared_ptr<State> state_;
};

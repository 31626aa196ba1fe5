#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {

// A model's animation state machine, driven by named triggers ("idle", "fire", "fly"). The
// drawing layer plays the clip of the current state; the game and tests read what was set.
class Animator : public Component {
  public:
    void setTrigger(const std::string& name) {
        state_ = name;
        triggers_.push_back(name);
        if (triggers_.size() > kKeptTriggers)
            triggers_.erase(triggers_.begin());
    }
    const std::string& state() const { return state_; }
    const std::vector<std::string>& recentTriggers() const { return triggers_; }

    float speed = 1.0f;  // playback speed; 0 holds the current pose

  private:
    static constexpr std::size_t kKeptTriggers = 16;
    std::string state_;
    std::vector<std::string> triggers_;
};

}  // namespace eng

#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {

// A model's animation state machine, driven by named triggers ("idle", "fire", "fly"). The
// drawing layer plays the clip of the current state at `clipTime()`; the game and tests read
// what was set.
class Animator : public Component {
  public:
    // The trigger list's room is made once, so setting triggers in play does not allocate.
    Animator() { triggers_.reserve(kKeptTriggers + 1); }

    void setTrigger(const std::string& name) {
        if (name != state_)
            clipTime_ = 0.0f;
        state_ = name;
        triggers_.push_back(name);
        if (triggers_.size() > kKeptTriggers)
            triggers_.erase(triggers_.begin());
    }
    const std::string& state() const { return state_; }
    const std::vector<std::string>& recentTriggers() const { return triggers_; }

    float speed = 1.0f;  // playback speed; 0 holds the current pose
    // Seconds into the current state's clip, advanced by frame time times `speed`.
    float clipTime() const { return clipTime_; }

  protected:
    void update() override;

  private:
    static constexpr std::size_t kKeptTriggers = 16;
    std::string state_;
    std::vector<std::string> triggers_;
    float clipTime_ = 0.0f;
};

}  // namespace eng

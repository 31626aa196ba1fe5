/*
 * Advances scaled and unscaled time once a frame. A negative input counts as 0, and a 2 s stall as
 * 1/3 s.
 */
#include "engine/Clock.h"

#include <algorithm>

namespace eng {

void Clock::beginFrame(float rawSeconds) {
    const float raw = std::clamp(rawSeconds, 0.0f, kMaxDeltaTime);
    unscaledDeltaTime_ = raw;
    deltaTime_ = raw * timeScale_;
    unscaledTime_ += raw;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace eng

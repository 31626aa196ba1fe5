#pragma once

#include <cstdint>
#include <functional>

#include "engine/Ease.h"

namespace eng {

class TweenManager;

// How a tween or sequence plays its loops: from the start again, or back and forth (every
// second loop runs backwards in time).
enum class LoopType {
    Restart,
    Yoyo,
};

// Handle of a tween made by a TweenManager. Cheap to copy and safe to keep after the tween
// has finished or was killed: then every call does nothing and isActive() is false. A handle
// must not be used after its manager is gone.
class Tween {
  public:
    Tween() = default;

    Tween& setEase(Ease ease);
    // Seconds to wait before starting; the start values are read when the wait ends.
    Tween& setDelay(float seconds);
    // Number of plays (-1 or any negative: forever; 0: once).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Called once when the tween finishes; never when it is killed without completing.
    Tween& onComplete(std::function<void()> callback);
    // Called after every step that changed the value.
    Tween& onUpdate(std::function<void()> callback);

    // Stops the tween. With `complete` it first jumps to its end values and calls onComplete.
    // A tween inside a sequence is driven by that sequence: killing it kills the sequence.
    void kill(bool complete = false);
    bool isActive() const;
    // Seconds of one loop.
    float duration() const;

  private:
    friend class TweenManager;
    friend class TweenSequence;
    Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace eng

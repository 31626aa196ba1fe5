#pragma once

#include <cstdint>
#include <functional>

#include "engine/Tween.h"

namespace eng {

// Handle of a tween sequence: a timeline of tweens, intervals and callbacks that plays as one.
// Steps are appended one after the other; join() runs a tween beside the last appended one.
// A tween put in a sequence is driven by the sequence only (its own delay and loops are not
// used). In a back-and-forth loop the timeline runs backwards: the last step first, each
// step's values reversed. Callbacks fire once per loop, in either direction.
// Like Tween, the handle is safe after the sequence ended and must not outlive its manager.
class TweenSequence {
  public:
    TweenSequence() = default;

    TweenSequence& append(Tween tween);
    TweenSequence& join(Tween tween);
    TweenSequence& appendInterval(float seconds);
    TweenSequence& appendCallback(std::function<void()> callback);
    TweenSequence& setDelay(float seconds);
    // Number of plays of the whole timeline (-1 or any negative: forever; 0: once).
    TweenSequence& setLoops(int loops, LoopType type = LoopType::Restart);
    // Called once when the last loop ends; never when the sequence is killed without completing.
    TweenSequence& onComplete(std::function<void()> callback);

    // Stops the sequence and its tweens. With `complete` every tween jumps to its final value
    // (the callbacks on the way are skipped) and onComplete is called.
    void kill(bool complete = false);
    bool isActive() const;
    // Seconds of one loop of the timeline.
    float duration() const;

  private:
    friend class TweenManager;
    TweenSequence(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace eng

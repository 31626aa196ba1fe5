#pragma once

#include <algorithm>

#include "engine/Tween.h"

namespace eng {

// A stretch of timeline time covered in one step, in the direction of play.
struct TweenSegment {
    double from = 0.0;
    double to = 0.0;
    bool forward = true;
    // `from` is the start of a loop: events exactly at `from` belong to this stretch.
    bool fresh = false;
};

enum class TweenAdvance {
    Waiting,  // still in the start delay
    Running,
    Completed,  // the last loop ended in this step
    Stopped,    // the visitor asked to stop (the tween or sequence died on the way)
};

// Timing shared by tweens and sequences: a start delay, then loops of `duration` seconds.
// Time that overshoots the end of a loop carries into the next, so the total is exact at any
// frame rate; a loop counts as ended within kEpsilon of its end.
class TweenPlayback {
  public:
    static constexpr double kEpsilon = 1e-6;

    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;

    void setLoops(int count, LoopType type);

    // Advances by dt and calls visit(const TweenSegment&) for each stretch of timeline covered
    // (several when loops wrap within one step). visit returns false to stop.
    template <class Visit>
    TweenAdvance advance(double dt, Visit&& visit);

    bool started() const { return started_; }
    // Direction and timeline time of the very end of the last loop.
    bool endsForward() const;
    double endTime() const { return endsForward() ? duration : 0.0; }

  private:
    bool forwardInLoop(int loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
    TweenSegment segment(bool forward, double p0, double p1, bool fresh) const;

    double delayElapsed_ = 0.0;
    double position_ = 0.0;  // seconds into the current loop, in its own direction
    int loopsDone_ = 0;
    bool fresh_ = true;
    bool started_ = false;
};

template <class Visit>
TweenAdvance TweenPlayback::advance(double dt, Visit&& visit) {
    dt = std::max(0.0, dt);
    if (!started_) {
        delayElapsed_ += dt;
        if (delayElapsed_ + kEpsilon < delay)
            return TweenAdvance::Waiting;
        dt = std::max(0.0, delayElapsed_ - delay);
        started_ = true;
    }
    for (;;) {
        const bool forward = forwardInLoop(loopsDone_);
        const double remaining = duration - position_;
        if (dt + kEpsilon < remaining) {
            const double next = position_ + dt;
            const bool keepGoing = visit(segment(forward, position_, next, fresh_));
            position_ = next;
            fresh_ = false;
            return keepGoing ? TweenAdvance::Running : TweenAdvance::Stopped;
        }
        if (!visit(segment(forward, position_, duration, fresh_)))
            return TweenAdvance::Stopped;
        dt = std::max(0.0, dt - remaining);
        ++loopsDone_;
        if (loops >= 0 && loopsDone_ >= std::max(loops, 1)) {
            position_ = duration;
            fresh_ = false;
            return TweenAdvance::Completed;
        }
        position_ = 0.0;
        fresh_ = true;
        // An empty timeline that loops forever plays one loop per step, not endlessly.
        if (duration <= kEpsilon)
            return TweenAdvance::Running;
    }
}

}  // namespace eng

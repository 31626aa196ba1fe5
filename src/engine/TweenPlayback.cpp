/*
 * Settles loop counts and turns loop positions into timeline stretches for advance().
 */
#include "engine/TweenPlayback.h"

namespace eng {

void TweenPlayback::setLoops(int count, LoopType type) {
    loops = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
}

bool TweenPlayback::endsForward() const {
    if (loops < 0 || loopType == LoopType::Restart)
        return true;
    return forwardInLoop(std::max(loops, 1) - 1);
}

TweenSegment TweenPlayback::segment(bool forward, double p0, double p1, bool fresh) const {
    if (forward)
        return TweenSegment{p0, p1, true, fresh};
    // Played backwards, 0 to 0.5 of a 2-second loop becomes 2 to 1.5.
    return TweenSegment{duration - p0, duration - p1, false, fresh};
}

}  // namespace eng

/*
 * Counts frames down between reads and doubles the gap while the colours hold: 60, 120, 240, then
 * 240 again.
 */
#include "engine/web/EdgeCadence.h"

#include <algorithm>

namespace eng {

bool EdgeCadence::due() {
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    wait_ = interval_;
    return true;
}

void EdgeCadence::read(bool changed) {
    interval_ = changed ? kFirstFrames : std::min(interval_ * 2, kMaxFrames);
    wait_ = interval_;
}

void EdgeCadence::nudge() {
    interval_ = kFirstFrames;
    // Can only shorten the wait.
    wait_ = std::min(wait_, kSoonFrames);
}

}  // namespace eng

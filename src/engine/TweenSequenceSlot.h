#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/TweenPlayback.h"
#include "engine/TweenSlot.h"

namespace eng {

// One step of a sequence's timeline: a tween slot or a callback at `start`.
struct TweenSequenceEntry {
    double start = 0.0;
    double duration = 0.0;
    std::uint32_t tween = 0;
    std::function<void()> callback;  // set for a callback step
};

// One sequence's storage in the manager's pool.
struct TweenSequenceSlot {
    std::uint32_t generation = 1;
    TweenSlotState state = TweenSlotState::Free;
    bool traversing = false;  // its steps are being played; appends are refused meanwhile
    bool indexed = false;     // filed under its target in the manager's index
    std::uint64_t serial = 0;
    const void* target = nullptr;
    double cursor = 0.0;     // end of the timeline, where the next append goes
    double lastStart = 0.0;  // start of the last appended tween, where join goes
    TweenPlayback playback;
    std::vector<TweenSequenceEntry> entries;
    std::function<void()> onComplete;
};

}  // namespace eng

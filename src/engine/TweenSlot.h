#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/TweenPlayback.h"

namespace eng {

class GameObject;
class Fadable;

enum class TweenKind : std::uint8_t {
    Move,
    LocalMove,
    Scale,
    Rotate,
    LocalRotate,
    Fade,
    Float,
    ShakeRotation,
};

// Life of a pool slot. A dead slot keeps its storage (a callback may still be running from
// it) until the manager frees it between updates.
enum class TweenSlotState : std::uint8_t {
    Free,
    Active,
    Dead,
};

// One tween's storage in the manager's pool.
struct TweenSlot {
    static constexpr std::uint8_t kAllAxes = 0b111;

    std::uint32_t generation = 1;
    TweenSlotState state = TweenSlotState::Free;
    TweenKind kind = TweenKind::Float;
    Ease ease = Ease::OutQuad;
    bool captured = false;  // start values read
    bool indexed = false;   // filed under its target keys in the manager's index
    std::uint8_t axes = kAllAxes;
    std::int32_t sequence = -1;  // owning sequence slot, or -1
    std::uint64_t serial = 0;    // creation order
    const void* target = nullptr;
    const void* altTarget = nullptr;
    GameObject* object = nullptr;
    Fadable* fadable = nullptr;
    Vec3 fromVec{0.0f};
    Vec3 toVec{0.0f};
    Quat fromQuat{1.0f, 0.0f, 0.0f, 0.0f};
    Quat toQuat{1.0f, 0.0f, 0.0f, 0.0f};
    float fromValue = 0.0f;
    float toValue = 0.0f;
    TweenPlayback playback;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::vector<Vec3> shakePath;  // offsets of a rotation shake, Euler degrees
};

}  // namespace eng

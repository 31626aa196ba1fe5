#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/TweenSequence.h"
#include "engine/TweenSequenceSlot.h"
#include "engine/TweenSlot.h"
#include "engine/TweenTargetIndex.h"

namespace eng {

class Clock;
class Fadable;
class GameObject;

// Runs every tween and tween sequence of a scene on scaled game time. Tweens live in a pool
// reserved up front: once running, nothing allocates per frame. Every tween has a target key
// (the object for transform tweens) so that kill(target) stops all of an object's tweens, in
// time that grows with their number and not with the number of tweens running.
//
// Timing: each update advances every tween made before it by the frame's scaled time; a tween
// made during an update (from a callback) starts at the next one. A tween of duration D ends
// in the first update where its elapsed time reaches D and lands on its exact end value; a
// zero-duration tween ends at the next update. Start values are read when the tween starts
// (after its delay), or, inside a sequence, when the sequence reaches it.
class TweenManager {
  public:
    static constexpr std::size_t kReservedTweens = 256;
    static constexpr std::size_t kReservedShakes = 4;
    static constexpr std::size_t kReservedShakeParts = 64;
    static constexpr std::size_t kReservedSequences = 64;
    static constexpr std::size_t kReservedSequenceSteps = 8;

    explicit TweenManager(Clock& clock);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every running tween by the frame's scaled time.
    void update();
    // Kills every tween whose target is `target` (an object, a component or any key), and every
    // sequence holding one or made with that target. No onComplete is called.
    void kill(const void* target);
    // As kill(target); with `complete` each tween first jumps to its end and completes.
    void kill(const void* target, bool complete);
    bool isTweening(const void* target) const;
    // Running tweens and sequences (a tween inside a sequence counts with its sequence).
    int activeCount() const;

    // World position; the X/Y/Z forms move one axis and leave the others to whoever moves them.
    Tween move(GameObject* object, const Vec3& to, float duration);
    Tween moveX(GameObject* object, float to, float duration);
    Tween moveY(GameObject* object, float to, float duration);
    Tween moveZ(GameObject* object, float to, float duration);
    // Position relative to the parent.
    Tween localMove(GameObject* object, const Vec3& to, float duration);
    Tween localMoveX(GameObject* object, float to, float duration);
    Tween localMoveY(GameObject* object, float to, float duration);
    Tween localMoveZ(GameObject* object, float to, float duration);
    // Rotations always take the shorter way (slerp). Euler angles in degrees.
    Tween rotate(GameObject* object, const Vec3& eulerDegrees, float duration);
    Tween rotateQuat(GameObject* object, const Quat& to, float duration);
    Tween localRotate(GameObject* object, const Vec3& eulerDegrees, float duration);
    Tween localRotateQuat(GameObject* object, const Quat& to, float duration);
    // Local scale.
    Tween scale(GameObject* object, const Vec3& to, float duration);
    Tween scale(GameObject* object, float uniform, float duration);
    Tween scaleX(GameObject* object, float to, float duration);
    Tween scaleY(GameObject* object, float to, float duration);
    Tween scaleZ(GameObject* object, float to, float duration);
    // Alpha of a fadable. Its key is `target` when given, else the fadable's component (so the
    // scene's kill of a destroyed component finds it); kill(fadable) works too.
    Tween fade(Fadable* fadable, float to, float duration, const void* target = nullptr);
    // A float from `from` to `to`, handed to `setter` at every step.
    Tween floatTo(float from, float to, float duration, std::function<void(float)> setter,
                  const void* target = nullptr);
    // Shakes the local rotation around where it is when the shake starts and ends exactly there.
    // strength: degrees per axis; vibrato: direction changes per second; randomness: degrees,
    // 0 to 180; fadeOut: the strength dies away over the shake.
    Tween shakeRotation(GameObject* object, float duration, const Vec3& strength, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true);

    // An empty sequence; it starts at the next update, so build it before then.
    TweenSequence sequence(const void* target = nullptr);

  private:
    friend class Tween;
    friend class TweenSequence;
    static constexpr std::uint32_t kSequenceBit = 0x80000000u;

    // Handles
    TweenSlot* liveTween(std::uint32_t index, std::uint32_t generation);
    const TweenSlot* liveTween(std::uint32_t index, std::uint32_t generation) const;
    TweenSequenceSlot* liveSequence(std::uint32_t index, std::uint32_t generation);
    const TweenSequenceSlot* liveSequence(std::uint32_t index, std::uint32_t generation) const;

    // Pool
    std::uint32_t allocateTween(TweenKind kind, float duration);
    Tween handleOf(std::uint32_t index);
    Tween makeTransformTween(TweenKind kind, GameObject* object, const Vec3& to, std::uint8_t axes,
                             float duration);
    Tween makeRotationTween(TweenKind kind, GameObject* object, const Quat& to, float duration);
    void freeTween(std::uint32_t index);
    // Files a running tween or sequence under its target keys, and takes it out when it stops.
    void indexTween(std::uint32_t index);
    void unindexTween(TweenSlot& tween, std::uint32_t index);
    void freeSequence(std::uint32_t index);
    void compact();

    // Values
    void capture(TweenSlot& tween);
    void apply(TweenSlot& tween, float progress);
    void applyVec(TweenSlot& tween, float eased);
    void applyRotation(TweenSlot& tween, float eased);
    void evaluateAt(std::uint32_t index, double localTime);

    // Running
    void stepTween(std::uint32_t index, double dt);
    void stepSequence(std::uint32_t index, double dt);
    bool playSegment(std::uint32_t sequence, const TweenSegment& segment);
    bool playEntry(std::uint32_t sequence, std::size_t entry, const TweenSegment& segment);
    void finishTween(std::uint32_t index);
    void finishSequence(std::uint32_t index);
    void markDead(std::uint32_t index);
    void markSequenceDead(std::uint32_t index);
    void killTween(std::uint32_t index, bool complete);
    void killSequence(std::uint32_t index, bool complete);

    // Sequence building
    void appendTween(std::uint32_t sequence, const Tween& tween, bool join);
    void appendCallback(std::uint32_t sequence, std::function<void()> callback);
    void appendInterval(std::uint32_t sequence, float seconds);

    Clock& clock_;
    std::deque<TweenSlot> tweens_;  // a deque keeps slots in place while callbacks add more
    std::deque<TweenSequenceSlot> sequences_;
    std::vector<std::uint32_t> freeTweens_;
    std::vector<std::vector<Vec3>> shakePaths_;  // spare shake paths with their storage
    std::vector<std::uint32_t> freeSequences_;
    std::vector<std::uint32_t> active_;  // tween or sequence (kSequenceBit) slots, creation order
    TweenTargetIndex byTarget_;          // running tweens and sequences by target key
    std::vector<std::uint32_t> doomed_;  // scratch of kill()
    std::uint64_t nextSerial_ = 1;
    bool updating_ = false;
};

}  // namespace eng

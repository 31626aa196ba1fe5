/*
 * Keeps tweens and sequences in slot pools and steps through one list of slot numbers, where
 * kSequenceBit marks a sequence. The making functions take a slot, file it under its target and
 * list it; update turns elapsed time into progress, which apply writes to the object. Ending takes
 * two steps: a dead slot gets a new generation and leaves the target index at once, but compact
 * frees it later, so callbacks may kill or add tweens during a pass. A tween taken into a sequence
 * is played, killed and freed through that sequence.
 */
#include "engine/TweenManager.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Fadable.h"
#include "engine/GameObject.h"
#include "engine/TweenShake.h"

namespace eng {

namespace {
// Shared with TweenPlayback, so both sides use the same tolerance for the end of a play.
constexpr double kEpsilon = TweenPlayback::kEpsilon;
// Bit n stands for vector component n; applyVec tests the mask with 1u << axis, so these values
// must keep that order.
constexpr std::uint8_t kAxisX = 0b001;
constexpr std::uint8_t kAxisY = 0b010;
constexpr std::uint8_t kAxisZ = 0b100;

// Written as a weighted sum so that t = 0 and t = 1 give `from` and `to` exactly.
float mix(float from, float to, float t) {
    return from * (1.0f - t) + to * t;
}

// The two other components stay 0 and do no harm: the tween's axis mask keeps applyVec from
// writing them.
Vec3 axisTarget(std::uint8_t axis, float value) {
    Vec3 v(0.0f);
    v[axis == kAxisX ? 0 : axis == kAxisY ? 1 : 2] = value;
    return v;
}

// Gives a slot its next generation, which cuts off the handles made before. After 0xFFFFFFFF the
// count wraps to 0 and is moved on to 1.
void nextGeneration(std::uint32_t& generation) {
    ++generation;
    if (generation == 0)
        generation = 1;  // 0 belongs to empty handles
}
}  // namespace

TweenManager::TweenManager(Clock& clock) : clock_(clock) {
    tweens_.resize(kReservedTweens);
    sequences_.resize(kReservedSequences);
    // Room for a typical sequence's steps, so building one in play does not allocate.
    for (TweenSequenceSlot& slot : sequences_)
        slot.entries.reserve(kReservedSequenceSteps);
    // Twice the pool's size, so the lists need no new storage until the pools have grown to double
    // their reserve: 512 tween slots against the 256 made here.
    freeTweens_.reserve(kReservedTweens * 2);
    freeSequences_.reserve(kReservedSequences * 2);
    active_.reserve((kReservedTweens + kReservedSequences) * 2);
    doomed_.reserve(kReservedTweens);
    // Highest index last, so the pool fills from slot 0.
    for (std::size_t i = kReservedTweens; i-- > 0;)
        freeTweens_.push_back(static_cast<std::uint32_t>(i));
    // Paths for a few shakes at once: a shake in play takes one and gives it back.
    shakePaths_.reserve(kReservedShakes * 4);
    // Each spare path has room for 64 parts, so a shake that takes one allocates only when it
    // needs more than that.
    for (std::size_t i = 0; i < kReservedShakes; ++i) {
        shakePaths_.emplace_back();
        shakePaths_.back().reserve(kReservedShakeParts);
    }
    for (std::size_t i = kReservedSequences; i-- > 0;)
        freeSequences_.push_back(static_cast<std::uint32_t>(i));
}

// ---------------------------------------------------------------- handles

TweenSlot* TweenManager::liveTween(std::uint32_t index, std::uint32_t generation) {
    if (index >= tweens_.size())
        return nullptr;
    TweenSlot& t = tweens_[index];
    return t.generation == generation && t.state == TweenSlotState::Active ? &t : nullptr;
}

const TweenSlot* TweenManager::liveTween(std::uint32_t index, std::uint32_t generation) const {
    // The cast is harmless because the other overload changes nothing itself; the result becomes
    // const again on return.
    return const_cast<TweenManager*>(this)->liveTween(index, generation);
}

TweenSequenceSlot* TweenManager::liveSequence(std::uint32_t index, std::uint32_t generation) {
    if (index >= sequences_.size())
        return nullptr;
    TweenSequenceSlot& s = sequences_[index];
    return s.generation == generation && s.state == TweenSlotState::Active ? &s : nullptr;
}

const TweenSequenceSlot* TweenManager::liveSequence(std::uint32_t index,
                                                    std::uint32_t generation) const {
    return const_cast<TweenManager*>(this)->liveSequence(index, generation);
}

// ---------------------------------------------------------------- pool

std::uint32_t TweenManager::allocateTween(TweenKind kind, float duration) {
    std::uint32_t index = 0;
    if (!freeTweens_.empty()) {
        index = freeTweens_.back();
        freeTweens_.pop_back();
    } else {
        tweens_.emplace_back();
        index = static_cast<std::uint32_t>(tweens_.size() - 1);
    }
    TweenSlot& t = tweens_[index];
    // Carried over the reset below: with the default generation back in place, an old handle could
    // match the new tween in this slot.
    const std::uint32_t generation = t.generation;
    t = TweenSlot{};
    t.generation = generation;
    t.state = TweenSlotState::Active;
    t.kind = kind;
    t.serial = nextSerial_++;
    // A negative duration becomes 0, so the tween ends in the first step that starts it.
    t.playback.duration = std::max(0.0f, duration);
    active_.push_back(index);
    return index;
}

Tween TweenManager::handleOf(std::uint32_t index) {
    return Tween(this, index, tweens_[index].generation);
}

// Files the tween under its one or two keys; a tween without a key stays out and can be stopped
// only by handle or through its sequence. Call it after target and altTarget are set, because
// unindexTween looks the entries up by those same values.
void TweenManager::indexTween(std::uint32_t index) {
    TweenSlot& t = tweens_[index];
    if (t.indexed || (!t.target && !t.altTarget))
        return;
    t.indexed = true;
    byTarget_.add(t.target, index);
    // Equal keys are filed once; otherwise kill would collect the same tween twice.
    if (t.altTarget != t.target)
        byTarget_.add(t.altTarget, index);
}

void TweenManager::unindexTween(TweenSlot& t, std::uint32_t index) {
    if (!t.indexed)
        return;
    t.indexed = false;
    byTarget_.remove(t.target, index);
    if (t.altTarget != t.target)
        byTarget_.remove(t.altTarget, index);
}

// Empties a slot and returns it to the pool. The callbacks are dropped here, which also releases
// what they captured, so this must not run while one of them is executing.
void TweenManager::freeTween(std::uint32_t index) {
    TweenSlot& t = tweens_[index];
    unindexTween(t, index);
    t.state = TweenSlotState::Free;
    t.setter = nullptr;
    t.onComplete = nullptr;
    t.onUpdate = nullptr;
    t.sequence = -1;
    t.object = nullptr;
    t.fadable = nullptr;
    t.target = nullptr;
    t.altTarget = nullptr;
    // A path with storage goes back to the spares, since the reset in allocateTween would throw
    // that storage away. Slots that never held a shake have no capacity and add nothing.
    if (t.shakePath.capacity() > 0) {
        t.shakePath.clear();
        shakePaths_.push_back(std::move(t.shakePath));
        t.shakePath = {};
    }
    freeTweens_.push_back(index);
}

// Frees a sequence together with the tweens it owns. Only compact calls it, when the sequence is
// dead and no step of it is being played.
void TweenManager::freeSequence(std::uint32_t index) {
    TweenSequenceSlot& s = sequences_[index];
    if (s.indexed) {
        s.indexed = false;
        byTarget_.remove(s.target, index | kSequenceBit);
    }
    // A callback entry carries tween number 0, which is a real slot belonging to someone else, so
    // the callback must be tested first. The owner test skips a tween already freed, whose
    // sequence is -1.
    for (const TweenSequenceEntry& e : s.entries) {
        if (!e.callback && tweens_[e.tween].sequence == static_cast<std::int32_t>(index))
            freeTween(e.tween);
    }
    s.entries.clear();  // keeps its capacity for the next sequence
    s.onComplete = nullptr;
    s.target = nullptr;
    s.state = TweenSlotState::Free;
    freeSequences_.push_back(index);
}

// Frees dead slots and closes the gaps in active_, keeping creation order. Writing in place works
// because `kept` never gets ahead of the entry being read.
void TweenManager::compact() {
    std::size_t kept = 0;
    for (const std::uint32_t entry : active_) {
        if (entry & kSequenceBit) {
            const std::uint32_t index = entry & ~kSequenceBit;
            const TweenSlotState state = sequences_[index].state;
            if (state == TweenSlotState::Dead)
                freeSequence(index);
            if (state != TweenSlotState::Active)
                continue;
        } else {
            // When a dead sequence stands earlier in the list than its tween, freeSequence has
            // already freed the tween. The Free test then drops the entry without returning the
            // slot a second time.
            const TweenSlot& t = tweens_[entry];
            // A tween taken into a sequence leaves this list; the sequence frees it.
            if (t.sequence >= 0 || t.state == TweenSlotState::Free)
                continue;
            if (t.state == TweenSlotState::Dead) {
                freeTween(entry);
                continue;
            }
        }
        active_[kept++] = entry;
    }
    active_.resize(kept);
}

// ---------------------------------------------------------------- making tweens

Tween TweenManager::makeTransformTween(TweenKind kind, GameObject* object, const Vec3& to,
                                       std::uint8_t axes, float duration) {
    // No object gives an empty handle, on which further calls such as setEase do nothing.
    if (!object)
        return Tween();
    const std::uint32_t index = allocateTween(kind, duration);
    TweenSlot& t = tweens_[index];
    t.object = object;
    t.target = object;
    t.toVec = to;
    t.axes = axes;
    // Comes after target is set, as indexTween reads it. The start value is not read here but in
    // capture, when the tween first plays.
    indexTween(index);
    return handleOf(index);
}

Tween TweenManager::makeRotationTween(TweenKind kind, GameObject* object, const Quat& to,
                                      float duration) {
    if (!object)
        return Tween();
    const std::uint32_t index = allocateTween(kind, duration);
    TweenSlot& t = tweens_[index];
    t.object = object;
    t.target = object;
    // slerp works on unit quaternions, and a caller may hand in one of another length.
    t.toQuat = glm::normalize(to);
    indexTween(index);
    return handleOf(index);
}

Tween TweenManager::move(GameObject* object, const Vec3& to, float duration) {
    return makeTransformTween(TweenKind::Move, object, to, TweenSlot::kAllAxes, duration);
}
Tween TweenManager::moveX(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Move, object, axisTarget(kAxisX, to), kAxisX, duration);
}
Tween TweenManager::moveY(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Move, object, axisTarget(kAxisY, to), kAxisY, duration);
}
Tween TweenManager::moveZ(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Move, object, axisTarget(kAxisZ, to), kAxisZ, duration);
}

Tween TweenManager::localMove(GameObject* object, const Vec3& to, float duration) {
    return makeTransformTween(TweenKind::LocalMove, object, to, TweenSlot::kAllAxes, duration);
}
Tween TweenManager::localMoveX(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::LocalMove, object, axisTarget(kAxisX, to), kAxisX,
                              duration);
}
Tween TweenManager::localMoveY(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::LocalMove, object, axisTarget(kAxisY, to), kAxisY,
                              duration);
}
Tween TweenManager::localMoveZ(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::LocalMove, object, axisTarget(kAxisZ, to), kAxisZ,
                              duration);
}

Tween TweenManager::rotate(GameObject* object, const Vec3& eulerDegrees, float duration) {
    return makeRotationTween(TweenKind::Rotate, object, quatFromEuler(eulerDegrees), duration);
}
Tween TweenManager::rotateQuat(GameObject* object, const Quat& to, float duration) {
    return makeRotationTween(TweenKind::Rotate, object, to, duration);
}
Tween TweenManager::localRotate(GameObject* object, const Vec3& eulerDegrees, float duration) {
    return makeRotationTween(TweenKind::LocalRotate, object, quatFromEuler(eulerDegrees), duration);
}
Tween TweenManager::localRotateQuat(GameObject* object, const Quat& to, float duration) {
    return makeRotationTween(TweenKind::LocalRotate, object, to, duration);
}

Tween TweenManager::scale(GameObject* object, const Vec3& to, float duration) {
    return makeTransformTween(TweenKind::Scale, object, to, TweenSlot::kAllAxes, duration);
}
Tween TweenManager::scale(GameObject* object, float uniform, float duration) {
    return scale(object, Vec3(uniform), duration);
}
Tween TweenManager::scaleX(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Scale, object, axisTarget(kAxisX, to), kAxisX, duration);
}
Tween TweenManager::scaleY(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Scale, object, axisTarget(kAxisY, to), kAxisY, duration);
}
Tween TweenManager::scaleZ(GameObject* object, float to, float duration) {
    return makeTransformTween(TweenKind::Scale, object, axisTarget(kAxisZ, to), kAxisZ, duration);
}

// Files the tween under two keys: the caller's target, or else the component, and the address of
// the Fadable itself. A target given by the caller takes the component's place, so kill(component)
// then finds the tween only if that was the target.
Tween TweenManager::fade(Fadable* fadable, float to, float duration, const void* target) {
    if (!fadable)
        return Tween();
    const std::uint32_t index = allocateTween(TweenKind::Fade, duration);
    TweenSlot& t = tweens_[index];
    t.fadable = fadable;
    t.toValue = to;
    // The scene kills by component address, which differs from the Fadable base's address
    // when the class has several bases.
    const auto* component = dynamic_cast<const Component*>(fadable);
    t.target = target ? target : component ? static_cast<const void*>(component) : fadable;
    t.altTarget = fadable;
    indexTween(index);
    return handleOf(index);
}

Tween TweenManager::floatTo(float from, float to, float duration, std::function<void(float)> setter,
                            const void* target) {
    const std::uint32_t index = allocateTween(TweenKind::Float, duration);
    TweenSlot& t = tweens_[index];
    t.fromValue = from;
    t.toValue = to;
    // The start value is given, so capture has nothing to read. With a null target the tween is
    // not filed, and no kill by target reaches it.
    t.captured = true;
    t.setter = std::move(setter);
    t.target = target;
    indexTween(index);
    return handleOf(index);
}

Tween TweenManager::shakeRotation(GameObject* object, float duration, const Vec3& strength,
                                  int vibrato, float randomness, bool fadeOut) {
    if (!object)
        return Tween();
    const std::uint32_t index = allocateTween(TweenKind::ShakeRotation, duration);
    TweenSlot& t = tweens_[index];
    t.object = object;
    t.target = object;
    // With no spare path left, buildPath fills the slot's own empty vector, which joins the spares
    // when the tween is freed.
    if (!shakePaths_.empty()) {
        t.shakePath = std::move(shakePaths_.back());
        shakePaths_.pop_back();
    }
    TweenShake::buildPath(t.shakePath, duration, strength, vibrato, randomness, fadeOut);
    indexTween(index);
    return handleOf(index);
}

TweenSequence TweenManager::sequence(const void* target) {
    std::uint32_t index = 0;
    if (!freeSequences_.empty()) {
        index = freeSequences_.back();
        freeSequences_.pop_back();
    } else {
        sequences_.emplace_back();
        index = static_cast<std::uint32_t>(sequences_.size() - 1);
    }
    TweenSequenceSlot& s = sequences_[index];
    // Fields are reset one by one, unlike a tween's slot, so that `entries` keeps its storage and
    // `generation` keeps the value that shuts out old handles.
    s.state = TweenSlotState::Active;
    s.traversing = false;
    s.serial = nextSerial_++;
    s.target = target;
    s.cursor = 0.0;
    s.lastStart = 0.0;
    s.playback = TweenPlayback{};
    s.entries.clear();
    s.onComplete = nullptr;
    if (target) {
        s.indexed = true;
        byTarget_.add(target, index | kSequenceBit);
    }
    active_.push_back(index | kSequenceBit);
    return TweenSequence(this, index, s.generation);
}

// ---------------------------------------------------------------- values

void TweenManager::capture(TweenSlot& t) {
    t.captured = true;
    switch (t.kind) {
        case TweenKind::Move:
            t.fromVec = t.object->position();
            break;
        case TweenKind::LocalMove:
            t.fromVec = t.object->localPosition();
            break;
        case TweenKind::Scale:
            t.fromVec = t.object->localScale();
            break;
        case TweenKind::Rotate:
            t.fromQuat = t.object->rotation();
            break;
        case TweenKind::LocalRotate:
        case TweenKind::ShakeRotation:
            t.fromQuat = t.object->localRotation();
            break;
        case TweenKind::Fade:
            t.fromValue = t.fadable->alpha();
            break;
        case TweenKind::Float:
            break;
    }
}

// Writes the value for a progress from 0 to 1. Easing may carry the result outside that range, and
// mix then extrapolates: from 0 to 10 with an eased value of 1.1 gives 11.
void TweenManager::apply(TweenSlot& t, float progress) {
    if (t.kind == TweenKind::ShakeRotation) {
        // The ease goes to offsetAt and is not applied to progress first. The offset turns around
        // the captured rotation, not the current one, so it does not add up from step to step.
        const Vec3 offset = TweenShake::offsetAt(t.shakePath, progress, t.ease);
        t.object->setLocalRotation(progress >= 1.0f ? t.fromQuat
                                                    : t.fromQuat * quatFromEuler(offset));
        return;
    }
    const float eased = easeValue(t.ease, progress);
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale:
            applyVec(t, eased);
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
            applyRotation(t, eased);
            break;
        case TweenKind::Fade:
            t.fadable->setAlpha(mix(t.fromValue, t.toValue, eased));
            break;
        case TweenKind::Float:
            // Without a setter nothing is written, but onUpdate and onComplete still run.
            if (t.setter)
                t.setter(mix(t.fromValue, t.toValue, eased));
            break;
        case TweenKind::ShakeRotation:
            break;
    }
}

void TweenManager::applyVec(TweenSlot& t, float eased) {
    GameObject& o = *t.object;
    // Starts from the current value and replaces only the masked axes. With axes 0b010 just y is
    // computed; x and z go back as read, so a moveX and a moveY on one object can run together.
    Vec3 value = t.kind == TweenKind::Move        ? o.position()
                 : t.kind == TweenKind::LocalMove ? o.localPosition()
                                                  : o.localScale();
    for (int axis = 0; axis < 3; ++axis) {
        if (t.axes & (1u << axis))
            value[axis] = mix(t.fromVec[axis], t.toVec[axis], eased);
    }
    if (t.kind == TweenKind::Move) {
        o.setPosition(value);
    } else if (t.kind == TweenKind::LocalMove) {
        o.setLocalPosition(value);
    } else {
        o.setLocalScale(value);
    }
}

void TweenManager::applyRotation(TweenSlot& t, float eased) {
    // glm's slerp flips the sign of the target when needed, so it takes the shorter way.
    // Exact ends land exactly; an overshooting ease extrapolates past them.
    const Quat q = eased == 1.0f   ? t.toQuat
                   : eased == 0.0f ? t.fromQuat
                                   : glm::slerp(t.fromQuat, t.toQuat, eased);
    if (t.kind == TweenKind::Rotate) {
        t.object->setRotation(q);
    } else {
        t.object->setLocalRotation(q);
    }
}

// Sets a tween to a time measured from its own start; sequences use this in place of the tween's
// own playback. Times outside the play are held at its ends: with a duration of 2, -0.5 gives
// progress 0, 0.5 gives 0.25 and 3 gives 1.
void TweenManager::evaluateAt(std::uint32_t index, double localTime) {
    TweenSlot& t = tweens_[index];
    if (!t.captured)
        capture(t);
    const double d = t.playback.duration;
    float progress = 0.0f;
    // Tested first so that the division below is reached only with a duration above kEpsilon; a
    // zero-length tween goes straight to 1 at its start.
    if (localTime >= d - kEpsilon) {
        progress = 1.0f;
    } else if (localTime > 0.0) {
        progress = static_cast<float>(localTime / d);
    }
    apply(t, progress);
}

// ---------------------------------------------------------------- running

void TweenManager::update() {
    // A callback that calls update again gets nothing: a nested compact would reorder active_ and
    // free slots the outer pass is still using.
    if (updating_)
        return;
    updating_ = true;
    // Drops what was killed or taken into a sequence since the last update, before anything is
    // stepped.
    compact();
    const double dt = clock_.deltaTime();
    // Tweens made by callbacks during this pass land past `count` and start next update.
    const std::size_t count = active_.size();
    // Goes by index and copies each entry, because a callback that makes a tween can move the
    // storage of active_.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t entry = active_[i];
        if (entry & kSequenceBit) {
            stepSequence(entry & ~kSequenceBit, dt);
        } else {
            stepTween(entry, dt);
        }
    }
    updating_ = false;
    compact();
}

void TweenManager::stepTween(std::uint32_t index, double dt) {
    TweenSlot& t = tweens_[index];  // deque: stays put while callbacks add tweens
    // An earlier entry's callback may have killed this tween or put it into a sequence during this
    // same pass.
    if (t.state != TweenSlotState::Active || t.sequence >= 0)
        return;
    // Only the last segment handed over counts: whatever value an earlier one led to would be
    // overwritten at once.
    TweenSegment last;
    const TweenAdvance result = t.playback.advance(dt, [&](const TweenSegment& segment) {
        last = segment;
        return true;
    });
    if (result == TweenAdvance::Waiting)
        return;
    if (!t.captured)
        capture(t);
    const double d = t.playback.duration;
    // Decides alone for a zero-length tween, which has no time to divide by: a forward play lands
    // on the end value, a backward one on the start value.
    float progress = last.forward ? 1.0f : 0.0f;
    if (d > kEpsilon)
        progress = static_cast<float>(std::clamp(last.to / d, 0.0, 1.0));
    apply(t, progress);
    if (t.onUpdate) {
        t.onUpdate();
        // onUpdate may have killed the tween; going on would finish it a second time and call
        // onComplete after a plain kill.
        if (t.state != TweenSlotState::Active)
            return;
    }
    if (result == TweenAdvance::Completed)
        finishTween(index);
}

void TweenManager::stepSequence(std::uint32_t index, double dt) {
    TweenSequenceSlot& s = sequences_[index];
    if (s.state != TweenSlotState::Active)
        return;
    // playSegment answers false once a callback has ended the sequence. The state is tested again
    // below, so such a sequence is not finished twice.
    const TweenAdvance result = s.playback.advance(
        dt, [&](const TweenSegment& segment) { return playSegment(index, segment); });
    if (result == TweenAdvance::Completed && s.state == TweenSlotState::Active)
        finishSequence(index);
}

bool TweenManager::playSegment(std::uint32_t sequence, const TweenSegment& segment) {
    TweenSequenceSlot& s = sequences_[sequence];
    // While this is set the append functions refuse new steps, since a push_back could move the
    // entries that playEntry holds by reference.
    s.traversing = true;
    const std::size_t n = s.entries.size();
    bool alive = true;
    // Later steps win where steps touch the same value, so play in the direction of time.
    for (std::size_t k = 0; k < n && alive; ++k) {
        // Three steps play as 0, 1, 2 forwards and as 2, 1, 0 backwards.
        alive = playEntry(sequence, segment.forward ? k : n - 1 - k, segment);
    }
    s.traversing = false;
    return alive && s.state == TweenSlotState::Active;
}

// Plays one step for the stretch from seg.from to seg.to and returns false once the sequence is no
// longer active. A step from 1 to 2 under a forward stretch from 0.9 to 2.1 lands on its end and
// completes; the next stretch, from 2.1 on, leaves it alone.
bool TweenManager::playEntry(std::uint32_t sequence, std::size_t entry, const TweenSegment& seg) {
    TweenSequenceSlot& s = sequences_[sequence];
    const TweenSequenceEntry& e = s.entries[entry];
    const double start = e.start;
    const double end = e.start + e.duration;
    // Whether a time lies on the stretch just played; its opening end only on a loop's first.
    const auto passed = [&](double time) {
        if (seg.forward)
            return time <= seg.to && (time > seg.from || (seg.fresh && time >= seg.from));
        return time >= seg.to && (time < seg.from || (seg.fresh && time <= seg.from));
    };
    if (e.callback) {
        if (passed(start))
            e.callback();
        return s.state == TweenSlotState::Active;
    }
    // Touched means the step overlaps the stretch, not that it lies inside it. The passed() part
    // adds steps the strict comparison misses, such as a zero-length one at 0 when a loop opens
    // there.
    const bool touched = seg.forward ? start <= seg.to && (end > seg.from || passed(end))
                                     : end >= seg.to && (start < seg.from || passed(start));
    if (!touched)
        return true;
    const std::uint32_t index = e.tween;
    evaluateAt(index, seg.to - start);
    TweenSlot& t = tweens_[index];
    if (t.onUpdate)
        t.onUpdate();
    if (s.state != TweenSlotState::Active)
        return false;
    // Runs only in forward play, in the stretch that crosses the step's end, so a looping sequence
    // can call it once in each forward loop.
    if (seg.forward && passed(end) && t.onComplete)
        t.onComplete();
    return s.state == TweenSlotState::Active;
}

// Ends a tween for handles and target lookups at once but leaves its values and callbacks in the
// slot, because one of those callbacks may be running now. compact frees the slot later.
void TweenManager::markDead(std::uint32_t index) {
    TweenSlot& t = tweens_[index];
    t.state = TweenSlotState::Dead;
    nextGeneration(t.generation);
    unindexTween(t, index);
}

void TweenManager::markSequenceDead(std::uint32_t index) {
    TweenSequenceSlot& s = sequences_[index];
    s.state = TweenSlotState::Dead;
    nextGeneration(s.generation);
    if (s.indexed) {
        s.indexed = false;
        byTarget_.remove(s.target, index | kSequenceBit);
    }
    // The steps die with their sequence, so handles to them go inactive too. Callback entries are
    // passed over because their tween number 0 names no step.
    for (const TweenSequenceEntry& e : s.entries) {
        if (!e.callback && tweens_[e.tween].state == TweenSlotState::Active)
            markDead(e.tween);
    }
}

void TweenManager::finishTween(std::uint32_t index) {
    TweenSlot& t = tweens_[index];
    // Marked dead before the callback runs, so onComplete already sees isActive() false and can
    // kill the same target or start a new tween on it without meeting this one.
    markDead(index);
    // The slot is freed only between updates, so the callback can run from it.
    if (t.onComplete)
        t.onComplete();
}

void TweenManager::finishSequence(std::uint32_t index) {
    TweenSequenceSlot& s = sequences_[index];
    markSequenceDead(index);
    if (s.onComplete)
        s.onComplete();
}

void TweenManager::killTween(std::uint32_t index, bool complete) {
    TweenSlot& t = tweens_[index];
    if (t.state != TweenSlotState::Active)
        return;
    // A step cannot be taken out of its sequence alone; the whole sequence goes, with the same
    // `complete`.
    if (t.sequence >= 0) {
        killSequence(static_cast<std::uint32_t>(t.sequence), complete);
        return;
    }
    if (!complete) {
        markDead(index);
        return;
    }
    // A tween completed before its first step has no start value yet, and a play that ends
    // backwards lands on exactly that value.
    if (!t.captured)
        capture(t);
    apply(t, t.playback.endsForward() ? 1.0f : 0.0f);
    finishTween(index);
}

void TweenManager::killSequence(std::uint32_t index, bool complete) {
    TweenSequenceSlot& s = sequences_[index];
    if (s.state != TweenSlotState::Active)
        return;
    if (!complete) {
        markSequenceDead(index);
        return;
    }
    // Visits the steps in the direction of the final loop, so where two write the same value the
    // same one wins as in normal play. Each is set to its state at the end time; callback entries
    // and the steps' own onUpdate and onComplete are not run, only the sequence's onComplete.
    const bool forward = s.playback.endsForward();
    const double endTime = s.playback.endTime();
    const std::size_t n = s.entries.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TweenSequenceEntry& e = s.entries[forward ? k : n - 1 - k];
        if (!e.callback)
            evaluateAt(e.tween, endTime - e.start);
    }
    finishSequence(index);
}

// ---------------------------------------------------------------- kill by target

void TweenManager::kill(const void* target) {
    kill(target, false);
}

void TweenManager::kill(const void* target, bool complete) {
    if (!target)
        return;
    // Tweens made by onComplete callbacks during this call are left alone: only those filed
    // now are killed. Tweens first by slot, then sequences by slot, as the pool holds them.
    const std::size_t first = doomed_.size();  // kills from callbacks nest on the scratch list
    byTarget_.take(target, doomed_);
    // kSequenceBit is the highest bit, so plain number order puts every tween before the first
    // sequence.
    std::sort(doomed_.begin() + static_cast<std::ptrdiff_t>(first), doomed_.end());
    // A callback may call kill again; the inner call appends behind these entries and cuts the
    // list back to its own start, so size() is right again here. The entry is copied because that
    // growth can move the list.
    for (std::size_t i = first; i < doomed_.size(); ++i) {
        const std::uint32_t entry = doomed_[i];
        if (entry & kSequenceBit) {
            TweenSequenceSlot& s = sequences_[entry & ~kSequenceBit];
            // take has removed this entry from the index, so markSequenceDead must not remove it
            // again.
            s.indexed = false;
            killSequence(entry & ~kSequenceBit, complete);
        } else {
            // Out of the index under this key already; the other key goes when it dies.
            killTween(entry, complete);
        }
    }
    doomed_.resize(first);
}

bool TweenManager::isTweening(const void* target) const {
    // True also for a tween waiting out its delay or sitting in a sequence, as both stay filed
    // until they end.
    return byTarget_.contains(target);
}

// Walks both pools in full, so the cost follows the size of the pools and not the number of
// running tweens.
int TweenManager::activeCount() const {
    int count = 0;
    for (const TweenSlot& t : tweens_) {
        if (t.state == TweenSlotState::Active && t.sequence < 0)
            ++count;
    }
    for (const TweenSequenceSlot& s : sequences_) {
        if (s.state == TweenSlotState::Active)
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------- sequence building

void TweenManager::appendTween(std::uint32_t sequence, const Tween& tween, bool join) {
    // An index means something only in the pool it came from, so a handle from another manager is
    // refused, as is a tween that already has a sequence. `sequence` itself is not checked and
    // must name a live one.
    TweenSlot* t = tween.manager_ == this ? liveTween(tween.index_, tween.generation_) : nullptr;
    if (!t || t->sequence >= 0)
        return;
    TweenSequenceSlot& s = sequences_[sequence];
    if (s.traversing) {
        // Steps cannot be added while the sequence plays them; the tween must not run loose.
        markDead(tween.index_);
        return;
    }
    // Appending A of 2 seconds puts it at 0 and the cursor at 2. Joining B of 3 seconds also
    // starts at 0 and moves the cursor to 3, where the next append begins.
    const double start = join ? s.lastStart : s.cursor;
    const double duration = t->playback.duration;
    // From here on stepTween passes the tween over and compact drops it from active_, so only the
    // sequence moves it.
    t->sequence = static_cast<std::int32_t>(sequence);
    s.entries.push_back(TweenSequenceEntry{start, duration, tween.index_, {}});
    s.lastStart = start;
    s.cursor = std::max(s.cursor, start + duration);
    s.playback.duration = s.cursor;
}

void TweenManager::appendCallback(std::uint32_t sequence, std::function<void()> callback) {
    TweenSequenceSlot& s = sequences_[sequence];
    // An empty callback must not get in: an entry without one is taken for a tween, and its number
    // 0 would then drive slot 0.
    if (s.traversing || !callback)
        return;
    s.entries.push_back(TweenSequenceEntry{s.cursor, 0.0, 0, std::move(callback)});
}

void TweenManager::appendInterval(std::uint32_t sequence, float seconds) {
    TweenSequenceSlot& s = sequences_[sequence];
    if (s.traversing)
        return;
    // Only the cursor moves, so a tween joined after an interval still starts with the previous
    // tween. An interval at the end lengthens each loop.
    s.cursor += std::max(0.0f, seconds);
    s.playback.duration = s.cursor;
}

}  // namespace eng

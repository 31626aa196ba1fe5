/*
 * Forwards each handle call to the manager's slot for the sequence, once liveSequence() has
 * accepted the handle's index and generation together. A default-made handle has no manager and is
 * treated like one whose sequence has ended. Builder calls return the handle itself either way, so
 * a chain needs no checks between its steps.
 */
#include "engine/TweenSequence.h"

#include "engine/TweenManager.h"

namespace eng {

TweenSequence& TweenSequence::append(Tween tween) {
    if (manager_ && manager_->liveSequence(index_, generation_)) {
        manager_->appendTween(index_, tween, false);
    } else {
        tween.kill();  // its sequence is gone; it must not run on its own
    }
    return *this;
}

TweenSequence& TweenSequence::join(Tween tween) {
    if (manager_ && manager_->liveSequence(index_, generation_)) {
        manager_->appendTween(index_, tween, true);
    } else {
        tween.kill();
    }
    return *this;
}

TweenSequence& TweenSequence::appendInterval(float seconds) {
    if (manager_ && manager_->liveSequence(index_, generation_))
        manager_->appendInterval(index_, seconds);
    return *this;
}

TweenSequence& TweenSequence::appendCallback(std::function<void()> callback) {
    if (manager_ && manager_->liveSequence(index_, generation_))
        manager_->appendCallback(index_, std::move(callback));
    return *this;
}

TweenSequence& TweenSequence::setDelay(float seconds) {
    TweenSequenceSlot* s = manager_ ? manager_->liveSequence(index_, generation_) : nullptr;
    // advance() stops reading the delay once play has started, so a later change is ignored here.
    // Negative and NaN seconds fail the comparison and become 0.
    if (s && !s->playback.started())
        s->playback.delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenSequence& TweenSequence::setLoops(int loops, LoopType type) {
    // Unlike the delay, the count may change during play: advance() compares it with the loops
    // done at each loop's end.
    if (TweenSequenceSlot* s = manager_ ? manager_->liveSequence(index_, generation_) : nullptr)
        s->playback.setLoops(loops, type);
    return *this;
}

TweenSequence& TweenSequence::onComplete(std::function<void()> callback) {
    // A second call replaces the earlier callback.
    if (TweenSequenceSlot* s = manager_ ? manager_->liveSequence(index_, generation_) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

void TweenSequence::kill(bool complete) {
    if (manager_ && manager_->liveSequence(index_, generation_))
        manager_->killSequence(index_, complete);
}

bool TweenSequence::isActive() const {
    return manager_ && manager_->liveSequence(index_, generation_);
}

float TweenSequence::duration() const {
    const TweenSequenceSlot* s = manager_ ? manager_->liveSequence(index_, generation_) : nullptr;
    return s ? static_cast<float>(s->playback.duration) : 0.0f;
}

}  // namespace eng

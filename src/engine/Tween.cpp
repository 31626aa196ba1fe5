/*
 * Forwards each call on a handle to its slot in the manager's pool, looked up anew by index and
 * generation, so an empty handle or one whose tween has ended does nothing.
 */
#include "engine/Tween.h"

#include "engine/TweenManager.h"

namespace eng {

Tween& Tween::setEase(Ease ease) {
    if (TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr)
        t->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr;
    // Once playback has started the delay stays as it is; a negative delay counts as zero.
    if (t && !t->playback.started())
        t->playback.delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr)
        t->playback.setLoops(loops, type);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr)
        t->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> callback) {
    if (TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr)
        t->onUpdate = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    // killTween takes only the index, so the generation must be checked here: the slot may by now
    // hold a newer tween.
    if (manager_ && manager_->liveTween(index_, generation_))
        manager_->killTween(index_, complete);
}

bool Tween::isActive() const {
    return manager_ && manager_->liveTween(index_, generation_);
}

float Tween::duration() const {
    const TweenSlot* t = manager_ ? manager_->liveTween(index_, generation_) : nullptr;
    return t ? static_cast<float>(t->playback.duration) : 0.0f;
}

}  // namespace eng

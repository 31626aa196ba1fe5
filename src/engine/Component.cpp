/*
 * Turns changes in a component's enabled state into single onEnable() or onDisable() calls, by
 * comparing the computed state with the last one reported.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

Scene& Component::scene() const {
    return gameObject_->scene();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    refreshLiveState();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy_;
}

void Component::refreshLiveState() {
    const bool now = isActiveAndEnabled();
    if (now == live_)
        return;
    // Stored first, because wantsUpdates() reads it and a callback may call setEnabled() again.
    live_ = now;
    gameObject_->scene().refreshListing(this);
    gameObject_->scene().refreshTypeLists(this);
    if (now) {
        onEnable();
    } else {
        onDisable();
    }
}

}  // namespace eng

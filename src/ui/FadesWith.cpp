/*
 * Scales a caption's alpha every frame by the share of the source's starting alpha that is left.
 */
#include "ui/FadesWith.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

void FadesWith::start() {
    text_ = gameObject()->getComponent<eng::Text>();
    if (text_)
        ownAlpha_ = text_->alpha();
    if (source)
        sourceAlpha_ = source->alpha();
}

void FadesWith::update() {
    if (!text_ || !source)
        return;
    // A source that falls from 0.8 to 0.4 gives t = 0.5; one that started at 0 hides the caption
    // instead of dividing by zero.
    const float t =
        sourceAlpha_ > 0.0f ? std::clamp(source->alpha() / sourceAlpha_, 0.0f, 1.0f) : 0.0f;
    text_->setAlpha(ownAlpha_ * t);
}

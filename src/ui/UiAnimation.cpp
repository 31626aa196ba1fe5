/*
 * Plays a pop followed by an endless breath, both as scale tweens on the component's own object.
 * The breath is started by the pop's completion, and playing_ tells that callback whether the clip
 * is still wanted.
 */
#include "ui/UiAnimation.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

void UiAnimation::Play() {
    eng::GameObject* o = gameObject();
    eng::TweenManager& tweens = scene().tweens();
    // Clears the tweens of an earlier Play, so that a restarted pop and an old breath do not both
    // write the scale.
    tweens.kill(o);
    o->setLocalScale(eng::Vec3(popFrom));
    playing_ = true;
    ++playCount_;
    tweens.scale(o, 1.0f, popSeconds).setEase(eng::Ease::OutBack).onComplete([this, o] {
        if (!playing_)
            return;
        // With the defaults the scale goes from 1 to 1.08 in 0.5 s and back in the next 0.5 s,
        // until Stop kills it.
        scene()
            .tweens()
            .scale(o, breathScale, breathSeconds)
            .setEase(eng::Ease::InOutSine)
            .setLoops(-1, eng::LoopType::Yoyo);
    });
}

void UiAnimation::Stop() {
    if (!playing_)
        return;
    playing_ = false;
    scene().tweens().kill(gameObject());
    gameObject()->setLocalScale(eng::Vec3(1.0f));
}

void UiAnimation::onDisable() {
    Stop();
}

void UiAnimation::onDestroy() {
    playing_ = false;
}

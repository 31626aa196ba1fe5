/*
 * Switches a character model between idle, fire and fly through animator triggers, with animState
 * remembering the last one so that a repeated request does not restart it. Each public request
 * first lifts the freeze that an earlier fire request may have left by setting the animator speed
 * to 0.
 */
#include "player/CharacterOption.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

void CharacterOption::start() {
    if (!usingIdleAnim)
        return;
    setAngles(idleEularAngle);
    trigger("idle");
    animState = CharacterAnimState::idle;
}

void CharacterOption::unfreeze() {
    if (animator && animator->speed == 0.0f)
        animator->speed = 1.0f;
}

void CharacterOption::setAngles(const eng::Vec3& angles) {
    if (angleChangeOnFire)
        gameObject()->setLocalEulerAngles(angles);
}

void CharacterOption::trigger(const char* name) {
    if (animator)
        animator->setTrigger(name);
}

void CharacterOption::PlayIdleAnim() {
    unfreeze();
    if (!usingIdleAnim || animState == CharacterAnimState::idle)
        return;
    setAngles(idleEularAngle);
    trigger("idle");
    animState = CharacterAnimState::idle;
}

void CharacterOption::PlayFireAnim() {
    unfreeze();
    if (!usingFireAnim || animState == CharacterAnimState::fire) {
        // Holds the current pose until the next request.
        if (animator)
            animator->speed = 0.0f;
        return;
    }
    setAngles(fireEularAngle);
    trigger("fire");
    animState = CharacterAnimState::fire;
}

void CharacterOption::PlayFlyAnim() {
    unfreeze();
    if (usingFlyAnim && animState != CharacterAnimState::fly) {
        setAngles(flyEularAngle);
        trigger("fly");
        animState = CharacterAnimState::fly;
        return;
    }
    // Reached when the model has no fly animation or is flying already. A model still in fire goes
    // on to idle, whose angles then replace these.
    setAngles(flyEularAngle);
    if (animState == CharacterAnimState::fire)
        PlayIdleAnim();
}

/*
 * Reads focus and key notices once per frame and turns them into pause and resume. The single
 * state is reason_: it tells whether the game is paused and whether the return of focus may end
 * that pause. Time scale, sound and overlay are switched together in pause and put back together
 * in resume.
 */
#include "ui/PausePanel.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/audio/AudioOutput.h"

void PausePanel::awake() {
    instance = this;
    if (overlay)
        overlay->setActive(false);
}

void PausePanel::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PausePanel::update() {
    readInput(scene().input());
}

void PausePanel::readInput(const eng::Input& input) {
    if (input.focusLostThisFrame() && !isPaused())
        pause(Reason::background);
    // Loss is handled before gain, so when both arrive in one frame a running game pauses and
    // resumes at once.
    if (input.focusGainedThisFrame() && reason_ == Reason::background)
        resume();
    const bool pauseKey = input.keyPressedThisFrame(eng::Input::Key::escape) ||
                          input.keyPressedThisFrame(eng::Input::Key::p);
    if (!pauseKey)
        return;
    if (isPaused())
        resume();
    else
        pause(Reason::player);
}

void PausePanel::pause(Reason reason) {
    if (reason == Reason::none || isPaused())
        return;
    reason_ = reason;
    // Keeps the scale in force, so a slowed game resumes slowed. The isPaused check above matters
    // here: a second pause would save the 0 set by the first.
    heldTimeScale_ = scene().clock().timeScale();
    scene().clock().setTimeScale(0.0f);
    eng::AudioOutput::shared().setPaused(true);
    if (overlay)
        overlay->setActive(true);
    eng::Log::info(reason == Reason::background ? "paused: the app left the screen"
                                                : "paused by the player");
}

void PausePanel::resume() {
    if (!isPaused())
        return;
    reason_ = Reason::none;
    scene().clock().setTimeScale(heldTimeScale_);
    eng::AudioOutput::shared().setPaused(false);
    if (overlay)
        overlay->setActive(false);
    eng::Log::info("resumed");
}

/*
 * Runs a row of two buttons, sound and vibration, that fades open and closed and toggles the
 * stored settings. A toggle writes the new value to Values, then arrangeButtonsStatus carries the
 * stored values to the sprites and the managers. Opening and closing share SettingsButtonClicked,
 * where settingsOn picks the direction and isAnimationPlaying turns away clicks until the fades
 * end.
 */
#include "settings/SettingsPanel.h"

#include "core/Values.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "host/SendMsgAndroidUtil.h"
#include "settings/SoundManager.h"
#include "settings/VibrationManager.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
constexpr float kFirstStagger = 0.1f;
constexpr float kSecondStagger = 0.2f;

// Does nothing when the image is null or its own object has no Button.
void listen(eng::Image* image, std::function<void()> fn) {
    if (!image)
        return;
    if (auto* button = image->gameObject()->getComponent<eng::Button>())
        button->addListener(std::move(fn));
}

}  // namespace

void SettingsPanel::awake() {
    instance = this;
}

// The scene sets the references after creation, so the row sets itself up before its first
// frame.
void SettingsPanel::start() {
    settingsOn = true;
    listen(vibrationButton, [this] { VibrationButtonClicked(); });
    listen(soundButton, [this] { SoundButtonClicked(); });
    // With settingsOn just set to true this takes the closing branch, so the row starts out closed
    // and settingsOn ends up false.
    SettingsButtonClicked();
    if (VibrationManager::instance)
        VibrationManager::instance->IS_VIBRATION_ON = Values::VibrationStatus();
    if (SoundManager::instance)
        SoundManager::instance->IS_SOUND_ON = Values::SoundStatus();
    arrangeButtonsStatus();
    isAnimationPlaying = false;
}

void SettingsPanel::onDestroy() {
    // Another panel may have taken over `instance` in its awake; that one must stay registered.
    if (instance == this)
        instance = nullptr;
}

void SettingsPanel::setButtonsActive(bool active) {
    if (soundButton)
        soundButton->gameObject()->setActive(active);
    if (vibrationButton)
        vibrationButton->gameObject()->setActive(active);
}

void SettingsPanel::SettingsButtonClicked() {
    if (isAnimationPlaying)
        return;
    isAnimationPlaying = true;
    eng::TweenManager& tweens = scene().tweens();
    if (settingsOn) {
        auto soundStep = tweens.sequence(this).appendInterval(kFirstStagger);
        if (soundButton)
            soundStep.append(tweens.fade(soundButton, 0.0f, kFadeSeconds));
        // This sequence ends last, at 0.2 + 0.3 = 0.5 s against 0.1 + 0.3 = 0.4 s for sound, so it
        // carries the completion step. Without a vibration button an equal interval keeps that
        // timing.
        auto vibrationStep = tweens.sequence(this).appendInterval(kSecondStagger);
        if (vibrationButton)
            vibrationStep.append(tweens.fade(vibrationButton, 0.0f, kFadeSeconds));
        else
            vibrationStep.appendInterval(kFadeSeconds);
        vibrationStep.onComplete([this] {
            setButtonsActive(false);
            isAnimationPlaying = false;
        });
    } else {
        // The buttons were deactivated when the row closed, so they must be active again for the
        // fade-in to show.
        setButtonsActive(true);
        if (vibrationButton)
            tweens.fade(vibrationButton, 1.0f, kFadeSeconds);
        auto soundStep = tweens.sequence(this).appendInterval(kFirstStagger);
        if (soundButton)
            soundStep.append(tweens.fade(soundButton, 1.0f, kFadeSeconds));
        // Fades nothing: it only holds the click guard for 0.5 s, past the end of the sound fade
        // at 0.4 s.
        tweens.sequence(this)
            .appendInterval(kSecondStagger)
            .appendInterval(kFadeSeconds)
            .onComplete([this] { isAnimationPlaying = false; });
    }
    // Flips as the fades start, so during them it already holds the state being moved to.
    settingsOn = !settingsOn;
}

void SettingsPanel::hideSettingsPanel() {
    // Forces the closing branch, even if the row is already closed.
    settingsOn = true;
    SettingsButtonClicked();
}

void SettingsPanel::VibrationButtonClicked() {
    Values::setVibrationStatus(!Values::VibrationStatus());
    arrangeButtonsStatus();
}

void SettingsPanel::SoundButtonClicked() {
    Values::setSoundStatus(!Values::SoundStatus());
    arrangeButtonsStatus();
}

void SettingsPanel::IsOpenSetting() {
    if (SendMsgAndroidUtil* host = SendMsgAndroidUtil::Instance())
        host->ClickOpenSettingBtn(settingsOn);
}

// Both toggles end here and both settings are applied each time, so a vibration click also calls
// BGMOn or BGMOff again for the unchanged sound setting.
void SettingsPanel::arrangeButtonsStatus() {
    const bool vibration = Values::VibrationStatus();
    if (vibrationButton)
        vibrationButton->sprite = vibration ? vibrationON : vibrationOFF;
    if (VibrationManager::instance)
        VibrationManager::instance->IS_VIBRATION_ON = vibration;

    const bool sound = Values::SoundStatus();
    if (soundButton)
        soundButton->sprite = sound ? soundON : soundOFF;
    if (SoundManager* sm = SoundManager::instance) {
        if (sound)
            sm->BGMOn();
        else
            sm->BGMOff();
        sm->IS_SOUND_ON = sound;
    }
}

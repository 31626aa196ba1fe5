#include "settings/SoundManager.h"

#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kStopperName = "soundStopperThread";

}  // namespace

void SoundManager::awake() {
    instance = this;
    // Every button of the game clicks when pressed.
    eng::Button::anyPressed = [](const eng::Button&) {
        if (instance)
            instance->playEffect(Effect::button);
    };
}

void SoundManager::onDestroy() {
    if (instance == this) {
        instance = nullptr;
        eng::Button::anyPressed = nullptr;
    }
}

void SoundManager::playEffect(Effect effect) {
    const int i = static_cast<int>(effect);
    if (!IS_SOUND_ON || i < 0 || i >= static_cast<int>(Effect::count))
        return;
    if (source)
        source->playOneShot(effectClips[i], kOneShotVolume);
}

void SoundManager::playSound() {
    if (!IS_SOUND_ON || soundClipList.empty())
        return;
    const int last = static_cast<int>(soundClipList.size()) - 1;
    if (soundPlayIndex < last)
        ++soundPlayIndex;
    if (source)
        source->playOneShot(soundClipList[static_cast<std::size_t>(soundPlayIndex)],
                            kOneShotVolume);
    // Restarting the stopper at every break would make a new sequence ten times a second
    // while the player fires; one stopper that waits for the last break does the same.
    lastSoundAt_ = scene().clock().time();
    eng::Scheduler& scheduler = scene().scheduler();
    if (!scheduler.isRunning(this, kStopperName))
        scheduler.startSequence(this, kStopperName, soundStopperThread());
}

eng::Sequence SoundManager::soundStopperThread() {
    constexpr double kSlack = 1e-9;
    while (true) {
        const double due = lastSoundAt_ + kSeriesResetSeconds;
        const double now = scene().clock().time();
        if (now + kSlack >= due)
            break;
        co_await eng::seconds(static_cast<float>(due - now));
    }
    soundPlayIndex = -1;
}

void SoundManager::BGMOn() {
    if (sourceBgm)
        sourceBgm->setMute(false);
}

void SoundManager::BGMOff() {
    if (sourceBgm)
        sourceBgm->setMute(true);
}

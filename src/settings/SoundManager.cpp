#include "settings/SoundManager.h"

#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"

namespace {

constexpr const char* kStopperName = "soundStopperThread";

}  // namespace

void SoundManager::awake() {
    instance = this;
}

void SoundManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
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
    eng::Scheduler& scheduler = scene().scheduler();
    scheduler.stopSequence(this, kStopperName);
    scheduler.startSequence(this, kStopperName, soundStopperThread());
}

eng::Sequence SoundManager::soundStopperThread() {
    co_await eng::seconds(kSeriesResetSeconds);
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

#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scheduler.h"

namespace eng {
class AudioSource;
}

// The break sound, the game's other effects and the music mute. Quick breaks step through the
// clip series; a pause of half a second starts the series again. Every effect plays only while
// the sound switch is on.
class SoundManager : public eng::Component {
  public:
    // The effects beside the break series; each has one clip.
    enum class Effect { failure, stageCompleted, levelCompleted, coin, button, refusal, count };

    static inline SoundManager* instance = nullptr;
    static constexpr float kOneShotVolume = 0.5f;
    static constexpr float kSeriesResetSeconds = 0.5f;

    eng::AudioSource* source = nullptr;
    eng::AudioSource* sourceBgm = nullptr;
    std::vector<std::string> soundClipList;
    // Clip of each effect, by `Effect`; an empty name plays nothing.
    std::string effectClips[static_cast<int>(Effect::count)];
    // Set from the stored switch by the settings row.
    bool IS_SOUND_ON = false;

    void playSound();
    // One effect as a one-shot at the effects' volume; the break series is left as it is.
    void playEffect(Effect effect);
    void BGMOn();
    void BGMOff();
    void soundOnOff(bool state) { IS_SOUND_ON = state; }
    void stopSound() { soundPlayIndex = -1; }
    int currentSoundIndex() const { return soundPlayIndex; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    eng::Sequence soundStopperThread();

    int soundPlayIndex = -1;
    double lastSoundAt_ = 0.0;
};

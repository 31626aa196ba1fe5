#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// The device output: SDL_mixer plays the clips of a folder of WAV or Ogg Vorbis files by file
// name (without ".wav" or ".ogg") and loops its music file ("bgm.ogg" or "bgm.wav") under them.
class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr const char* kMusicClip = "bgm";
    // The music sits under the breaks, which the game plays at 0.5.
    static constexpr float kMusicVolume = 0.35f;

    // Opens the audio device and loads `directory`; null with `error` set when there is no
    // device or no clip could be loaded.
    static std::unique_ptr<SdlAudioOutput> open(const std::string& directory, std::string& error);
    ~SdlAudioOutput() override;

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Unknown clips are skipped; the volume is clamped to 0..1.
    void playClip(const std::string& clip, float volume) override;
    // The music keeps running muted, so unmuting picks it up where it is.
    void setMusicMuted(bool muted) override;
    bool musicMuted() const override { return musicMuted_; }
    // Mix_Pause and Mix_PauseMusic: everything resumes where it stood.
    void setPaused(bool paused) override;
    bool paused() const override { return paused_; }

    bool hasClip(const std::string& clip) const { return chunks_.count(clip) != 0; }
    bool hasMusic() const { return music_ != nullptr; }
    // The mixer channel of the latest play, -1 before any.
    int lastChannel() const { return lastChannel_; }
    Mix_Chunk* chunk(const std::string& clip) const;

  private:
    SdlAudioOutput() = default;

    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    bool musicMuted_ = true;
    bool paused_ = false;
    int lastChannel_ = -1;
};

// Puts the device output in place of the recording one when a device opens; otherwise keeps
// the recording one and says so in one info line. True when the device output is in place.
// The device takes over the music's mute and the pause of the output it replaces, so it may
// open after the scene has applied the stored sound switch.
bool installDeviceAudio(const std::string& soundDirectory);

}  // namespace eng

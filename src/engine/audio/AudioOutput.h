#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Where the game's sounds go: one-shot clips by name at a volume, and the background music's
// mute. The windowed app puts a device output in place; headless runs and tests keep the
// recording one, which plays nothing and remembers what was asked.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    virtual void playClip(const std::string& clip, float volume) = 0;
    virtual void setMusicMuted(bool muted) = 0;
    virtual bool musicMuted() const = 0;
    // Holds every sound and the music where they are (the app is paused), or lets them go on.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;

    static AudioOutput& shared();
    // Replaces the shared output; null puts a fresh recording output in its place.
    static void setShared(std::unique_ptr<AudioOutput> output);
};

class RecordingAudioOutput : public AudioOutput {
  public:
    struct Play {
        std::string clip;
        float volume = 0.0f;
    };

    RecordingAudioOutput() { plays_.reserve(kKeptPlays); }

    void playClip(const std::string& clip, float volume) override;
    void setMusicMuted(bool muted) override { musicMuted_ = muted; }
    bool musicMuted() const override { return musicMuted_; }
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }

    const std::vector<Play>& plays() const { return plays_; }
    void clear() { plays_.clear(); }

  private:
    static constexpr std::size_t kKeptPlays = 256;

    std::vector<Play> plays_;
    bool musicMuted_ = false;
    bool paused_ = false;
};

}  // namespace eng

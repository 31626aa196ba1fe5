/*
 * Holds the one shared sound output in a function-local static, made as a recorder on first use,
 * so shared() has an object to return from the start.
 */
#include "engine/audio/AudioOutput.h"

namespace eng {

namespace {

std::unique_ptr<AudioOutput>& sharedSlot() {
    static std::unique_ptr<AudioOutput> output = std::make_unique<RecordingAudioOutput>();
    return output;
}

}  // namespace

AudioOutput& AudioOutput::shared() {
    return *sharedSlot();
}

void AudioOutput::setShared(std::unique_ptr<AudioOutput> output) {
    // The previous output is destroyed here, which ends references taken earlier from shared().
    sharedSlot() = output ? std::move(output) : std::make_unique<RecordingAudioOutput>();
}

void RecordingAudioOutput::playClip(const std::string& clip, float volume) {
    // A long headless run keeps only the recent plays.
    if (plays_.size() >= kKeptPlays)
        plays_.erase(plays_.begin());
    plays_.push_back({clip, volume});
}

}  // namespace eng

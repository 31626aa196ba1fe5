/*
 * Gates one-shot clips on the source's own mute and passes a music source's mute on to the shared
 * output.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioOutput.h"

namespace eng {

void AudioSource::playOneShot(const std::string& clip, float volume) {
    if (mute_ || clip.empty())
        return;
    AudioOutput::shared().playClip(clip, volume);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (isMusic)
        AudioOutput::shared().setMusicMuted(mute);
}

}  // namespace eng

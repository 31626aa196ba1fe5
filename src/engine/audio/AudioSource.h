#pragma once

#include <string>

#include "engine/Component.h"

namespace eng {

// A scene audio source. A music source carries the background music, which this game only
// mutes and unmutes; an effect source plays one-shot clips.
class AudioSource : public Component {
  public:
    bool isMusic = false;

    void playOneShot(const std::string& clip, float volume);
    bool mute() const { return mute_; }
    void setMute(bool mute);

  private:
    bool mute_ = false;
};

}  // namespace eng

#pragma once

#include "engine/Component.h"

// A small animation player for UI elements. Its one clip, the default, pops the object in
// from a smaller scale and then lets it breathe until the object is hidden.
class UiAnimation : public eng::Component {
  public:
    float popFrom = 0.4f;
    float popSeconds = 0.35f;
    float breathScale = 1.08f;
    float breathSeconds = 0.5f;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

  protected:
    void onDisable() override;
    void onDestroy() override;

  private:
    bool playing_ = false;
    int playCount_ = 0;
};

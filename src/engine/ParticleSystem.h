#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

// An authored particle effect ("confetti", "wrongShot", "freeze"). The game only starts and
// stops it; the drawing layer emits and draws the particles while it plays.
class ParticleSystem : public Component {
  public:
    std::string effect;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float duration = 1.0f;  // seconds of one play; the effect stops by itself after it
    bool loop = false;

    void play() {
        playing_ = true;
        elapsed_ = 0.0f;
        ++playCount_;
    }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    float timeSincePlay() const { return elapsed_; }

  protected:
    void update() override;

  private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace eng

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Animator;
class Image;

// Plays a UI element's Animator: the drawing layer plays no clips on UI, so while the
// Animator is in `pulseState` this beats the element's scale and brightens its image towards
// `glowColor`; in any other state the element rests at scale 1 in its own colour.
class AnimatorPulse : public Component {
  public:
    std::string pulseState = "play";
    float peakScale = 1.2f;
    float period = 0.6f;  // seconds of one beat, on unscaled time so slow motion keeps the beat
    Color glowColor{1.0f, 1.0f, 1.0f, 1.0f};

    bool isPulsing() const { return pulsing_; }

  protected:
    void update() override;
    void onDisable() override;

  private:
    void rest();

    bool pulsing_ = false;
    float phase_ = 0.0f;
    Color restColor_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace eng

#pragma once

#include "engine/Component.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

// Shows the simulated host's rewarded video over the game while it plays: a stand-in video
// with the seconds left to the reward and its progress, as the phone's host would show its
// own. It mirrors SimulatedHost::active() each frame; the host answers with the reward itself
// when the video ends, so the overlay has no controls.
class SimulatedHostOverlay : public eng::Component {
  public:
    // Set in the scene.
    eng::GameObject* videoPanel = nullptr;
    eng::Text* countdownText = nullptr;
    eng::Image* progressFill = nullptr;
    eng::GameObject* spinner = nullptr;  // turns while the video plays

  protected:
    void start() override;
    void update() override;

  private:
    void mirror();
};

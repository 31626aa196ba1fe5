#pragma once

#include "engine/Component.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

// Draws what the simulated advertising SDK shows over the game, with the game's own UI, so
// it shows in a window and can be pressed by name in headless runs: the stand-in video with
// its countdown and progress, the close control once the reward is earned, and the consent
// dialog. It mirrors the installed SimulatedAdSdk each frame and hands it the player's
// presses; the Backspace key (the phone's back key) closes a video early.
class SimulatedAdOverlay : public eng::Component {
  public:
    // Set in the scene.
    eng::GameObject* videoPanel = nullptr;
    eng::GameObject* closeButton = nullptr;  // "AdCloseButton"
    eng::GameObject* countdown = nullptr;    // hidden once the reward is earned
    eng::Text* countdownText = nullptr;
    eng::Image* progressFill = nullptr;       // fill amount = share of the video played
    eng::GameObject* rewardedNote = nullptr;  // shown once the reward is earned
    eng::GameObject* spinner = nullptr;       // turns while the video plays
    eng::GameObject* consentDialog = nullptr;

    void closeClicked();
    void adClicked();
    void consentAnswered(bool yes);

  protected:
    void start() override;
    void update() override;

  private:
    void mirror();
};

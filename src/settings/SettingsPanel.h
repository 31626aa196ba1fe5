#pragma once

#include <string>

#include "engine/Component.h"

namespace eng {
class Image;
}

// The fold-out row of the sound and vibration buttons. Pressing a button flips its stored
// switch; arrangeButtonsStatus keeps pictures, music and the two managers in step with them.
class SettingsPanel : public eng::Component {
  public:
    static inline SettingsPanel* instance = nullptr;

    eng::Image* vibrationButton = nullptr;
    eng::Image* soundButton = nullptr;
    std::string vibrationON;
    std::string vibrationOFF;
    std::string soundON;
    std::string soundOFF;

    void SettingsButtonClicked();
    void hideSettingsPanel();
    void VibrationButtonClicked();
    void SoundButtonClicked();
    void IsOpenSetting();
    void arrangeButtonsStatus();

    bool isSettingsOn() const { return settingsOn; }
    bool isAnimationRunning() const { return isAnimationPlaying; }

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void setButtonsActive(bool active);

    bool settingsOn = false;
    bool isAnimationPlaying = false;
};

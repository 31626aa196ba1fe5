#pragma once

#include "engine/Component.h"

// The one place through which the game asks for a vibration.
class VibrationManager : public eng::Component {
  public:
    static inline VibrationManager* instance = nullptr;
    // A short tick per broken part.
    static constexpr int kPulseMilliseconds = 30;

    // Set from the stored switch by the settings row.
    bool IS_VIBRATION_ON = false;

    void doVibrate();
    void vibrationOnOff(bool state) { IS_VIBRATION_ON = state; }

  protected:
    void awake() override;
    void onDestroy() override;
};

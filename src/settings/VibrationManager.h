#pragma once

#include "engine/Component.h"

// The one place through which the game asks for a vibration. Its pulses form a small grammar
// a player can tell apart without looking: a light tick per broken part, one long strong pulse
// on a failure, two firm pulses when a level is completed. Nothing else vibrates.
class VibrationManager : public eng::Component {
  public:
    static inline VibrationManager* instance = nullptr;

    struct Pulse {
        int milliseconds;
        float strength;  // 0..1 of the device's strongest
    };
    // A break: short and light, so a stream of breaks ticks rather than buzzes.
    static constexpr Pulse kTick{12, 0.25f};
    // A failure: long and at full strength.
    static constexpr Pulse kFailure{260, 1.0f};
    // A completed level: this pulse twice, the second kDoubleGapSeconds after the first began.
    static constexpr Pulse kLevelCompleted{70, 0.7f};
    static constexpr float kDoubleGapSeconds = 0.16f;

    // Set from the stored switch by the settings row.
    bool IS_VIBRATION_ON = false;

    // The tick of a broken part.
    void doVibrate();
    void vibrateFailure();
    void vibrateLevelCompleted();
    void vibrationOnOff(bool state) { IS_VIBRATION_ON = state; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void pulse(const Pulse& p) const;
};

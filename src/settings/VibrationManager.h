#pragma once

#include "engine/Component.h"

// placeholder: built with the settings panel, sound and vibration
class VibrationManager : public eng::Component {
  public:
    static inline VibrationManager* instance = nullptr;

    void doVibrate();

  protected:
    void awake() override;
    void onDestroy() override;
};

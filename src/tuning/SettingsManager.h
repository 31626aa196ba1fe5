#pragma once

#include "engine/Component.h"

// The developer tuning panel. Only its switches that level loading reads exist so far; the
// scene holds it only when asked for.
class SettingsManager : public eng::Component {
  public:
    static inline SettingsManager* instance = nullptr;

    bool endlessLevelToggle = false;
    bool toggleForDisplayHalka = true;
    // placeholder: built with developer tuning panel
    bool toggleForDisplayWholeCyclinder = true;
    // placeholder: built with developer tuning panel
    bool shouldDisplayObstacles();

  protected:
    void awake() override;
    void onDestroy() override;
};

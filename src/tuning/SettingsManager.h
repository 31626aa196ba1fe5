#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"

// The developer tuning panel. Only its switches that level loading reads exist so far; the
// scene holds it only when asked for.
class SettingsManager : public eng::Component {
  public:
    static inline SettingsManager* instance = nullptr;

    bool endlessLevelToggle = false;
    bool toggleForDisplayHalka = true;
    // placeholder: built with the developer tuning panel
    bool toggleForDisplayUI = true;

    // placeholder: built with the developer tuning panel
    void showSettingsCanvas();
    // placeholder: built with Developer tuning panel
    eng::GameObject* settingsCanvas = nullptr;
    // placeholder: built with Developer tuning panel
    float cameraPlayerZDistance = 0.0f;
    // placeholder: built with Developer tuning panel
    bool toggleForDisplayChar = true;

    // placeholder: built with Developer tuning panel (read by the level colours)
    bool isUsingCustomBg = false;
    bool isUsingCustomTheme = false;
    eng::MaterialPtr customIcMaterial;
    eng::MaterialPtr customIc2Material;
    eng::MaterialPtr customDisMaterial;
    eng::MaterialPtr customOrtaMaterial;
    eng::Color backGroundGradientTopColor{0.0f, 0.0f, 0.0f, 1.0f};
    eng::Color backGroundGradientBottomColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool toggleForDisplayRoad = true;
    // placeholder: built with developer tuning panel
    bool toggleForDisplayWholeCyclinder = true;
    // placeholder: built with developer tuning panel
    bool shouldDisplayObstacles();

  protected:
    void awake() override;
    void onDestroy() override;
};

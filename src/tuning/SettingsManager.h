#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"

// The developer tuning panel, still a stand-in: it holds the switches and overrides that the
// rest of the game reads, at their defaults; the panel that edits them comes later. The
// scene holds it only with --tuning.
class SettingsManager : public eng::Component {
  public:
    static inline SettingsManager* instance = nullptr;

    // Level loading.
    bool endlessLevelToggle = false;
    bool toggleForDisplayHalka = true;
    bool toggleForDisplayWholeCyclinder = true;

    // Display switches and the camera.
    bool toggleForDisplayUI = true;
    bool toggleForDisplayChar = true;
    bool toggleForDisplayRoad = true;
    eng::GameObject* settingsCanvas = nullptr;
    float cameraPlayerZDistance = 0.0f;

    // Colour overrides read by the level looks.
    bool isUsingCustomBg = false;
    bool isUsingCustomTheme = false;
    eng::MaterialPtr customIcMaterial;
    eng::MaterialPtr customIc2Material;
    eng::MaterialPtr customDisMaterial;
    eng::MaterialPtr customOrtaMaterial;
    eng::Color backGroundGradientTopColor{0.0f, 0.0f, 0.0f, 1.0f};
    eng::Color backGroundGradientBottomColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Opens the panel; nothing to open yet.
    void showSettingsCanvas() {}
    bool shouldDisplayObstacles() const { return true; }

  protected:
    void awake() override;
    void onDestroy() override;
};

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "tuning/TuningControls.h"

// The developer tuning panel: a full-screen canvas of four tabs that edits the camera rig,
// the level's colours, the level being played and the display and gameplay switches while
// the game runs. The scene holds it only with --tuning; every reader checks `instance` and
// behaves as without it when it is null.
//
// The panel is logic only: its controls are plain models (TuningControls.h) that a view
// shows and changes. Nothing it changes is stored except the perfect-mode switch, "LEVEL"
// and the coin balance. Units: world metres for the camera values, degrees for its pitch,
// degrees per second and metres per second for the hold buttons.
class SettingsManager : public eng::Component {
  public:
    static inline SettingsManager* instance = nullptr;

    // Tab indices of `activeTabIndex`; any other value shows no page.
    static constexpr int kColorTab = 0;
    static constexpr int kCameraTab = 4;
    static constexpr int kGeneralTab = 5;
    static constexpr int kGeneral2Tab = 6;
    // The hold buttons' rates, per second of frame time.
    static constexpr float kCameraMoveSpeed = 2.0f;
    static constexpr float kCameraTurnSpeed = 20.0f;

    tuning::TabButton colorTabButton{"Colour", {1.0f, 1.0f, 1.0f, 1.0f}};
    tuning::TabButton cameraTabButton{"Camera", {1.0f, 1.0f, 1.0f, 1.0f}};
    tuning::TabButton generalTabButton{"Level", {1.0f, 1.0f, 1.0f, 1.0f}};
    tuning::TabButton general2TabButton{"View", {1.0f, 1.0f, 1.0f, 1.0f}};
    eng::GameObject* colorPanel = nullptr;
    eng::GameObject* cameraPanel = nullptr;
    eng::GameObject* generalPanel = nullptr;
    eng::GameObject* general2Panel = nullptr;
    tuning::InputField cameraYPositionInputField;
    tuning::InputField cameraZPositionInputField;
    tuning::InputField cameraDirectionInputField;
    float cameraYPosition = 0.0f;
    float cameraZPosition = 0.0f;
    float cameraDirection = 0.0f;  // degrees of pitch
    int activeTabIndex = 0;
    bool useCustomCamera = false;
    tuning::Toggle useCustomCameraToggle;
    eng::GameObject* cameraInnerPanel = nullptr;
    tuning::ColorPicker colorPicker;
    tuning::Dropdown dropDownMaterial;
    bool isUsingCustomBg = false;
    bool isUsingCustomTheme = false;
    eng::MaterialPtr customIcMaterial;
    eng::MaterialPtr customIc2Material;
    eng::MaterialPtr customDisMaterial;
    eng::MaterialPtr customOrtaMaterial;
    tuning::Toggle customThemeToggle;
    tuning::Toggle customBgToggle;
    eng::GameObject* settingsCanvas = nullptr;
    tuning::Toggle endlessLevelToggle;
    float cameraPlayerZDistance = 0.0f;  // rig z - character z, kept by the camera follow
    eng::Color backGroundGradientTopColor{0.0f, 0.0f, 0.0f, 1.0f};
    eng::Color backGroundGradientBottomColor{0.0f, 0.0f, 0.0f, 1.0f};
    tuning::Toggle toggleForDisplayObstacles{true, {}};
    tuning::Toggle toggleForDisplayHalka{true, {}};
    tuning::Toggle toggleForDisplayWholeCyclinder{true, {}};
    tuning::Toggle toggleForDisplayRoad{true, {}};
    tuning::Toggle toggleForDisplayChar{true, {}};
    tuning::Toggle toggleForDisplayUI{true, {}};
    bool increaseCameraYPos = false;
    bool decreaseCameraYPos = false;
    bool increaseCameraZPos = false;
    bool decreaseCameraZPos = false;
    bool increaseCameraDirection = false;
    bool decreaseCameraDirection = false;
    tuning::Dropdown dropdownForLevelType;
    tuning::Toggle toggleForBoost;
    tuning::Slider sliderCyclinderThickness;
    tuning::Slider sliderPlayerYPos;
    tuning::InputField customLevelInputField;

    // Shows the canvas on its active tab; the colour list only with a custom theme or
    // background.
    void showSettingsCanvas();
    // The canvas's own close control. Lets go of any held camera button.
    void closeSettingsCanvas();
    bool isSettingsCanvasShown() const;
    void tabClicked(int tabIndex);
    // Tints the active tab's button yellow and shows its page; the camera tab first reads
    // the rig's place into its fields.
    void arrangeTabs();

    // The camera hold buttons: pressed starts, released stops; held ones act every frame.
    void startIncreaseCameraYPos() { increaseCameraYPos = true; }
    void stopIncreaseCameraYPos() { increaseCameraYPos = false; }
    void startDecreaseCameraYPos() { decreaseCameraYPos = true; }
    void stopDecreaseCameraYPos() { decreaseCameraYPos = false; }
    void startIncreaseCameraZPos() { increaseCameraZPos = true; }
    void stopIncreaseCameraZPos() { increaseCameraZPos = false; }
    void startDecreaseCameraZPos() { decreaseCameraZPos = true; }
    void stopDecreaseCameraZPos() { decreaseCameraZPos = false; }
    void startIncreaseCameraDirection() { increaseCameraDirection = true; }
    void stopIncreaseCameraDirection() { increaseCameraDirection = false; }
    void startDecreaseCameraDirection() { decreaseCameraDirection = true; }
    void stopDecreaseCameraDirection() { decreaseCameraDirection = false; }

    // Reads the three camera fields, rounded to two decimals, and places the rig there. A
    // field that does not hold a number refuses the change (logged; the rig stays).
    void cameraValueChangedFromInputField();
    void useCustomCameraToggled();
    void levelSelectionIndexChanged();
    void toggleStateChangedInGeneralSettings();
    void sliderPlayerPositionChanged();
    void sliderCyclinderThicknessChanged();
    // The colour entry's colour into the picker (reading side).
    void currentSelectionChanged();
    // The picker's colour into the entry's material or the custom background (writing side).
    void colorChangedForCurrentSelection();
    void customThemeToggled();
    void customBgToggled();
    // Jumps to the level typed in `customLevelInputField`; text that is not a level number
    // (a positive decimal integer) changes nothing and is logged.
    void loadCustomLevel();
    void endlessLevelStateChanged();
    void getMoneyClicked();
    void resetMoneyClicked();
    bool shouldDisplayObstacles() const { return toggleForDisplayObstacles.isOn; }
    void toggleStateChangedInGeneral2Settings();

    // "0.00": two decimals, as the camera fields show values.
    static std::string formatCameraValue(float value);

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void bindControls();
    void placeRig();
    void keepRigDistance();
    void writeCameraFields();
    eng::GameObject* rig() const;
    eng::GameObject* character() const;
    float sliderThicknessScale() const { return sliderCyclinderThickness.value * 0.8f + 0.2f; }
};

/*
 * Turns edits on the tuning controls into changes of the running game. awake publishes the
 * instance, fills the lists and slider ranges and then binds the control callbacks to the handlers
 * below. A handler gets no argument and reads its control's member, so the control must hold the
 * new value before the handler runs. Camera values live in three floats that arrangeTabs reads
 * from the rig and that update and the input handler write back to it. Colour edits go through the
 * dropdown index, which selects both a material and a property in it. Game singletons are looked
 * up at the time of use, and a null one skips that step.
 */
#include "tuning/SettingsManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "looks/ColorManager.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "shop/MarketManager.h"
#include "ui/UiManager.h"

namespace {

const eng::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const eng::Color kUnset{0.0f, 0.0f, 0.0f, 1.0f};

// Strips spaces and tabs only, so a newline stays and makes the number readers refuse the text.
// The result is a view into the caller's characters and must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text as a finite decimal number, or nothing.
std::optional<float> readNumber(std::string_view text) {
    text = trimmed(text);
    // std::from_chars takes a leading minus but no plus, so one plus is dropped here: "+1.5" reads
    // as 1.5, while "++1" still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float v = 0.0f;
    const char* end = text.data() + text.size();
    // The fixed format knows no exponent: "1e3" stops at the e, which leaves ptr short of the end
    // and refuses the text.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    // Reaching the end rules out trailing text such as "12abc"; isfinite rules out "inf" and
    // "nan", which from_chars parses without an error.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The whole text as a decimal integer, or nothing.
std::optional<int> readInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // A value too large for int sets ec, and "3.5" leaves ptr at the point, so both give nothing.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return v;
}

bool has(const eng::Material& m, const char* property) {
    return m.colors.count(property) != 0;
}

// Uses find rather than operator[], which would insert the property and so change what has()
// answers later. A missing property reads as opaque black.
eng::Color colorOf(const eng::Material& m, const char* property) {
    const auto it = m.colors.find(property);
    return it == m.colors.end() ? kUnset : it->second;
}

// The material of a colour entry, as the level colours hand it out.
eng::MaterialPtr entryMaterial(int entry) {
    const ColorManager* colors = ColorManager::instance;
    if (!colors)
        return nullptr;
    // Entries follow the order of dropDownMaterial.options: 0 and 1 are fill and rim of one
    // material, 2 and 3 of the next, 6 and 7 the two ends of the sky. A reordered list needs the
    // same change here, in readEntry, in writeEntry and in colorChangedForCurrentSelection.
    switch (entry) {
        case 0:
        case 1:
            return colors->getIcMaterial();
        case 2:
        case 3:
            return colors->getIc2Material();
        case 4:
            return colors->getDisMaterial();
        case 5:
            return colors->getOrtaMaterial();
        case 6:
        case 7:
            return colors->backgroundMaterial;
        default:
            return nullptr;
    }
}

// The material decides which property stands for an entry: a fill is _FillColor if present and the
// plain color otherwise, and an inner rim prefers _FillRimColor to _RimColor. The caller has
// already got a material from entryMaterial, which gives none outside 0 to 7, so the default case
// is entry 7.
eng::Color readEntry(const eng::Material& m, int entry) {
    switch (entry) {
        case 0:
        case 2:
            return has(m, "_FillColor") ? colorOf(m, "_FillColor") : m.color;
        case 1:
        case 3:
            return colorOf(m, has(m, "_FillRimColor") ? "_FillRimColor" : "_RimColor");
        case 4:
            return m.color;
        case 5:
            return colorOf(m, "_RimColor");
        case 6:
            return colorOf(m, "_GradientTopColor");
        default:
            return colorOf(m, "_GradientBottomColor");
    }
}

// For entries 0 to 4 this stores under the property readEntry would read. The sky entries write
// nothing here; their colours are kept in backGroundGradientTopColor and
// backGroundGradientBottomColor.
void writeEntry(eng::Material& m, int entry, const eng::Color& c) {
    switch (entry) {
        case 0:
        case 2:
            if (has(m, "_FillColor"))
                m.colors["_FillColor"] = c;
            else
                m.color = c;
            break;
        case 1:
        case 3:
            m.colors[has(m, "_FillRimColor") ? "_FillRimColor" : "_RimColor"] = c;
            break;
        case 4:
            m.color = c;
            break;
        case 5:
            m.colors[has(m, "_RimColor") ? "_RimColor" : "_FillRimColor"] = c;
            break;
        default:
            break;
    }
}

void setShown(eng::GameObject* o, bool shown) {
    if (o)
        o->setActive(shown);
}

}  // namespace

std::string SettingsManager::formatCameraValue(float value) {
    // Large enough for any finite float: the greatest has 39 digits before the point, and sign,
    // point, two decimals and the terminator still fit.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void SettingsManager::awake() {
    instance = this;
    dropDownMaterial.options = {"Inner 1 fill", "Inner 1 rim", "Inner 2 fill", "Inner 2 rim",
                                "Obstacle",     "Road rim",    "Sky top",      "Sky bottom"};
    dropdownForLevelType.options = {"Normal", "Map", "Bonus"};
    sliderCyclinderThickness = {0.0f, 2.0f, 1.0f, {}};
    sliderPlayerYPos = {0.0f, 3.0f, 1.0f, {}};
    // Sets the member directly while no handler is bound yet, so taking over the stored state does
    // not restart the level.
    toggleForBoost.isOn = Values::BOOSTER_ACTIVE_STATUS();
    // Must follow the slider assignments above: they replace the whole slider, and a callback
    // bound earlier would be lost with it.
    bindControls();
}

// The lambdas capture this, so a copied panel would carry callbacks that still act on the
// original. customLevelInputField gets no callback here; its text is used when loadCustomLevel
// runs.
void SettingsManager::bindControls() {
    cameraYPositionInputField.onEndEdit = [this] { cameraValueChangedFromInputField(); };
    cameraZPositionInputField.onEndEdit = [this] { cameraValueChangedFromInputField(); };
    cameraDirectionInputField.onEndEdit = [this] { cameraValueChangedFromInputField(); };
    useCustomCameraToggle.onValueChanged = [this] { useCustomCameraToggled(); };
    colorPicker.onValueChanged = [this] { colorChangedForCurrentSelection(); };
    dropDownMaterial.onValueChanged = [this] { currentSelectionChanged(); };
    customThemeToggle.onValueChanged = [this] { customThemeToggled(); };
    customBgToggle.onValueChanged = [this] { customBgToggled(); };
    endlessLevelToggle.onValueChanged = [this] { endlessLevelStateChanged(); };
    for (tuning::Toggle* t :
         {&toggleForDisplayObstacles, &toggleForDisplayHalka, &toggleForDisplayWholeCyclinder,
          &toggleForDisplayRoad, &toggleForDisplayChar, &toggleForDisplayUI})
        t->onValueChanged = [this] { toggleStateChangedInGeneral2Settings(); };
    dropdownForLevelType.onValueChanged = [this] { levelSelectionIndexChanged(); };
    toggleForBoost.onValueChanged = [this] { toggleStateChangedInGeneralSettings(); };
    sliderCyclinderThickness.onValueChanged = [this] { sliderCyclinderThicknessChanged(); };
    sliderPlayerYPos.onValueChanged = [this] { sliderPlayerPositionChanged(); };
}

void SettingsManager::start() {
    arrangeTabs();
    if (rig() && character())
        keepRigDistance();
}

void SettingsManager::onDestroy() {
    // Guards the case where another panel has awoken since: destroying the older one must not
    // unpublish the newer.
    if (instance == this)
        instance = nullptr;
}

// Looked up on each call instead of cached, so a replaced Player is followed. Null means either no
// Player or one whose cameraContainer is unset.
eng::GameObject* SettingsManager::rig() const {
    return Player::instance ? Player::instance->cameraContainer : nullptr;
}

eng::GameObject* SettingsManager::character() const {
    return Player::instance ? Player::instance->gameObject() : nullptr;
}

// ---- the canvas and its tabs ----

void SettingsManager::showSettingsCanvas() {
    // Depends on both flags, which is why customThemeToggled and customBgToggled call this method
    // again after changing theirs.
    dropDownMaterial.shown = isUsingCustomTheme || isUsingCustomBg;
    setShown(settingsCanvas, true);
    arrangeTabs();
}

void SettingsManager::closeSettingsCanvas() {
    // update acts on these flags whether or not the canvas is shown, so a button still held at
    // closing would go on moving the rig.
    increaseCameraYPos = decreaseCameraYPos = false;
    increaseCameraZPos = decreaseCameraZPos = false;
    increaseCameraDirection = decreaseCameraDirection = false;
    setShown(settingsCanvas, false);
}

bool SettingsManager::isSettingsCanvasShown() const {
    return settingsCanvas && settingsCanvas->activeInHierarchy();
}

void SettingsManager::tabClicked(int tabIndex) {
    // Stored without a check: 3, for example, matches no case in arrangeTabs, which then leaves
    // the buttons white and the pages hidden.
    activeTabIndex = tabIndex;
    arrangeTabs();
}

void SettingsManager::arrangeTabs() {
    // Everything is reset first, so each case below only has to turn on its own button and page,
    // and calling this repeatedly does no harm.
    for (tuning::TabButton* b :
         {&colorTabButton, &cameraTabButton, &generalTabButton, &general2TabButton})
        b->color = kWhite;
    for (eng::GameObject* page : {colorPanel, cameraPanel, generalPanel, general2Panel})
        setShown(page, false);
    switch (activeTabIndex) {
        case kColorTab:
            colorTabButton.color = kYellow;
            setShown(colorPanel, true);
            break;
        case kCameraTab:
            cameraTabButton.color = kYellow;
            setShown(cameraPanel, true);
            // The hold buttons add to these floats, so reading them afresh makes the next move
            // start from where the rig really is. Without a rig the fields show the last values
            // held.
            if (eng::GameObject* r = rig()) {
                cameraYPosition = r->position().y;
                cameraZPosition = r->position().z;
                cameraDirection = r->localEulerAngles().x;
            }
            writeCameraFields();
            // This only shows the inner panel; useCustomCameraToggled is what hides it.
            if (useCustomCamera)
                setShown(cameraInnerPanel, true);
            break;
        case kGeneralTab:
            generalTabButton.color = kYellow;
            setShown(generalPanel, true);
            break;
        case kGeneral2Tab:
            general2TabButton.color = kYellow;
            setShown(general2Panel, true);
            break;
        default:
            break;
    }
}

// ---- the camera ----

void SettingsManager::writeCameraFields() {
    cameraYPositionInputField.text = formatCameraValue(cameraYPosition);
    cameraZPositionInputField.text = formatCameraValue(cameraZPosition);
    cameraDirectionInputField.text = formatCameraValue(cameraDirection);
}

void SettingsManager::placeRig() {
    // x is taken from the rig itself because the panel holds no value for it.
    if (eng::GameObject* r = rig())
        r->setPosition({r->position().x, cameraYPosition, cameraZPosition});
}

void SettingsManager::keepRigDistance() {
    // The offset is signed: a rig at z -7 and a character at z 3 give -10. It has to be taken
    // after the rig is placed, or it would describe the old position.
    if (rig() && character())
        cameraPlayerZDistance = rig()->position().z - character()->position().z;
}

void SettingsManager::update() {
    const float dt = scene().clock().deltaTime();
    // +1, -1 or 0 (both or neither held).
    auto held = [](bool increase, bool decrease) {
        return static_cast<float>(increase) - static_cast<float>(decrease);
    };
    if (increaseCameraYPos || decreaseCameraYPos) {
        // At 2 metres per second a frame of 0.002 s adds 0.004. The float keeps that step although
        // the field shows two decimals, so slow moves are not lost to rounding.
        cameraYPosition += kCameraMoveSpeed * dt * held(increaseCameraYPos, decreaseCameraYPos);
        cameraYPositionInputField.text = formatCameraValue(cameraYPosition);
        placeRig();
    }
    if (increaseCameraZPos || decreaseCameraZPos) {
        cameraZPosition += kCameraMoveSpeed * dt * held(increaseCameraZPos, decreaseCameraZPos);
        cameraZPositionInputField.text = formatCameraValue(cameraZPosition);
        placeRig();
        // Of the three moves only this one changes the z offset to the character, so the other two
        // leave it alone.
        keepRigDistance();
    }
    if (increaseCameraDirection || decreaseCameraDirection) {
        cameraDirection +=
            kCameraTurnSpeed * dt * held(increaseCameraDirection, decreaseCameraDirection);
        cameraDirectionInputField.text = formatCameraValue(cameraDirection);
        if (eng::GameObject* r = rig())
            r->setEulerAngles({cameraDirection, 0.0f, 0.0f});
    }
}

void SettingsManager::cameraValueChangedFromInputField() {
    const tuning::InputField* fields[] = {&cameraYPositionInputField, &cameraZPositionInputField,
                                          &cameraDirectionInputField};
    float values[3] = {};
    // All three fields are parsed before any value is taken, so one bad field changes no camera
    // value. writeCameraFields then restores all three texts, which also drops valid edits in the
    // other two.
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> v = readNumber(fields[i]->text);
        if (!v) {
            eng::Log::error("tuning: camera value " + eng::Log::quoted(fields[i]->text) +
                            " is not a number; the camera stays");
            writeCameraFields();
            return;
        }
        values[i] = *v;
    }
    cameraYPosition = values[0];
    cameraZPosition = values[1];
    cameraDirection = values[2];
    // Written with two decimals and read back, so the values are what the fields show.
    writeCameraFields();
    // Typing 1.236 shows 1.24, and from here on the value is 1.24 as well.
    cameraYPosition = readNumber(cameraYPositionInputField.text).value_or(cameraYPosition);
    cameraZPosition = readNumber(cameraZPositionInputField.text).value_or(cameraZPosition);
    cameraDirection = readNumber(cameraDirectionInputField.text).value_or(cameraDirection);
    // Without a rig the values and fields are already updated; only the placing is skipped.
    eng::GameObject* r = rig();
    if (!r)
        return;
    placeRig();
    // Only the pitch is edited, so the rig's other two angles are read and written back.
    const eng::Vec3 e = r->localEulerAngles();
    r->setLocalEulerAngles({cameraDirection, e.y, e.z});
    keepRigDistance();
}

void SettingsManager::useCustomCameraToggled() {
    useCustomCamera = useCustomCameraToggle.isOn;
    setShown(cameraInnerPanel, useCustomCamera);
    if (useCustomCamera) {
        // Jumps to the camera tab even from another one; arrangeTabs then loads the fields from
        // the rig.
        activeTabIndex = kCameraTab;
        arrangeTabs();
        return;
    }
    // The rig is put exactly on the character below, so their z distance is 0.
    cameraPlayerZDistance = 0.0f;
    if (rig() && character())
        rig()->setPosition(character()->position());
}

// ---- level, coins and switches ----

void SettingsManager::levelSelectionIndexChanged() {
    if (GameManager::instance)
        GameManager::instance->restartLevelClicked();
}

void SettingsManager::toggleStateChangedInGeneralSettings() {
    Values::setBOOSTER_ACTIVE_STATUS(toggleForBoost.isOn);
    // Read back after storing, so the steps below follow the value Values holds.
    const bool on = Values::BOOSTER_ACTIVE_STATUS();
    if (PerfectManager* perfect = PerfectManager::instance) {
        setShown(perfect->powerOnGUIShowingTransform, on);
        if (on)
            perfect->reset();
    }
    if (GameManager* gm = GameManager::instance) {
        // Uses the same scale as the slider's own handler, so flipping this switch keeps the
        // chosen thickness.
        gm->arrangeZScaleOfCyclinders(sliderThicknessScale());
        gm->restartLevelClicked();
    }
}

void SettingsManager::sliderPlayerPositionChanged() {
    eng::GameObject* c = character();
    if (!c)
        return;
    // The height is computed from the base position, not the current one, so repeated changes do
    // not add up. Slider value 1 gives 1 * 0.5 - 0.5 = 0, no shift; 0 lowers the character by 0.5
    // and 3 raises it by 1.
    const eng::Vec3 p = c->position();
    c->setPosition({p.x,
                    Player::instance->basePositionOfPlayer.y + sliderPlayerYPos.value * 0.5f - 0.5f,
                    p.z});
}

void SettingsManager::sliderCyclinderThicknessChanged() {
    // The scale is value * 0.8 + 0.2: 1 gives 1.0, 2 gives 1.8, and 0 still leaves 0.2, so the
    // thickness never reaches zero within the slider's range.
    if (GameManager::instance)
        GameManager::instance->arrangeZScaleOfCyclinders(sliderThicknessScale());
}

void SettingsManager::loadCustomLevel() {
    const std::string& typed = customLevelInputField.text;
    // Empty text is ignored silently, while text that is not a level number is logged below.
    if (typed.empty())
        return;
    const std::optional<int> level = readInteger(typed);
    if (!level || *level < 1) {
        eng::Log::error("tuning: " + eng::Log::quoted(typed) +
                        " is not a level number; nothing changes");
        return;
    }
    GameManager* gm = GameManager::instance;
    if (!gm)
        return;
    // The level goes in before the restart at the end, which takes no level argument.
    gm->setLEVEL(*level);
    // typed refers to this very string, so it is empty from here on.
    customLevelInputField.text.clear();
    if (UiManager::instance)
        UiManager::instance->ShowOrHideGameOverPanelWithSecondChance(false);
    gm->restartLevelClicked();
}

void SettingsManager::endlessLevelStateChanged() {
    GameManager* gm = GameManager::instance;
    if (!gm)
        return;
    // Only switching on prepares a generation; the restart follows in both directions.
    if (endlessLevelToggle.isOn)
        gm->doGenerationForEndlessSystem();
    gm->restartLevelClicked();
}

void SettingsManager::getMoneyClicked() {
    if (MarketManager::instance)
        MarketManager::instance->earnCoin(500);
}

void SettingsManager::resetMoneyClicked() {
    if (MarketManager::instance)
        MarketManager::instance->resetCoin();
}

void SettingsManager::toggleStateChangedInGeneral2Settings() {
    // The six display toggles share this handler. The UI one takes effect here at once; for the
    // others this method only restarts the level.
    if (ColorManager::instance) {
        for (eng::GameObject* o : ColorManager::instance->uiObjectListToBeOpenAndClose)
            setShown(o, toggleForDisplayUI.isOn);
    }
    if (GameManager::instance)
        GameManager::instance->restartLevelClicked();
}

// ---- colours ----

void SettingsManager::currentSelectionChanged() {
    if (dropDownMaterial.options.empty())
        return;
    const int entry = dropDownMaterial.value;
    const eng::MaterialPtr m = entryMaterial(entry);
    // Null also covers an index outside 0 to 7 and a missing ColorManager; the picker then keeps
    // its colour.
    if (!m)
        return;
    colorPicker.setCurrentColor(readEntry(*m, entry));
}

void SettingsManager::colorChangedForCurrentSelection() {
    const int entry = dropDownMaterial.value;
    const eng::Color c = colorPicker.CurrentColor;
    // The two custom modes are handled independently: sky entries need the custom background,
    // entries 0 to 5 the custom theme. With neither on, a picked colour changes nothing.
    if (isUsingCustomBg && (entry == 6 || entry == 7)) {
        (entry == 6 ? backGroundGradientTopColor : backGroundGradientBottomColor) = c;
        if (ColorManager::instance)
            ColorManager::instance->arrangeBackgroundForLevel();
    }
    if (!isUsingCustomTheme)
        return;
    // Indexed by entry in the layout of entryMaterial, so 2 and 3 both give customIc2Material. The
    // entry < 6 test keeps the sky entries from reading past the end, and an unset material is
    // skipped.
    const eng::MaterialPtr custom[] = {customIcMaterial,  customIcMaterial,  customIc2Material,
                                       customIc2Material, customDisMaterial, customOrtaMaterial};
    if (entry >= 0 && entry < 6 && custom[entry])
        writeEntry(*custom[entry], entry, c);
    if (GameManager::instance)
        GameManager::instance->refreshAllMaterials();
}

void SettingsManager::customThemeToggled() {
    // Set before anything else because showSettingsCanvas and colorChangedForCurrentSelection
    // decide by this flag.
    isUsingCustomTheme = customThemeToggle.isOn;
    currentSelectionChanged();
    if (GameManager::instance)
        GameManager::instance->refreshAllMaterials();
    if (ColorManager::instance)
        ColorManager::instance->arrangeBackgroundForLevel();
    showSettingsCanvas();
    if (isUsingCustomTheme)
        dropDownMaterial.setValue(0);
}

void SettingsManager::customBgToggled() {
    isUsingCustomBg = customBgToggle.isOn;
    if (isUsingCustomBg) {
        // Entry 6, the sky's top, is the first of the two entries a custom background covers.
        dropDownMaterial.setValue(6);
        if (ColorManager::instance && ColorManager::instance->backgroundMaterial)
            colorPicker.setCurrentColor(
                colorOf(*ColorManager::instance->backgroundMaterial, "_GradientTopColor"));
    }
    if (ColorManager::instance)
        ColorManager::instance->arrangeBackgroundForLevel();
    showSettingsCanvas();
}

/*
 * Runs one named command on the tuning panel and answers with an empty string, or with a message
 * when the name or argument is refused. run offers the name to runWithArgument, then to
 * setControl, and last looks it up in the table of operations without argument. The two helpers
 * return nullopt for a name that is not theirs and a string, empty on success, once they have
 * dealt with it. An empty answer means the command was passed on; the panel may still refuse a
 * level or camera value, which it logs itself.
 */
#include "tuning/TuneCommand.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "engine/Log.h"
#include "tuning/SettingsManager.h"

namespace {

std::string quoted(std::string_view s) {
    return eng::Log::quoted(s);
}

// Matches exact lower-case spellings only, so "On" or "yes" gives nothing and the caller reports
// it.
std::optional<bool> readSwitch(std::string_view s) {
    if (s == "on" || s == "true" || s == "1")
        return true;
    if (s == "off" || s == "false" || s == "0")
        return false;
    return std::nullopt;
}

// Stricter than the panel's own field reader about blanks and a leading plus, which are refused
// here, but the default format does take an exponent: "1e-1" reads as 0.1. Infinity and NaN parse
// and are then refused.
std::optional<float> readFloat(std::string_view s) {
    float v = 0.0f;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> readInt(std::string_view s) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used: "4x" and "2.5" stop early, and a number beyond int sets ec.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<eng::Color> readColor(std::string_view s) {
    // 7 and 9 characters are the # with three or four digit pairs; with 8 the last pair would be
    // cut in half.
    if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9))
        return std::nullopt;
    // Alpha starts at 1 and stays so for the short form, whose loop ends before the fourth pair.
    eng::Color c{0.0f, 0.0f, 0.0f, 1.0f};
    // Pair k begins at character 1 + 2k. "#FF8000" gives 255, 128 and 0, stored as 1.0, about
    // 0.502 and 0; k = 3 would need 7 < 7, so the loop stops.
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        unsigned v = 0;
        const char* from = s.data() + 1 + k * 2;
        const auto [ptr, ec] = std::from_chars(from, from + 2, v, 16);
        // A pair such as "FG" parses its first digit without an error, so only the ptr test
        // reveals the bad second one.
        if (ec != std::errc() || ptr != from + 2)
            return std::nullopt;
        c[static_cast<int>(k)] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

using Operation = void (SettingsManager::*)();

// Built once, on the first call. The keys are views of string literals, which last as long as the
// program; a key made from a temporary string would dangle. tabClicked, loadCustomLevel and
// colorChangedForCurrentSelection are not in the table because runWithArgument handles them.
const std::map<std::string_view, Operation>& operations() {
    static const std::map<std::string_view, Operation> table = {
        {"showSettingsCanvas", &SettingsManager::showSettingsCanvas},
        {"closeSettingsCanvas", &SettingsManager::closeSettingsCanvas},
        {"arrangeTabs", &SettingsManager::arrangeTabs},
        {"startIncreaseCameraYPos", &SettingsManager::startIncreaseCameraYPos},
        {"stopIncreaseCameraYPos", &SettingsManager::stopIncreaseCameraYPos},
        {"startDecreaseCameraYPos", &SettingsManager::startDecreaseCameraYPos},
        {"stopDecreaseCameraYPos", &SettingsManager::stopDecreaseCameraYPos},
        {"startIncreaseCameraZPos", &SettingsManager::startIncreaseCameraZPos},
        {"stopIncreaseCameraZPos", &SettingsManager::stopIncreaseCameraZPos},
        {"startDecreaseCameraZPos", &SettingsManager::startDecreaseCameraZPos},
        {"stopDecreaseCameraZPos", &SettingsManager::stopDecreaseCameraZPos},
        {"startIncreaseCameraDirection", &SettingsManager::startIncreaseCameraDirection},
        {"stopIncreaseCameraDirection", &SettingsManager::stopIncreaseCameraDirection},
        {"startDecreaseCameraDirection", &SettingsManager::startDecreaseCameraDirection},
        {"stopDecreaseCameraDirection", &SettingsManager::stopDecreaseCameraDirection},
        {"cameraValueChangedFromInputField", &SettingsManager::cameraValueChangedFromInputField},
        {"useCustomCameraToggled", &SettingsManager::useCustomCameraToggled},
        {"levelSelectionIndexChanged", &SettingsManager::levelSelectionIndexChanged},
        {"toggleStateChangedInGeneralSettings",
         &SettingsManager::toggleStateChangedInGeneralSettings},
        {"sliderPlayerPositionChanged", &SettingsManager::sliderPlayerPositionChanged},
        {"sliderCyclinderThicknessChanged", &SettingsManager::sliderCyclinderThicknessChanged},
        {"currentSelectionChanged", &SettingsManager::currentSelectionChanged},
        {"customThemeToggled", &SettingsManager::customThemeToggled},
        {"customBgToggled", &SettingsManager::customBgToggled},
        {"endlessLevelStateChanged", &SettingsManager::endlessLevelStateChanged},
        {"getMoneyClicked", &SettingsManager::getMoneyClicked},
        {"resetMoneyClicked", &SettingsManager::resetMoneyClicked},
        {"toggleStateChangedInGeneral2Settings",
         &SettingsManager::toggleStateChangedInGeneral2Settings},
    };
    return table;
}

// The table holds pointers into the panel passed in, so it is rebuilt on each call and must not
// become static like the one in operations. A result is valid only as long as that panel.
tuning::Toggle* toggleNamed(SettingsManager& p, std::string_view name) {
    const std::pair<std::string_view, tuning::Toggle*> toggles[] = {
        {"useCustomCameraToggle", &p.useCustomCameraToggle},
        {"customThemeToggle", &p.customThemeToggle},
        {"customBgToggle", &p.customBgToggle},
        {"endlessLevelToggle", &p.endlessLevelToggle},
        {"toggleForDisplayObstacles", &p.toggleForDisplayObstacles},
        {"toggleForDisplayHalka", &p.toggleForDisplayHalka},
        {"toggleForDisplayWholeCyclinder", &p.toggleForDisplayWholeCyclinder},
        {"toggleForDisplayRoad", &p.toggleForDisplayRoad},
        {"toggleForDisplayChar", &p.toggleForDisplayChar},
        {"toggleForDisplayUI", &p.toggleForDisplayUI},
        {"toggleForBoost", &p.toggleForBoost},
    };
    for (const auto& [n, t] : toggles)
        if (n == name)
            return t;
    return nullptr;
}

// Setting customLevelInputField by name only fills in its text; loadCustomLevel is the command
// that acts on it.
tuning::InputField* fieldNamed(SettingsManager& p, std::string_view name) {
    if (name == "cameraYPositionInputField")
        return &p.cameraYPositionInputField;
    if (name == "cameraZPositionInputField")
        return &p.cameraZPositionInputField;
    if (name == "cameraDirectionInputField")
        return &p.cameraDirectionInputField;
    if (name == "customLevelInputField")
        return &p.customLevelInputField;
    return nullptr;
}

tuning::Slider* sliderNamed(SettingsManager& p, std::string_view name) {
    if (name == "sliderCyclinderThickness")
        return &p.sliderCyclinderThickness;
    if (name == "sliderPlayerYPos")
        return &p.sliderPlayerYPos;
    return nullptr;
}

tuning::Dropdown* dropdownNamed(SettingsManager& p, std::string_view name) {
    if (name == "dropDownMaterial")
        return &p.dropDownMaterial;
    if (name == "dropdownForLevelType")
        return &p.dropdownForLevelType;
    return nullptr;
}

// Operations whose control gets the argument first.
std::optional<std::string> runWithArgument(SettingsManager& p, std::string_view name,
                                           std::string_view args) {
    if (name == "tabClicked") {
        const std::optional<int> tab = readInt(args);
        if (!tab)
            return "tabClicked needs a tab index (0, 4, 5 or 6), got " + quoted(args);
        p.tabClicked(*tab);
        return std::string();
    }
    if (name == "loadCustomLevel") {
        // Without an argument the text already in the field is used, so the level can be set by
        // one command and loaded by a later one.
        if (!args.empty())
            p.customLevelInputField.text = std::string(args);
        p.loadCustomLevel();
        return std::string();
    }
    if (name == "colorChangedForCurrentSelection") {
        if (!args.empty()) {
            const std::optional<eng::Color> c = readColor(args);
            if (!c)
                return "colorChangedForCurrentSelection needs a colour #RRGGBB or #RRGGBBAA, got " +
                       quoted(args);
            // Assigns the member directly because the handler is called explicitly below; with no
            // argument the handler reuses the picker's present colour.
            p.colorPicker.CurrentColor = *c;
        }
        p.colorChangedForCurrentSelection();
        return std::string();
    }
    // The name is none of these, so run goes on to setControl.
    return std::nullopt;
}

// Finds the control by name, kind by kind; no name belongs to two kinds, so the order does not
// affect the result. Arguments for switches, sliders, lists and colours are parsed before the
// setter runs, so a bad one leaves the control as it was.
std::optional<std::string> setControl(SettingsManager& p, std::string_view name,
                                      std::string_view args) {
    if (tuning::Toggle* t = toggleNamed(p, name)) {
        const std::optional<bool> on = readSwitch(args);
        if (!on)
            return std::string(name) + " needs on or off, got " + quoted(args);
        t->setIsOn(*on);
        return std::string();
    }
    if (tuning::Slider* s = sliderNamed(p, name)) {
        const std::optional<float> v = readFloat(args);
        if (!v)
            return std::string(name) + " needs a number, got " + quoted(args);
        s->setValue(*v);
        return std::string();
    }
    if (tuning::Dropdown* d = dropdownNamed(p, name)) {
        const std::optional<int> v = readInt(args);
        // The range comes from the list's present options: with the eight colour entries 0 to 7
        // pass and 8 is refused. The test of v comes first because the comparisons read its value.
        if (!v || *v < 0 || *v >= static_cast<int>(d->options.size())) {
            return std::string(name) + " needs an entry from 0 to " +
                   std::to_string(d->options.size() - 1) + ", got " + quoted(args);
        }
        d->setValue(*v);
        return std::string();
    }
    if (tuning::InputField* f = fieldNamed(p, name)) {
        // The text is not checked here; the panel's handlers parse it and log what is not a
        // number.
        f->submit(std::string(args));
        return std::string();
    }
    if (name == "colorPicker") {
        const std::optional<eng::Color> c = readColor(args);
        if (!c)
            return "colorPicker needs a colour #RRGGBB or #RRGGBBAA, got " + quoted(args);
        p.colorPicker.setCurrentColor(*c);
        return std::string();
    }
    return std::nullopt;
}

}  // namespace

std::string TuneCommand::run(SettingsManager& panel, std::string_view name, std::string_view args) {
    // Tests whether there is an answer, not whether it has text: success is an empty string, and
    // testing for text would send a finished command on to be reported as unknown.
    if (std::optional<std::string> r = runWithArgument(panel, name, args))
        return *r;
    if (std::optional<std::string> r = setControl(panel, name, args))
        return *r;
    const auto& table = operations();
    const auto it = table.find(name);
    if (it == table.end())
        return "unknown operation " + quoted(name);
    // Checked before the call, so a stray argument runs nothing: getMoneyClicked with "5" adds no
    // coins.
    if (!args.empty())
        return std::string(name) + " takes no argument, got " + quoted(args);
    (panel.*(it->second))();
    return std::string();
}

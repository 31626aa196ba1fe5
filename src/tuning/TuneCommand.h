#pragma once

#include <string>
#include <string_view>

class SettingsManager;

// The tuning panel driven by name, as `tune` script lines do in headless runs:
//   - an operation of the panel: `getMoneyClicked`, `startIncreaseCameraZPos`, ...; three take
//     an argument that goes into their control first: `tabClicked INDEX`,
//     `loadCustomLevel TEXT` (the custom level field) and
//     `colorChangedForCurrentSelection #RRGGBB[AA]` (the picker's colour);
//   - a control by its field name and a value, changed as a finger would change it, so its
//     action runs: a toggle `on|off`, a slider or a drop-down a number (an entry index for a
//     drop-down), an input field the text to confirm, `colorPicker #RRGGBB[AA]`;
//   - `closeSettingsCanvas`, the canvas's own close control.
class TuneCommand {
  public:
    // Runs one command; returns what is wrong (an unknown name or a bad argument), empty when
    // it ran. A refused value (a custom level that is not a number) is the panel's to log.
    static std::string run(SettingsManager& panel, std::string_view name, std::string_view args);
};

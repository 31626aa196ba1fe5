#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

// The tuning panel's controls as plain models. The panel's logic reads and writes them; a
// view (Dear ImGui in a window, script lines headless) shows them and changes them through
// the setters, which run the control's action only when the value really changes, as a
// finger on the control would.
namespace tuning {

struct Toggle {
    bool isOn = false;
    std::function<void()> onValueChanged;

    void setIsOn(bool on) {
        if (on == isOn)
            return;
        isOn = on;
        if (onValueChanged)
            onValueChanged();
    }
};

// A value in [minValue, maxValue].
struct Slider {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    std::function<void()> onValueChanged;

    void setValue(float v) {
        v = std::clamp(v, minValue, maxValue);
        if (v == value)
            return;
        value = v;
        if (onValueChanged)
            onValueChanged();
    }
};

// Text the developer types; `onEndEdit` runs when an edit is confirmed (submit()).
struct InputField {
    std::string text;
    std::function<void()> onEndEdit;

    void submit(std::string typed) {
        text = std::move(typed);
        if (onEndEdit)
            onEndEdit();
    }
};

// One entry of `options`, by index; `shown` hides the whole list.
struct Dropdown {
    std::vector<std::string> options;
    int value = 0;
    bool shown = true;
    std::function<void()> onValueChanged;

    void setValue(int v) {
        if (options.empty())
            return;
        v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
        if (v == value)
            return;
        value = v;
        if (onValueChanged)
            onValueChanged();
    }
};

// Edits one colour (hue, saturation, value and alpha in the view).
struct ColorPicker {
    eng::Color CurrentColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::function<void()> onValueChanged;

    void setCurrentColor(const eng::Color& c) {
        if (c == CurrentColor)
            return;
        CurrentColor = c;
        if (onValueChanged)
            onValueChanged();
    }
};

// A tab's button: its caption and its tint.
struct TabButton {
    std::string label;
    eng::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace tuning

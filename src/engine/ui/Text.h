#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Fadable.h"
#include "engine/Math.h"

namespace eng {

// A UI caption in UTF-8.
class Text : public Component, public Fadable {
  public:
    enum class Align { Left, Center, Right };

    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 64.0f;  // reference pixels
    Align align = Align::Center;
    // A rim drawn around every glyph, so the caption reads on whatever lies behind it. Width
    // in reference pixels; 0 draws none. Light captions get a dark rim by default, dark ones
    // (on light cards) none.
    Color outlineColor{0.06f, 0.07f, 0.16f, 0.9f};
    float outlineWidth = -1.0f;  // < 0: chosen from the colour (see effectiveOutlineWidth)

    // The rim's width in reference pixels: `outlineWidth` when set, else 8% of the font size for
    // a light caption and none for a dark one.
    float effectiveOutlineWidth() const {
        if (outlineWidth >= 0.0f)
            return outlineWidth;
        const float luma = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
        return luma > 0.45f ? fontSize * 0.08f : 0.0f;
    }

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

}  // namespace eng

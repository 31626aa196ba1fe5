#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Fadable.h"
#include "engine/Math.h"

namespace eng {

// A UI picture: a sprite by name (empty: plain colour), a tint, and a fill amount.
class Image : public Component, public Fadable {
  public:
    enum class FillMethod { None, Horizontal, Radial };

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;  // reference pixels
    bool raycastTarget = true;  // catches the pointer above what lies below

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

}  // namespace eng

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

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

}  // namespace eng

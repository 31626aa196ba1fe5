#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace eng {
class MeshRenderer;
}

// Paints its object's gradient material black to yellow, on the object's own copy of the
// material so that other objects sharing it keep their colours.
class SetGradientColors : public eng::Component {
  public:
    struct Color32 {
        std::uint8_t r, g, b, a;
    };

    eng::MeshRenderer* render = nullptr;

    void SetColors(Color32 color1, Color32 color2);

  protected:
    void start() override;

  private:
    bool ownsMaterial_ = false;
};

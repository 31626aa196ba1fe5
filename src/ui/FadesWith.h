#pragma once

#include "engine/Component.h"
#include "engine/Fadable.h"

namespace eng {
class Text;
}

// Keeps its object's caption as opaque as the picture it sits on, so the two fade together
// (the loading screen's title fades out with its background).
class FadesWith : public eng::Component {
  public:
    const eng::Fadable* source = nullptr;

  protected:
    void start() override;
    void update() override;

  private:
    eng::Text* text_ = nullptr;
    float ownAlpha_ = 1.0f;
    float sourceAlpha_ = 1.0f;
};

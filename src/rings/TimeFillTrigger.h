#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class MeshRenderer;
}

// On an inner part: the Backspace key puts the part back as it first was, on a fresh copy of
// its material with the fill emptied.
class TimeFillTrigger : public eng::Component {
  public:
    eng::Vec3 startPos{0.0f};
    eng::Vec3 startScale{1.0f};
    bool transformPropertiesCopied = false;
    eng::MeshRenderer* objectRenderer = nullptr;
    bool isFillActive = false;
    float currentFillAmount = 0.0f;

    void resetPart();

  protected:
    void update() override;
};

#pragma once

#include "engine/Component.h"

// placeholder: built with fill effects
// The freeze fill of one obstacle slot.
class TimeFillForOuterObstacles : public eng::Component {
  public:
    // placeholder: built with fill effects
    void StartFill(float time);
    // placeholder: built with fill effects
    void startDeFill(float time);
};

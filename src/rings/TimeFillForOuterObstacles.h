#pragma once

#include "engine/Component.h"

// placeholder: built with fill effects
// The fill effect of one obstacle slot; only what stage assembly calls exists here.
class TimeFillForOuterObstacles : public eng::Component {
  public:
    void Reset();
};

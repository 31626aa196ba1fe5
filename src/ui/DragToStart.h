#pragma once

#include "engine/Component.h"

// The start area: the first touch on it while the game is ready starts play.
class DragToStart : public eng::Component {
  public:
    // Pointer went down on the area; where does not matter.
    void onPointerDown();

  protected:
    void awake() override;
};

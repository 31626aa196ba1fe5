#pragma once

#include "engine/Component.h"

// A ball in flight. Its flight and contact with the stage come with the play loop.
class Ball : public eng::Component {
  public:
    void MyUpdate();
};

#pragma once

#include "engine/Component.h"

class PBall;

// placeholder: built with the bouncing balls
class PBallPool : public eng::Component {
  public:
    static inline PBallPool* instance = nullptr;
    PBall* getABall() { return nullptr; }
    void deActiveAllBalls() {}
};

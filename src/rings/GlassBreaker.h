#pragma once

#include "engine/Component.h"

class Blocks;
class Ball;

// placeholder: built with glass breaking
class GlassBreaker : public eng::Component {
  public:
    void startBreaking(Blocks* /*blocks*/, Ball* /*ball*/) {}
    void reset() {}
};

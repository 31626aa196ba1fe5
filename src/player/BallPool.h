#pragma once

#include <vector>

#include "engine/Component.h"

class Ball;

// Pool of the balls the character fires. Filling and hand-out come with the play loop.
class BallPool : public eng::Component {
  public:
    static inline BallPool* instance = nullptr;

    std::vector<Ball*> activeBallList;

    void deActiveAllBalls();

  protected:
    void awake() override;
    void onDestroy() override;
};

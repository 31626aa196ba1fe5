#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

class Ball;

// Pool of the balls the character fires. Filling and hand-out come with the play loop.
class BallPool : public eng::Component {
  public:
    static inline BallPool* instance = nullptr;

    std::vector<Ball*> activeBallList;
    // placeholder: built with Balls and ball pool
    eng::Template ballPrefab;
    std::vector<eng::Template> ballPrefabs;

    void deActiveAllBalls();
    // placeholder: built with Balls and ball pool
    void ChangeSelectedSkin(int index);

  protected:
    void awake() override;
    void onDestroy() override;
};

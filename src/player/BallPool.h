#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

class Ball;

// Owns every ball the character fires: an idle list and an in-flight list, pre-made from the
// template of the selected character's projectile kind and recycled, so steady shooting makes
// no objects.
class BallPool : public eng::Component {
  public:
    static inline BallPool* instance = nullptr;
    static inline const eng::Vec3 kParkedPosition{9999.0f, 9999.0f, 0.0f};
    // Most balls one call of deActiveAllBalls gives back.
    static constexpr int kMaxReturnsPerCall = 99;

    int MAX_NUMBER_OF_BALL = 30;
    eng::Template ballPrefab;
    std::vector<Ball*> inactiveBallList;
    std::vector<Ball*> activeBallList;
    std::vector<eng::Template> ballPrefabs;

    Ball* getABall();
    void aBallDestroyed(Ball* b);
    void deActiveAllBalls();
    // Throws std::out_of_range for an index outside ballPrefabs and leaves the pool as it is.
    void ChangeSelectedSkin(int index);
    void RemoveOldBalls();
    void SetupPool();

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    Ball* makeBall();
};

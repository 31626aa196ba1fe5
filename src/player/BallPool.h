#pragma once

#include "player/ProjectilePool.h"

class Ball;

// Owns every ball the character fires: pre-made from the template of the selected
// character's projectile kind and recycled, so steady shooting makes no objects.
class BallPool : public ProjectilePool<Ball> {
  public:
    static inline BallPool* instance = nullptr;

    BallPool() : ProjectilePool<Ball>(30, "BallPool") {}

  protected:
    void awake() override;
    void onDestroy() override;
    void onMade(Ball* b) override;
};

extern template class ProjectilePool<Ball>;

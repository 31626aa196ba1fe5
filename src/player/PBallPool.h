#pragma once

#include "player/ProjectilePool.h"

class PBall;

// Owns the bouncing echo balls: pre-made from the template of the selected character's
// projectile kind, handed out active and taken back when they vanish.
class PBallPool : public ProjectilePool<PBall> {
  public:
    static inline PBallPool* instance = nullptr;

    PBallPool() : ProjectilePool<PBall>(36, "PBallPool") {}

  protected:
    void awake() override;
    void onDestroy() override;
    void onTaken(PBall* b) override;
};

extern template class ProjectilePool<PBall>;

#pragma once

#include "player/IPerfectMode.h"

class PerfectManager;

// The character fires an automatic burst; the player's own shooting waits for it.
class FastShootingPerfectMode : public IPerfectMode {
  public:
    explicit FastShootingPerfectMode(PerfectManager& manager) : manager_(manager) {}

    float fastShootingTime = 1.0f;

    void doPerfect() override;
    void stopPerfect() override;
    bool canPlayerShoot() override { return false; }
    bool canPlayerBeKilled() override { return false; }
    void afterStopPerfect() override {}

  private:
    PerfectManager& manager_;
};

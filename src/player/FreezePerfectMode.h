#pragma once

#include "engine/Tween.h"
#include "player/IPerfectMode.h"

class PerfectManager;

// Stops the obstacle ring and freezes its obstacles over; the player may keep shooting.
class FreezePerfectMode : public IPerfectMode {
  public:
    explicit FreezePerfectMode(PerfectManager& manager) : manager_(manager) {}

    float fillUpTime = 0.3f;
    float deFillTime = 1.0f;

    void doPerfect() override;
    void stopPerfect() override;
    bool canPlayerShoot() override { return true; }
    bool canPlayerBeKilled() override { return false; }
    void afterStopPerfect() override;

    // Drops a freeze still on its way to the stage (the level it was meant for is gone).
    void cancelFlight();

  private:
    void frozenParticleArrived();

    PerfectManager& manager_;
    eng::Tween flight_;
};

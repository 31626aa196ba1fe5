#pragma once

// Which perfect mode the scene uses.
enum class PerfectType : int {
    FREEZE = 0,
    FASTSHOOT = 1,
};

// One perfect-mode behaviour. The manager starts it, asks it what the player may do while it
// runs, and lets it undo its changes once the manager has left the mode.
class IPerfectMode {
  public:
    virtual ~IPerfectMode() = default;

    virtual void doPerfect() = 0;
    virtual void stopPerfect() = 0;
    virtual bool canPlayerShoot() = 0;
    virtual bool canPlayerBeKilled() = 0;
    virtual void afterStopPerfect() = 0;
};

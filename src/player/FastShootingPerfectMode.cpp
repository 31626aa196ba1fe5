#include "player/FastShootingPerfectMode.h"

#include "player/PerfectManager.h"
#include "player/Player.h"

namespace {

// The last automatic ball needs a moment to reach the stage before obstacles count again.
constexpr float kStopAfterBurst = 0.3f;

}  // namespace

void FastShootingPerfectMode::doPerfect() {
    if (Player::instance)
        Player::instance->doAutomaticalShooting(fastShootingTime);
    manager_.perfectModeStopThread(fastShootingTime + kStopAfterBurst);
}

void FastShootingPerfectMode::stopPerfect() {
    manager_.perfectFinished();
}

#include "player/PBallPool.h"

// placeholder: built with Bouncing-ball pool

void PBallPool::awake() {
    instance = this;
}

void PBallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PBallPool::ChangeSelectedSkin(int index) {
    ballPrefab = ballPrefabs.at(static_cast<std::size_t>(index));
}

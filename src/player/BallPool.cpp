#include "player/BallPool.h"

void BallPool::awake() {
    instance = this;
    activeBallList.reserve(64);
}

void BallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void BallPool::deActiveAllBalls() {
    activeBallList.clear();
}

// placeholder: built with Balls and ball pool (rebuilding the pool comes with it)
void BallPool::ChangeSelectedSkin(int index) {
    ballPrefab = ballPrefabs.at(static_cast<std::size_t>(index));
}

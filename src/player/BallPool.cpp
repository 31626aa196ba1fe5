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

/*
 * Publishes the pool through a static pointer and makes each newly built ball start as NORMAL.
 */
#include "player/BallPool.h"

#include "player/Ball.h"
#include "player/ProjectilePoolImpl.h"

template class ProjectilePool<Ball>;

void BallPool::awake() {
    instance = this;
}

void BallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void BallPool::onMade(Ball* b) {
    b->setNormal();
}

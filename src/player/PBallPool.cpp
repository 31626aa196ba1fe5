/*
 * Publishes the pool through a static pointer and activates each ball as it is handed out.
 */
#include "player/PBallPool.h"

#include "player/PBall.h"
#include "player/ProjectilePoolImpl.h"

template class ProjectilePool<PBall>;

void PBallPool::awake() {
    instance = this;
}

void PBallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PBallPool::onTaken(PBall* b) {
    b->gameObject()->setActive(true);
}

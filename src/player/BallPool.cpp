#include "player/BallPool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "player/Ball.h"

void BallPool::awake() {
    instance = this;
    inactiveBallList.reserve(64);
    activeBallList.reserve(64);
}

void BallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

Ball* BallPool::makeBall() {
    eng::GameObject* go = scene().instantiate(ballPrefab);
    if (!go)
        return nullptr;
    Ball* b = go->getComponent<Ball>();
    if (!b)
        b = go->addComponent<Ball>();
    go->setPosition(kParkedPosition);
    go->setActive(false);
    b->setNormal();
    return b;
}

Ball* BallPool::getABall() {
    Ball* b = nullptr;
    if (inactiveBallList.empty()) {
        b = makeBall();
        if (!b) {
            eng::Log::error("BallPool: no ball template");
            return nullptr;
        }
    } else {
        b = inactiveBallList.front();
        inactiveBallList.erase(inactiveBallList.begin());
    }
    activeBallList.push_back(b);
    return b;
}

void BallPool::aBallDestroyed(Ball* b) {
    const auto it = std::find(activeBallList.begin(), activeBallList.end(), b);
    if (it == activeBallList.end())
        return;
    b->gameObject()->setActive(false);
    activeBallList.erase(it);
    inactiveBallList.push_back(b);
}

void BallPool::deActiveAllBalls() {
    for (int i = 0; i < kMaxReturnsPerCall && !activeBallList.empty(); ++i)
        aBallDestroyed(activeBallList.front());
}

void BallPool::ChangeSelectedSkin(int index) {
    if (index < 0 || index >= static_cast<int>(ballPrefabs.size()))
        throw std::out_of_range("BallPool::ChangeSelectedSkin: no ball template " +
                                std::to_string(index));
    ballPrefab = ballPrefabs[static_cast<std::size_t>(index)];
    RemoveOldBalls();
    SetupPool();
}

void BallPool::RemoveOldBalls() {
    for (Ball* b : inactiveBallList)
        scene().destroy(b->gameObject());
    for (Ball* b : activeBallList)
        scene().destroy(b->gameObject());
    inactiveBallList.clear();
    activeBallList.clear();
}

void BallPool::SetupPool() {
    for (int i = 0; i < MAX_NUMBER_OF_BALL; ++i) {
        Ball* b = makeBall();
        if (!b)
            return;
        inactiveBallList.push_back(b);
    }
}

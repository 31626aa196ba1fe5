#include "player/PBallPool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "player/PBall.h"

void PBallPool::awake() {
    instance = this;
    inactiveBallList.reserve(64);
    activeBallList.reserve(64);
}

void PBallPool::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

PBall* PBallPool::makeBall() {
    eng::GameObject* go = scene().instantiate(ballPrefab);
    if (!go)
        return nullptr;
    PBall* b = go->getComponent<PBall>();
    if (!b)
        b = go->addComponent<PBall>();
    go->setPosition(kParkedPosition);
    go->setActive(false);
    return b;
}

PBall* PBallPool::getABall() {
    PBall* b = nullptr;
    if (inactiveBallList.empty()) {
        b = makeBall();
        if (!b) {
            eng::Log::error("PBallPool: no ball template");
            return nullptr;
        }
    } else {
        b = inactiveBallList.front();
        inactiveBallList.erase(inactiveBallList.begin());
    }
    activeBallList.push_back(b);
    b->gameObject()->setActive(true);
    return b;
}

void PBallPool::aBallDestroyed(PBall* b) {
    const auto it = std::find(activeBallList.begin(), activeBallList.end(), b);
    if (it == activeBallList.end())
        return;
    b->gameObject()->setActive(false);
    activeBallList.erase(it);
    inactiveBallList.push_back(b);
}

void PBallPool::deActiveAllBalls() {
    for (int i = 0; i < kMaxReturnsPerCall && !activeBallList.empty(); ++i)
        aBallDestroyed(activeBallList.front());
}

void PBallPool::ChangeSelectedSkin(int index) {
    if (index < 0 || index >= static_cast<int>(ballPrefabs.size()))
        throw std::out_of_range("PBallPool::ChangeSelectedSkin: no ball template " +
                                std::to_string(index));
    ballPrefab = ballPrefabs[static_cast<std::size_t>(index)];
    RemoveOldBalls();
    SetupPool();
}

void PBallPool::RemoveOldBalls() {
    for (PBall* b : inactiveBallList)
        scene().destroy(b->gameObject());
    for (PBall* b : activeBallList)
        scene().destroy(b->gameObject());
    inactiveBallList.clear();
    activeBallList.clear();
}

void PBallPool::SetupPool() {
    for (int i = 0; i < MAX_NUMBER_OF_BALL; ++i) {
        PBall* b = makeBall();
        if (!b)
            return;
        inactiveBallList.push_back(b);
    }
}

/*
 * Keeps balls for reuse in two lists: makeBall builds a switched-off ball from the current
 * template, getABall moves one from the inactive list to the active one, and aBallDestroyed moves
 * it back. The pool grows by one when a ball is asked for while none is idle. Changing the skin
 * destroys the balls in both lists and fills the pool anew from the chosen template.
 */
#pragma once

// The pools' shared operations; included only where a pool's kind is instantiated.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "player/ProjectilePool.h"

template <class BallT>
BallT* ProjectilePool<BallT>::getABall() {
    BallT* b = nullptr;
    if (inactiveBallList.empty()) {
        b = makeBall();
        if (!b) {
            eng::Log::error(std::string(poolName_) + ": no ball template");
            return nullptr;
        }
    } else {
        b = inactiveBallList.front();
        inactiveBallList.erase(inactiveBallList.begin());
    }
    activeBallList.push_back(b);
    onTaken(b);
    return b;
}

template <class BallT>
void ProjectilePool<BallT>::aBallDestroyed(BallT* b) {
    const auto it = std::find(activeBallList.begin(), activeBallList.end(), b);
    // A ball that is not active is ignored, so a second return cannot list it twice.
    if (it == activeBallList.end())
        return;
    b->gameObject()->setActive(false);
    activeBallList.erase(it);
    inactiveBallList.push_back(b);
}

template <class BallT>
void ProjectilePool<BallT>::deActiveAllBalls() {
    // Each return removes the front ball, so the loop advances; balls beyond kMaxReturnsPerCall
    // stay active.
    for (int i = 0; i < kMaxReturnsPerCall && !activeBallList.empty(); ++i)
        aBallDestroyed(activeBallList.front());
}

template <class BallT>
void ProjectilePool<BallT>::ChangeSelectedSkin(int index) {
    // Checked before anything changes, so a throw leaves the template and both lists as they were.
    if (index < 0 || index >= static_cast<int>(ballPrefabs.size())) {
        throw std::out_of_range(std::string(poolName_) + "::ChangeSelectedSkin: no ball template " +
                                std::to_string(index));
    }
    ballPrefab = ballPrefabs[static_cast<std::size_t>(index)];
    RemoveOldBalls();
    SetupPool();
}

template <class BallT>
void ProjectilePool<BallT>::RemoveOldBalls() {
    for (BallT* b : inactiveBallList)
        scene().destroy(b->gameObject());
    for (BallT* b : activeBallList)
        scene().destroy(b->gameObject());
    inactiveBallList.clear();
    activeBallList.clear();
}

template <class BallT>
void ProjectilePool<BallT>::SetupPool() {
    for (int i = 0; i < MAX_NUMBER_OF_BALL; ++i) {
        BallT* b = makeBall();
        if (!b)
            return;
        inactiveBallList.push_back(b);
    }
}

template <class BallT>
BallT* ProjectilePool<BallT>::makeBall() {
    eng::GameObject* go = scene().instantiate(ballPrefab);
    if (!go)
        return nullptr;
    BallT* b = go->template getComponent<BallT>();
    if (!b)
        b = go->template addComponent<BallT>();
    go->setPosition(kParkedPosition);
    go->setActive(false);
    onMade(b);
    return b;
}

#include "host/AdManager.h"

// placeholder: built with rewarded video and event tracking

void AdManager::awake() {
    if (!instance)
        instance = this;
}

void AdManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

bool AdManager::isRewardedReady() const {
    return false;
}

void AdManager::showRewarded(std::function<void()> /*rewardAction*/,
                             bool /*showRewardedForBonus*/) {}

#include "shop/MarketManager.h"

#include "engine/Store.h"

// placeholder: built with coins and unlocks
void MarketManager::awake() {
    instance = this;
}

void MarketManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void MarketManager::earnCoin(int amount) {
    eng::Store& store = eng::Store::shared();
    store.setInt("userCoinCount", store.getInt("userCoinCount", 10) + amount);
}

#pragma once

#include "engine/Component.h"

// placeholder: built with coins and unlocks
// Only what the bonus ring calls exists here.
class MarketManager : public eng::Component {
  public:
    static inline MarketManager* instance = nullptr;

    // placeholder: built with coins and unlocks
    void earnCoin(int amount);

  protected:
    void awake() override;
    void onDestroy() override;
};

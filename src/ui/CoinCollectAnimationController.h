#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// placeholder: built with reward effects
// Only what the bonus ring calls exists here.
class CoinCollectAnimationController : public eng::Component {
  public:
    static inline CoinCollectAnimationController* instance = nullptr;

    // placeholder: built with reward effects
    void PlayCoinCollectAnim(eng::GameObject* coinObject);

  protected:
    void awake() override;
    void onDestroy() override;
};

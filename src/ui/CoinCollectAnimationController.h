#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"

// Sends a burst of coin pictures flying to the coin counter for every gold struck.
class CoinCollectAnimationController : public eng::Component {
  public:
    static inline CoinCollectAnimationController* instance = nullptr;
    static constexpr int kCoinsPerBurst = 5;
    static constexpr float kStartScale = 0.82f;
    static constexpr float kEndScale = 0.65f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kScaleSeconds = 0.75f;

    eng::GameObject* CanvasRect = nullptr;
    std::vector<eng::GameObject*> coins;
    eng::GameObject* targetPos = nullptr;
    float timeBetweenAnims = 0.05f;
    eng::GameObject* startingTransform = nullptr;

    void PlayCoinCollectAnim(eng::GameObject* coinObject);
    int nextCoinIndex() const { return coinListIndex; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    eng::Sequence StartEffect();
    void launch(eng::GameObject* coin);

    int coinListIndex = 0;
};

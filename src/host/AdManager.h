#pragma once

#include <functional>

#include "engine/Component.h"

// placeholder: built with rewarded video and event tracking
// The game's rewarded-video manager. No video is ever ready until the advertising SDK is wired.
class AdManager : public eng::Component {
  public:
    static inline AdManager* instance = nullptr;

    bool isRewardedReady() const;
    void showRewarded(std::function<void()> rewardAction, bool showRewardedForBonus);

  protected:
    void awake() override;
    void onDestroy() override;
};

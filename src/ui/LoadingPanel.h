#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// The loading screen: captions and a walk of circles for 2.5 s, then it starts the game,
// fades out and removes itself. While `holdWhile` says so at the end of the 2.5 s, the screen
// stays up (the game's pictures still on their way).
class LoadingPanel : public eng::Component {
  public:
    static constexpr float kCircleStepSeconds = 0.41666666f;
    static constexpr float kCircleSettleSeconds = 0.35f;
    static constexpr float kFadeSeconds = 0.3f;

    eng::Image* bgColor = nullptr;
    eng::Text* loadingText = nullptr;
    eng::GameObject* loadingBlock = nullptr;
    eng::GameObject* loadingPanelAnimationAllContainer = nullptr;
    std::vector<eng::Image*> circleList;
    int circleIndex = 0;
    std::function<bool()> holdWhile;

    bool loadingFinished() const { return isLoadingFinished; }

  protected:
    void start() override;

  private:
    eng::Sequence loadingSequence();
    eng::Sequence circleAnimation();
    void circleStep();
    void fadeOut();

    bool isLoadingFinished = false;
};

#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "player/BallType.h"

// A fired ball. No physics: each frame of play it flies straight down the road and, in the
// frame in which it reaches the current stage's plane, hands itself to the shot resolution
// and goes back to its pool.
class Ball : public eng::Component {
  public:
    static constexpr float kSpeed = 15.0f;

    BallType ballType = BallType::NORMAL;
    eng::GameObject* _transform = nullptr;
    eng::Color ballColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds from the start of the frame to the ball's last contact with a stage plane.
    float lastContactTime = 0.0f;

    void setNormal() { ballType = BallType::NORMAL; }
    void setGolden(const eng::MaterialPtr& toBeUsedMaterial, bool isRealGolden);
    BallType GetBallType() const { return ballType; }
    void setBallSkin();
    void MyUpdate();

  protected:
    void awake() override;
};

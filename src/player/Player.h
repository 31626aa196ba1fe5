#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The character. For now it holds the camera rig and its base position; shooting and the
// flights between stages come with the play loop.
class Player : public eng::Component {
  public:
    static inline Player* instance = nullptr;

    eng::GameObject* cameraContainer = nullptr;
    eng::Vec3 basePosition{0.0f, 1.1f, 0.0f};
    bool isMovingOverCyclinder = false;
    // placeholder: built with player controller and shooting
    float TIME_INTERVAL_BETWEEN_TWO_BALLS = 0.1f;

    void resetData();
    void setPositionToBase();
    void MyUpdate();

  protected:
    void awake() override;
    void onDestroy() override;
};

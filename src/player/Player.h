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

    void resetData();
    void setPositionToBase();
    void MyUpdate();
    // placeholder: built with the player controller
    void moveForward() {}
    void moveVeryForward() {}
    void playIdleAnim() {}
    void secondChanceUsed() {}
    // placeholder: built with player controller and shooting
    void doAutomaticalShooting(float time);

  protected:
    void awake() override;
    void onDestroy() override;
};

#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"

namespace eng {
class ParticleSystem;
}
class CharacterOption;

// The character on the road. It turns the held pointer into a stream of balls at one per
// 0.1 s whatever the frame rate, gives the recoil and the animations, keeps the camera rig
// level with it, and carries itself to the next stage and off the end of a level.
// Its child objects are the character models, child number = shop id of the character.
class Player : public eng::Component {
  public:
    static inline Player* instance = nullptr;
    static constexpr float kBallSpeed = 15.0f;
    static constexpr float kBallStartAhead = 0.25f;
    static constexpr float kBallBelowCharacter = 0.1f;
    static constexpr float kRecoilDepth = 0.09f;
    static constexpr float kRecoilSeconds = 0.1f;
    static constexpr float kRecoilReturnSeconds = 0.05f;
    // Presses in the top fifth of the screen belong to the panels, not to shooting.
    static constexpr float kShootAreaTop = 0.8f;
    // Slack for single-precision sums of frame times: six frames of 1/60 s make 0.1 s, and
    // so do the last few hundredths of a move.
    static constexpr float kTimeSlack = 1e-5f;
    static constexpr float kArrivalSlack = 1e-4f;

    float _time = 0.0f;
    float TIME_INTERVAL_BETWEEN_TWO_BALLS = 0.1f;
    eng::GameObject* cameraContainer = nullptr;
    float playerLastZ = 0.0f;
    bool isMovingOverCyclinder = false;
    float zTargetPosition = 0.0f;
    float yTargetPosition = 0.0f;
    float yMovingSpeed = 5.0f;
    float zMovingSpeed = 10.0f;
    bool showLevelCompleted = false;
    eng::Vec3 basePositionOfPlayer{0.0f};
    eng::ParticleSystem* particleSystem = nullptr;
    float remainingTimeForShoot = 0.1f;
    float lastPerfectShootTime = 0.0f;
    bool isFirstTimeShoot = true;
    bool isPressing = false;

    void MyUpdate();
    void resetData();
    void setPositionToBase();
    void followCamera();
    float getPlayerExactPos() const;
    void moveForward();
    void moveVeryForward();
    void startFlying();
    void playKonfek();
    void secondChanceUsed();
    void playIdleAnim();
    void playFireAnim();
    void playFlyAnim();
    void doShootingAnimation();
    void doAutomaticalShooting(float time);
    void characterChanged(int charIndex);
    void callForGameOver();

    // The animation component of the selected character's model, or none.
    CharacterOption* selectedCharacter() const;

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    bool canShoot() const;
    bool tuningCanvasShown() const;
    void fireOneBall();
    void moveStep(float dt);
    eng::Sequence automaticalShooting(float time);
};

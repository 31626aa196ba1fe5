#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"
#include "player/IPerfectMode.h"

namespace eng {
class Animator;
class Image;
class ParticleSystem;
}  // namespace eng

// The perfect-mode meter: holding fire fills it, pauses drain it, and a full meter starts the
// mode, during which obstacles cannot end the attempt.
class PerfectManager : public eng::Component {
  public:
    static inline PerfectManager* instance = nullptr;
    static constexpr float PERFECT_TIME = 2.2f;
    // Pauses drain the meter this much faster than shooting fills it.
    static constexpr float kDrainFactor = 1.33f;

    explicit PerfectManager(PerfectType type = PerfectType::FREEZE) : perfectType(type) {}

    eng::GameObject* powerOnGUIShowingTransform = nullptr;
    eng::Image* powerCircle = nullptr;
    eng::Animator* powerBtnAnim = nullptr;
    bool isInPerfecMode = false;
    PerfectType perfectType = PerfectType::FREEZE;
    bool isShooting = false;
    float perfectTimer = 0.0f;
    eng::ParticleSystem* frozenParticleSystem = nullptr;
    std::unique_ptr<IPerfectMode> perfectMode;

    std::unique_ptr<IPerfectMode> getPlayerChoiceForPerfectMode();
    bool canPlayerShoot() const;
    bool canPlayerBeKilled() const;
    void ShootStarted() { isShooting = true; }
    void ShootFinished() { isShooting = false; }
    void reset();
    void perfectFinished();
    void perfectModeStopThread(float time);
    void perfectFinishedDelayly(float amount);
    void willBeRemovedPerfectButtonActivator();

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void startMode();
    void clearMeter();
    eng::Sequence invokeStopPerfectMode(float time);
};

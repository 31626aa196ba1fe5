/*
 * Holds the obstacle ring still for a while and covers its obstacles. Control runs in steps:
 * doPerfect stops the ring and sends the effect towards the stage, frozenParticleArrived starts
 * the fill and asks the manager for the stop, stopPerfect starts the reverse fill, and
 * afterStopPerfect lets the ring turn again. The stage is looked up afresh in each step, since
 * time passes between them.
 */
#include "player/FreezePerfectMode.h"

#include "core/GameManager.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "rings/TimeFillForOuterObstacles.h"

namespace {

constexpr float kFlightSeconds = 0.25f;
constexpr const char* kArrivalCall = "frozenParticleArrived";

BlockController* currentStage() {
    return GameManager::instance ? GameManager::instance->getCurrentBlockController() : nullptr;
}

// Calls fn for those children of the ring that carry a fill component and passes over the others;
// a null ring is a no-op.
template <class Fn>
void forEachObstacle(Blocks* ring, Fn fn) {
    if (!ring)
        return;
    for (eng::GameObject* child : ring->gameObject()->children()) {
        if (auto* fill = child->getComponent<TimeFillForOuterObstacles>())
            fn(*fill);
    }
}

}  // namespace

void FreezePerfectMode::doPerfect() {
    BlockController* stage = currentStage();
    if (!stage)
        return;
    if (stage->outerCircle)
        stage->outerCircle->StopRotation();

    eng::ParticleSystem* ps = manager_.frozenParticleSystem;
    if (ps && stage->halka) {
        eng::GameObject* go = ps->gameObject();
        if (Player::instance)
            go->setPosition(Player::instance->gameObject()->position());
        go->setActive(true);
        ps->play();
        flight_ = manager_.scene()
                      .tweens()
                      .move(go, stage->halka->position(), kFlightSeconds)
                      .onComplete([this] { frozenParticleArrived(); });
    } else {
        // Without the effect the freeze keeps its timing.
        manager_.scene().scheduler().invoke(&manager_, kArrivalCall, kFlightSeconds,
                                            [this] { frozenParticleArrived(); });
    }
}

void FreezePerfectMode::frozenParticleArrived() {
    if (eng::ParticleSystem* ps = manager_.frozenParticleSystem)
        ps->gameObject()->setActive(false);
    if (BlockController* stage = currentStage())
        forEachObstacle(stage->outerCircle,
                        [this](TimeFillForOuterObstacles& f) { f.StartFill(fillUpTime); });
    // Counted from arrival, not from the start of the flight: a fillUpTime of 0.3 gives 0.9
    // seconds.
    manager_.perfectModeStopThread(fillUpTime * 3.0f);
}

// The pending arrival is either a scheduled call or a tween, depending on the branch doPerfect
// took, so both are ended. The effect is hidden here because a killed flight does not reach the
// arrival step that would hide it.
void FreezePerfectMode::cancelFlight() {
    manager_.scene().scheduler().cancelInvoke(&manager_, kArrivalCall);
    if (flight_.isActive()) {
        flight_.kill();
        if (eng::ParticleSystem* ps = manager_.frozenParticleSystem)
            ps->gameObject()->setActive(false);
    }
}

void FreezePerfectMode::stopPerfect() {
    BlockController* stage = currentStage();
    if (!stage || !stage->outerCircle)
        return;
    forEachObstacle(stage->outerCircle,
                    [this](TimeFillForOuterObstacles& f) { f.startDeFill(deFillTime); });
    manager_.perfectFinishedDelayly(deFillTime);
}

void FreezePerfectMode::afterStopPerfect() {
    if (BlockController* stage = currentStage()) {
        if (stage->outerCircle)
            stage->outerCircle->continueRotation();
    }
}

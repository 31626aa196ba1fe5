#include "player/FreezeFrost.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "player/PerfectManager.h"
#include "rings/BlockController.h"

void FreezeFrost::update() {
    if (!frost)
        return;
    PerfectManager* perfect = PerfectManager::instance;
    eng::ParticleSystem* flight = perfect ? perfect->frozenParticleSystem : nullptr;
    if (!flight || !perfect->isInPerfecMode || perfect->perfectType != PerfectType::FREEZE) {
        inFlight_ = false;
        if (frost->isPlaying())
            frost->stop();
        return;
    }
    // The flight's effect is switched off when it reaches the stage.
    if (flight->gameObject()->activeSelf()) {
        inFlight_ = true;
        return;
    }
    if (!inFlight_)
        return;  // frosting already, or a freeze that never flew (no stage)
    inFlight_ = false;
    flight->stop();
    // The frost stays on the ring the freeze landed on, also when that stage is cleared
    // before the thaw.
    BlockController* stage =
        GameManager::instance ? GameManager::instance->getCurrentBlockController() : nullptr;
    if (!stage || !stage->halka)
        return;
    frost->gameObject()->setPosition(stage->halka->position());
    frost->play();
}

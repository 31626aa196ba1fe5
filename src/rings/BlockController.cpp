#include "rings/BlockController.h"

#include "core/GameManager.h"

void BlockController::setInfo(int station) {
    currentStation = station;
}

void BlockController::startFanningInnerCircle() {
    scene().scheduler().cancelInvoke(this, "fanningFinished");
    scene().scheduler().invoke(this, "fanningFinished", kStandInFanningSeconds,
                               [this] { fanningFinished(); });
}

void BlockController::fanningFinished() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::INNER_CIRCLE_FANNING)
        return;
    gm->gameState = gm->currentStage == 0 ? GameState::READY_FOR_SHOOT : GameState::INGAME;
}

void BlockController::insertGolds(const eng::Template& /*goldGo*/) {}

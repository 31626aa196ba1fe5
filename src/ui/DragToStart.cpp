/*
 * Turns a press on the object's PointerDownArea into the start of play, telling the Android host
 * first; in any state but READY_FOR_SHOOT the press is dropped.
 */
#include "ui/DragToStart.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/ui/PointerDownArea.h"
#include "host/SendMsgAndroidUtil.h"

void DragToStart::awake() {
    if (auto* area = gameObject()->getComponent<eng::PointerDownArea>()) {
        area->addListener([this] { onPointerDown(); });
    }
}

void DragToStart::onPointerDown() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::READY_FOR_SHOOT)
        return;
    if (SendMsgAndroidUtil* host = SendMsgAndroidUtil::Instance())
        host->ClickStartGameBtn();
    gm->startGame();
}

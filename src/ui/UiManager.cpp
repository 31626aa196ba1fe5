#include "ui/UiManager.h"

void UiManager::awake() {
    instance = this;
}

void UiManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void UiManager::ShowOrHideGameOverPanelWithSecondChance(bool /*show*/) {}
void UiManager::ShowLevelCompletedPanel(bool /*show*/) {}
void UiManager::showGamePanel() {
    gamePanelShown = true;
}
void UiManager::showOrHideLevelBars(bool show) {
    levelBarsShown = show;
}
void UiManager::hideBonusTextAnimation() {}
void UiManager::updateLevelText() {}

void UiManager::setCurrentStage(int currentStage, int count) {
    stageIndex = currentStage;
    stageCount = count;
}

void UiManager::updateGameOverLevelText() {}

// placeholder: built with panels and HUD
void UiManager::startBonusTextAnimation() {}

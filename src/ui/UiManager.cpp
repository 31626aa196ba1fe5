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

// placeholder: built with Panels and HUD (the slide and the tab pictures come with it)
namespace {
void setActive(eng::GameObject* o, bool active) {
    if (o != nullptr)
        o->setActive(active);
}
}  // namespace

void UiManager::showMarketPanel() {
    setActive(marketPanelBg, true);
    setActive(marketPanelInner, true);
    setActive(marketBtnGO, false);
}

void UiManager::hideMarketPanel() {
    setActive(marketPanelBg, false);
    setActive(marketPanelInner, false);
    setActive(marketBtnGO, true);
}

void UiManager::charButtonClicked() {
    setActive(charGridPanel, true);
    setActive(roadGridPanel, false);
}

void UiManager::roadsButtonClicked() {
    setActive(charGridPanel, false);
    setActive(roadGridPanel, true);
}

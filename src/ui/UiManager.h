#pragma once

#include "engine/Component.h"

// The panels of play. For now it keeps which panel the flow asked for; the panels themselves
// come with the play loop.
class UiManager : public eng::Component {
  public:
    static inline UiManager* instance = nullptr;

    bool gamePanelShown = false;
    bool levelBarsShown = false;
    int stageIndex = 0;
    int stageCount = 0;

    void ShowOrHideGameOverPanelWithSecondChance(bool show);
    void ShowLevelCompletedPanel(bool show);
    void showGamePanel();
    void showOrHideLevelBars(bool show);
    void hideBonusTextAnimation();
    void updateLevelText();
    void setCurrentStage(int currentStage, int stageCount);
    void updateGameOverLevelText();
    // placeholder: built with panels and HUD
    void startBonusTextAnimation();

  protected:
    void awake() override;
    void onDestroy() override;
};

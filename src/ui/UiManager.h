#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace eng {
class Button;
}

// The panels of play. For now it keeps which panel the flow asked for; the panels themselves
// come with the play loop.
class UiManager : public eng::Component {
  public:
    static inline UiManager* instance = nullptr;

    bool gamePanelShown = false;
    bool levelBarsShown = false;
    int stageIndex = 0;
    int stageCount = 0;

    // placeholder: built with Panels and HUD (the shop panel's objects come from the shop)
    eng::GameObject* marketPanelBg = nullptr;
    eng::GameObject* marketPanelInner = nullptr;
    eng::GameObject* marketBtnGO = nullptr;
    eng::Button* charButton = nullptr;
    eng::Button* roadsButton = nullptr;
    std::string buttonActiveSprite;
    std::string buttonInactiveSprite;
    eng::GameObject* charGridPanel = nullptr;
    eng::GameObject* roadGridPanel = nullptr;

    void ShowOrHideGameOverPanelWithSecondChance(bool show);
    void ShowLevelCompletedPanel(bool show);
    void showGamePanel();
    void showOrHideLevelBars(bool show);
    void hideBonusTextAnimation();
    void updateLevelText();
    void setCurrentStage(int currentStage, int stageCount);
    void updateGameOverLevelText();
    // placeholder: built with Panels and HUD
    void showMarketPanel();
    void hideMarketPanel();
    void charButtonClicked();
    void roadsButtonClicked();

  protected:
    void awake() override;
    void onDestroy() override;
};

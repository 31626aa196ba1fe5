#pragma once

#include "engine/Scene.h"

namespace eng {
class Text;
}
class RateUsManager;
class UiManager;

// The panels of play and the HUD, the start area and the rate pop-up.
namespace hud_builder {

struct Hud {
    eng::GameObject* uiObject = nullptr;
    eng::Text* levelText = nullptr;
    eng::Text* scoreText = nullptr;
    eng::Text* bestScoreText = nullptr;
    eng::Text* gameOverBestScoreText = nullptr;
    eng::Text* gameOverScoreText = nullptr;
    RateUsManager* rateUsManager = nullptr;
    UiManager* uiManager = nullptr;
    // Filled by the shop with its item cells.
    eng::GameObject* charGridPanel = nullptr;
    eng::GameObject* roadGridPanel = nullptr;
    // The bonus progress bar of the level-completed panel; its children "BonusP0_0" to
    // "BonusP3_1" mark where each of its four segments starts and ends.
    eng::GameObject* bonusBar = nullptr;
};

eng::GameObject* buildCanvas(eng::Scene& scene);
Hud buildHud(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace hud_builder

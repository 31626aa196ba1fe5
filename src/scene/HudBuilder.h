#pragma once

#include "engine/Scene.h"

namespace eng {
class Text;
}
class RateUsManager;

// The in-play HUD, the start area and the rate pop-up.
namespace hud_builder {

struct Hud {
    eng::GameObject* uiObject = nullptr;
    eng::Text* levelText = nullptr;
    eng::Text* scoreText = nullptr;
    eng::Text* bestScoreText = nullptr;
    eng::Text* gameOverBestScoreText = nullptr;
    eng::Text* gameOverScoreText = nullptr;
    RateUsManager* rateUsManager = nullptr;
};

eng::GameObject* buildCanvas(eng::Scene& scene);
Hud buildHud(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace hud_builder

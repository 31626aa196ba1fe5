#pragma once

#include <string>

#include "engine/Scene.h"

class AdManager;
class SimulatedAdOverlay;

// The rewarded-video manager, the start of the installed advertising SDK, and the overlay in
// which the simulated SDK shows its video and consent dialog. Built after everything else of
// the UI, so the overlay lies above the loading screen as an SDK's screen lies above the game.
namespace ads_builder {

struct Ads {
    AdManager* adManager = nullptr;  // null when the scene already had one (it stays)
    SimulatedAdOverlay* overlay = nullptr;
};

Ads build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers,
          const std::string& rewardedAdUnit);

}  // namespace ads_builder

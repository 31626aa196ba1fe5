#pragma once

#include "engine/Scene.h"

class PerfectManager;
class CoinCollectAnimationController;
class BonusParticleAnimator;

// The perfect-mode meter and its freeze effect, and the reward effects of the HUD.
namespace effects_builder {

PerfectManager* buildPerfectMode(eng::Scene& scene, eng::GameObject* canvas,
                                 eng::GameObject* managers);

struct RewardEffects {
    CoinCollectAnimationController* coinCollect = nullptr;
    BonusParticleAnimator* bonusParticles = nullptr;
};
RewardEffects buildRewardEffects(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace effects_builder

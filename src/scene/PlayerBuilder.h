#pragma once

#include "engine/Scene.h"
#include "shop/ShopTypes.h"

class Player;

namespace player_builder {

// Number of shop characters; the character object has one model child per id.
constexpr int kCharacterCount = 7;

// The character with its models, the camera rig, the confetti, the physics world, and both
// ball pools with one template per projectile kind. Pools and the world go under `managers`.
Player* build(eng::Scene& scene, eng::GameObject* managers);

eng::Template makeBallTemplate(CharFireTypeEnum kind);
eng::Template makeBouncingBallTemplate(CharFireTypeEnum kind);

}  // namespace player_builder

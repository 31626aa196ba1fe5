#include "scene/EffectsBuilder.h"

#include <string>

#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/AnimatorPulse.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "player/FreezeFrost.h"
#include "player/PerfectManager.h"
#include "scene/UiBuilder.h"
#include "ui/BonusParticleAnimator.h"
#include "ui/CoinCollectAnimationController.h"

namespace effects_builder {

namespace {

using ui_builder::at;
using ui_builder::fill;

constexpr int kCoinPoolSize = 10;
constexpr int kParticlePictures = 6;
constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kIce{0.55f, 0.85f, 1.0f, 1.0f};
constexpr eng::Color kDeepIce{0.25f, 0.62f, 1.0f, 1.0f};
constexpr eng::Color kFrost{0.92f, 0.98f, 1.0f, 1.0f};
// Just inside the ring frame, over the obstacles.
constexpr float kFrostRadius = 1.3f;

// Points and flying elements are pinned to their world position, in reference pixels, so the
// effects move them as objects and the layout draws them where they are.
eng::GameObject* point(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                       eng::Vec2 anchor, eng::Vec2 position) {
    eng::GameObject* o = ui_builder::element(scene, name, parent, at(anchor, position, {1, 1}));
    eng::UiLayout::pinToWorldPosition(o);
    return o;
}

}  // namespace

PerfectManager* buildPerfectMode(eng::Scene& scene, eng::GameObject* canvas,
                                 eng::GameObject* managers) {
    auto* perfect = scene.createObject("PerfectManager", managers)
                        ->addComponent<PerfectManager>(PerfectType::FREEZE);

    // Part of the in-play HUD, so the panels over play hide it with the rest of it.
    eng::GameObject* hud = scene.find("GamePanel");
    eng::GameObject* indicator = ui_builder::element(scene, "PowerIndicator", hud ? hud : canvas,
                                                     at({0.0f, 0.5f}, {130, 0}, {180, 180}));
    eng::Image* back = ui_builder::image(scene, "PowerCircleBack", indicator, fill(),
                                         {1.0f, 1.0f, 1.0f, 0.25f}, "circle");
    back->raycastTarget = false;
    eng::Image* circle = ui_builder::image(scene, "PowerCircle", indicator, fill(), kIce, "circle");
    circle->fillMethod = eng::Image::FillMethod::Radial;
    circle->fillAmount = 0.0f;
    circle->raycastTarget = false;
    eng::Image* button = ui_builder::image(scene, "PowerButton", indicator,
                                           at({0.5f, 0.5f}, {0, 0}, {110, 110}), kWhite, "bolt");
    button->raycastTarget = false;
    indicator->setActive(false);

    perfect->powerOnGUIShowingTransform = indicator;
    perfect->powerCircle = circle;
    perfect->powerBtnAnim = button->gameObject()->addComponent<eng::Animator>();
    // The button beats and glows icy while the mode runs.
    auto* pulse = button->gameObject()->addComponent<eng::AnimatorPulse>();
    pulse->peakScale = 1.25f;
    pulse->glowColor = kIce;

    // An icy puff at the character and a sparkling trail behind it on its way to the stage.
    eng::GameObject* frozen = scene.createObject("FrozenParticleSystem");
    auto* ps = frozen->addComponent<eng::ParticleSystem>();
    ps->effect = "freeze";
    ps->color = kDeepIce;
    ps->color2 = kFrost;
    ps->loop = true;
    ps->burstCount = 40;
    ps->emissionRate = 260.0f;
    ps->startSpeed = 0.2f;
    ps->speedSpread = 0.8f;
    ps->lifetime = 0.3f;
    ps->lifetimeSpread = 0.35f;
    ps->size = 0.08f;
    ps->sizeSpread = 0.14f;
    ps->gravity = 0.0f;
    ps->twinkle = 6.0f;
    frozen->setActive(false);
    perfect->frozenParticleSystem = ps;

    // Frost on the obstacle ring while it stands frozen.
    eng::GameObject* frostObject = scene.createObject("FreezeFrost");
    auto* frost = frostObject->addComponent<eng::ParticleSystem>();
    frost->effect = "frost";
    frost->color = kDeepIce;
    frost->color2 = kFrost;
    frost->loop = true;
    frost->burstCount = 120;
    frost->emissionRate = 150.0f;
    frost->shapeRadius = kFrostRadius;
    frost->startSpeed = 0.05f;
    frost->speedSpread = 0.5f;
    frost->lifetime = 0.6f;
    frost->lifetimeSpread = 0.7f;
    frost->size = 0.12f;
    frost->sizeSpread = 0.2f;
    frost->gravity = -0.4f;
    frost->twinkle = 5.0f;
    frostObject->addComponent<FreezeFrost>()->frost = frost;
    return perfect;
}

RewardEffects buildRewardEffects(eng::Scene& scene, eng::GameObject* canvas) {
    RewardEffects out;

    eng::GameObject* coinRoot = ui_builder::element(scene, "CoinCollectAnimation", canvas, fill());
    auto* coins = coinRoot->addComponent<CoinCollectAnimationController>();
    coins->CanvasRect = canvas;
    coins->startingTransform = point(scene, "CoinStartingPoint", coinRoot, {0.5f, 0.5f}, {0, 200});
    // The coins land on the coin counter's icon; without a counter, at the top right.
    if (eng::GameObject* icon = scene.find("CoinCounterIcon"))
        coins->targetPos = point(scene, "CoinTargetPoint", icon, {0.5f, 0.5f}, {0, 0});
    else
        coins->targetPos = point(scene, "CoinTargetPoint", coinRoot, {1.0f, 1.0f}, {-300, -120});
    for (int i = 0; i < kCoinPoolSize; ++i) {
        eng::Image* coin = ui_builder::image(scene, "CollectCoin" + std::to_string(i), coinRoot,
                                             at({0.5f, 0.5f}, {0, 200}, {96, 96}), kWhite, "coin");
        coin->raycastTarget = false;
        eng::UiLayout::pinToWorldPosition(coin->gameObject());
        coin->gameObject()->setActive(false);
        coins->coins.push_back(coin->gameObject());
    }
    out.coinCollect = coins;

    // The sparkle lives on the level-completed panel's bonus bar, so it shows only with it, and
    // slides between the points that bar marks at the ends of its four segments.
    eng::GameObject* animatorObject =
        ui_builder::element(scene, "BonusParticleAnimator", canvas, fill());
    auto* sparkle = animatorObject->addComponent<BonusParticleAnimator>();
    eng::GameObject* bar = scene.find("BonusBar");
    if (!bar) {
        // No panel to show it on: it runs unseen.
        bar = ui_builder::element(scene, "BonusBarStandIn", animatorObject, fill());
        bar->setActive(false);
    }
    eng::GameObject** points[4][2] = {{&sparkle->BonusP0_0, &sparkle->BonusP0_1},
                                      {&sparkle->BonusP1_0, &sparkle->BonusP1_1},
                                      {&sparkle->BonusP2_0, &sparkle->BonusP2_1},
                                      {&sparkle->BonusP3_0, &sparkle->BonusP3_1}};
    for (int s = 0; s < 4; ++s) {
        for (int end = 0; end < 2; ++end) {
            eng::GameObject* p =
                bar->findChild("BonusP" + std::to_string(s) + "_" + std::to_string(end));
            eng::UiLayout::pinToWorldPosition(p);
            *points[s][end] = p;
        }
    }
    eng::GameObject* container = ui_builder::element(scene, "BonusParticleContainer", bar,
                                                     at({0.0f, 0.5f}, {0, 0}, {110, 110}));
    eng::UiLayout::pinToWorldPosition(container);
    sparkle->bonusParticleContainer = container;
    for (int i = 0; i < kParticlePictures; ++i) {
        eng::Image* p =
            ui_builder::image(scene, "BonusParticle" + std::to_string(i), container, fill(),
                              {1.0f, 1.0f, 0.85f, 1.0f}, "sparkle" + std::to_string(i % 3));
        p->raycastTarget = false;
        p->setEnabled(false);
        sparkle->particleImageList.push_back(p);
    }
    out.bonusParticles = sparkle;
    return out;
}

}  // namespace effects_builder

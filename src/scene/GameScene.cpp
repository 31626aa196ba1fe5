/*
 * Assembles the whole scene by calling the builders one after another and wiring their results
 * into the game manager. The order carries meaning in two ways: later builders take objects that
 * earlier ones return, such as the player, the road and the canvas, and some look objects up by
 * name. On the canvas, what is built later lies higher. Parts of the configuration are optional,
 * and a missing part skips its step or leaves defaults in place.
 */
#include "scene/GameScene.h"

#include "core/GameManager.h"
#include "engine/ParticleSystem.h"
#include "host/ReciveAndroidMsgUtil.h"
#include "host/SendMsgAndroidUtil.h"
#include "levels/LevelContent.h"
#include "levels/LevelManager.h"
#include "looks/WarningFlash.h"
#include "player/BallPool.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "scene/AdsBuilder.h"
#include "scene/DressingBuilder.h"
#include "scene/EffectsBuilder.h"
#include "scene/GlassBreakerBuilder.h"
#include "scene/HudBuilder.h"
#include "scene/LoadingScreenBuilder.h"
#include "scene/LooksBuilder.h"
#include "scene/PausePanelBuilder.h"
#include "scene/PlayerBuilder.h"
#include "scene/SettingsRowBuilder.h"
#include "scene/ShopBuilder.h"
#include "scene/StageTemplate.h"
#include "scene/TuningBuilder.h"
#include "ui/UiManager.h"

GameScene buildGameScene(eng::Scene& scene, const SceneConfig& config) {
    GameScene out;

    eng::GameObject* managers = scene.createObject("Managers");
    out.levelManager = scene.createObject("LevelManager", managers)->addComponent<LevelManager>();
    if (config.content)
        out.levelManager->setContent(*config.content);

    // Built early because both the shop and the game manager are given this player.
    out.player = player_builder::build(scene, managers);
    // The looks supply the road that the dressing works on and the colour manager that the tuning
    // panel needs later.
    const looks_builder::Looks looks = looks_builder::build(scene, managers, config.themes);
    dressing_builder::build(scene, managers, looks.road);
    scene.createObject("SendMsgAndroidUtil", managers)->addComponent<SendMsgAndroidUtil>();
    scene.createObject("ReciveAndroidMsgUtil", managers)->addComponent<ReciveAndroidMsgUtil>();

    out.canvas = hud_builder::buildCanvas(scene);
    const hud_builder::Hud hud = hud_builder::buildHud(scene, out.canvas);
    out.rateUsManager = hud.rateUsManager;
    settings_row_builder::build(scene, out.canvas, managers);
    // The meter is hung on the object named GamePanel if one is found, otherwise straight on the
    // canvas, so the HUD has to be built before this.
    effects_builder::buildPerfectMode(scene, out.canvas, managers);
    shop_builder::build(scene, out.canvas, managers, out.player, config.shop);
    // After the shop: the coins fly to its counter.
    effects_builder::buildRewardEffects(scene, out.canvas);

    // Created once the player and the HUD exist, since it takes references from both. The fields
    // are set after the component is attached, so code that runs during addComponent cannot count
    // on them.
    auto* gm = scene.createObject("GameManager", managers)->addComponent<GameManager>();
    gm->blockControllPrefab_WithObstacles = makeStageTemplate();
    gm->goldPrefab = makeGoldTemplate();
    gm->player = out.player;
    gm->gb = glass_breaker_builder::build(scene, managers).glassBreaker;
    // Played where a ball meets an obstacle.
    eng::GameObject* wrongShot = scene.createObject("WrongShootParticleSystem", managers);
    gm->wrongShootParticleSystem = wrongShot->addComponent<eng::ParticleSystem>();
    gm->wrongShootParticleSystem->effect = "wrongShot";
    gm->wrongShootParticleSystem->duration = 0.8f;
    // Switched off after it is set up, so the effect stays idle until something activates the
    // object.
    wrongShot->setActive(false);
    gm->warningFlash = scene.createObject("WarningFlash", managers)->addComponent<WarningFlash>();
    gm->levelText = hud.levelText;
    gm->scoreText = hud.scoreText;
    gm->bestScoreText = hud.bestScoreText;
    gm->gameOverBestScoreText = hud.gameOverBestScoreText;
    gm->gameOverScoreText = hud.gameOverScoreText;
    // The bonus mode is kept as a pointer into the content, while the two tuning numbers are
    // copied. Without content the manager keeps its own defaults, and the ad unit further down
    // comes from a default-built Tuning.
    if (config.content) {
        gm->levelBonusMode = &config.content->levelBonusMode;
        gm->spaceBetweenStages = config.content->tuning.spaceBetweenStages;
        gm->bonusMultiplier = config.content->tuning.bonusMultiplier;
    }
    out.gameManager = gm;
    if (config.tuning) {
        tuning_builder::build(scene, managers, config.themes, looks.colorManager, hud);
    }

    if (config.remoteSettings) {
        // The component gets its own copy of the settings, so the configuration need not stay
        // alive for it.
        auto* remote =
            scene.createObject("RemoteSettings", managers)->addComponent<RemoteSettings>();
        remote->settings = *config.remoteSettings;
    }

    // The loading screen covers everything, so it comes last.
    out.loadingPanel = loading_screen_builder::build(scene, out.canvas);
    // An SDK's screens lie above the game's, the loading screen included.
    ads_builder::build(
        scene, out.canvas, managers,
        config.content ? config.content->tuning.rewardedVideoAdUnit : Tuning{}.rewardedVideoAdUnit);
    // Over everything, the loading screen and an SDK's screens too: the app may leave the screen at
    // any moment.
    out.pausePanel = pause_panel_builder::build(scene, out.canvas);
    return out;
}

#include "scene/GameScene.h"

#include "core/GameManager.h"
#include "host/SendMsgAndroidUtil.h"
#include "levels/LevelContent.h"
#include "levels/LevelManager.h"
#include "player/BallPool.h"
#include "player/PerfectManager.h"
#include "player/Player.h"
#include "scene/HudBuilder.h"
#include "scene/LoadingScreenBuilder.h"
#include "scene/LooksBuilder.h"
#include "scene/ShopBuilder.h"
#include "scene/StageTemplate.h"
#include "settings/SettingsPanel.h"
#include "tuning/SettingsManager.h"
#include "ui/UiManager.h"

namespace {

Player* buildCharacter(eng::Scene& scene) {
    eng::GameObject* go = scene.createObject("Player");
    auto* player = go->addComponent<Player>();
    go->setPosition(player->basePosition);
    eng::GameObject* cameraContainer = scene.createObject("cameraContainer", go);
    cameraContainer->setLocalPosition({0.0f, 2.0f, -6.0f});
    eng::GameObject* camera = scene.createObject("Main Camera", cameraContainer);
    camera->setLocalPosition({0.0f, 0.0f, 0.0f});
    player->cameraContainer = cameraContainer;
    return player;
}

}  // namespace

GameScene buildGameScene(eng::Scene& scene, const SceneConfig& config) {
    GameScene out;

    eng::GameObject* managers = scene.createObject("Managers");
    out.levelManager = scene.createObject("LevelManager", managers)->addComponent<LevelManager>();
    if (config.content)
        out.levelManager->setContent(*config.content);

    out.player = buildCharacter(scene);
    scene.createObject("BallPool", managers)->addComponent<BallPool>();
    looks_builder::build(scene, managers, config.themes);
    scene.createObject("SendMsgAndroidUtil", managers)->addComponent<SendMsgAndroidUtil>();
    if (config.tuning)
        scene.createObject("SettingsManager", managers)->addComponent<SettingsManager>();

    out.canvas = hud_builder::buildCanvas(scene);
    const hud_builder::Hud hud = hud_builder::buildHud(scene, out.canvas);
    out.rateUsManager = hud.rateUsManager;
    hud.uiObject->addComponent<UiManager>();
    hud.settingsRow->addComponent<SettingsPanel>();
    auto* perfect = scene.createObject("PerfectManager", managers)->addComponent<PerfectManager>();
    perfect->powerOnGUIShowingTransform = hud.powerIndicator;
    shop_builder::build(scene, out.canvas, managers, out.player, config.shop);

    auto* gm = scene.createObject("GameManager", managers)->addComponent<GameManager>();
    gm->blockControllPrefab_WithObstacles = makeStageTemplate();
    gm->goldPrefab = makeGoldTemplate();
    gm->player = out.player;
    gm->levelText = hud.levelText;
    gm->scoreText = hud.scoreText;
    gm->bestScoreText = hud.bestScoreText;
    gm->gameOverBestScoreText = hud.gameOverBestScoreText;
    gm->gameOverScoreText = hud.gameOverScoreText;
    if (config.content) {
        gm->levelBonusMode = &config.content->levelBonusMode;
        gm->spaceBetweenStages = config.content->tuning.spaceBetweenStages;
        gm->bonusMultiplier = config.content->tuning.bonusMultiplier;
    }
    out.gameManager = gm;

    if (config.remoteSettings) {
        auto* remote =
            scene.createObject("RemoteSettings", managers)->addComponent<RemoteSettings>();
        remote->settings = *config.remoteSettings;
    }

    // The loading screen covers everything, so it comes last.
    out.loadingPanel = loading_screen_builder::build(scene, out.canvas);
    return out;
}

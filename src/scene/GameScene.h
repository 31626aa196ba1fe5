#pragma once

#include <optional>

#include "core/RemoteSettings.h"
#include "engine/Scene.h"

struct LevelContent;
struct ShopContent;
struct ThemeContent;
class GameManager;
class LevelManager;
class LoadingPanel;
class PausePanel;
class RateUsManager;
class Player;

struct SceneConfig {
    const LevelContent* content = nullptr;  // must outlive the scene
    bool tuning = false;                    // include the developer tuning panel
    std::optional<RemoteSettings::Settings> remoteSettings;
    const ShopContent* shop = nullptr;     // characters and roads; must outlive the scene
    const ThemeContent* themes = nullptr;  // level looks; must outlive the scene
};

// What the authored scene holds that the app and tests reach directly.
struct GameScene {
    GameManager* gameManager = nullptr;
    LevelManager* levelManager = nullptr;
    LoadingPanel* loadingPanel = nullptr;
    RateUsManager* rateUsManager = nullptr;
    Player* player = nullptr;
    eng::GameObject* canvas = nullptr;
    PausePanel* pausePanel = nullptr;
};

// Builds every object, template and reference of the game's one scene.
GameScene buildGameScene(eng::Scene& scene, const SceneConfig& config);

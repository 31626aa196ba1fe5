#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/Bot.h"
#include "app/RunReport.h"
#include "engine/CommandLine.h"
#include "engine/InputScript.h"
#include "engine/Scene.h"
#include "engine/ui/UiPointer.h"
#include "levels/LevelContent.h"
#include "looks/ThemeRecords.h"
#include "scene/GameScene.h"
#include "shop/ShopContent.h"

// One run of the game: sets up the store, content and scene from the command line, steps
// frames and writes the run report. The window, when there is one, lives outside.
class GameApp {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitBadInput = 2;
    // --seconds and script times count the run's time, which a pause does not hold.
    // Headless runs without --seconds or --frames stop here, or one second after the input
    // script's last event when that is later.
    static constexpr double kDefaultHeadlessSeconds = 60.0;

    struct Platform {
        std::string defaultStoreDir;    // where the store lives without --store
        std::string defaultContentDir;  // where the content lives without --content
    };

    GameApp();
    ~GameApp();

    // Returns kExitOk when the game is ready to run, else the exit code (the message has
    // been printed).
    int setup(const eng::Options& options, const Platform& platform);

    // Feeds this frame's input (device events through `feed`, script events, clicks),
    // routes the pointer to the UI and steps the scene.
    void frame(float dt, const std::function<void(eng::Input&)>& feed = {});
    bool finished() const;

    nlohmann::json report() const;
    // Writes the report when --report was given; false when it cannot be written. Logs first
    // what the run counted but did not keep (error lines, host lines dropped).
    bool writeReport() const;

    eng::Scene& scene() { return *scene_; }
    // The draw calls of each drawn frame, told by the window's loop.
    DrawCallTally& drawCalls() { return drawCalls_; }
    const GameScene& game() const { return game_; }
    const eng::Options& options() const { return options_; }

  private:
    void click(std::string_view name);
    double stopTime() const;
    void logWhatWasLeftOut() const;

    eng::Options options_;
    LevelContent content_;
    ShopContent shop_;
    ThemeContent themes_;
    std::unique_ptr<eng::Scene> scene_;
    GameScene game_;
    DrawCallTally drawCalls_;
    LevelAttemptLog levelAttempts_;
    eng::InputScriptPlayer script_;
    eng::UiPointer uiPointer_;
    Bot bot_;
    double scriptEnd_ = 0.0;
    bool hasScript_ = false;
};

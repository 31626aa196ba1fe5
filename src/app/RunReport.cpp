#include "app/RunReport.h"

#include <variant>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "host/AdManager.h"
#include "host/SendMsgAndroidUtil.h"
#include "host/Tracker.h"
#include "ui/UiManager.h"

nlohmann::json buildRunReport(eng::Scene& scene, const GameScene& game) {
    using nlohmann::json;
    json r = json::object();
    const GameManager* gm = game.gameManager;
    const eng::Store& store = eng::Store::shared();
    r["frames"] = scene.clock().frameCount();
    r["time"] = scene.clock().time();
    r["gameState"] = gm ? gameStateName(gm->gameState) : "";
    r["LEVEL"] = store.getInt("LEVEL", 1);
    r["score"] = gm ? gm->score() : 0;
    r["BEST_SCORE"] = store.getInt("BEST_SCORE", 0);
    r["coins"] = store.getInt("userCoinCount", 10);
    r["levelsCompleted"] = gm ? gm->levelsCompleted : 0;
    r["stagesCompleted"] = gm ? gm->stagesCompleted : 0;
    r["gameOvers"] = gm ? gm->gameOvers : 0;
    r["secondChances"] = gm ? gm->secondChances : 0;
    r["hostMessages"] = SendMsgAndroidUtil::sentMessages();
    r["bonusReplays"] = UiManager::instance ? UiManager::instance->bonusReplays : 0;
    r["adEvents"] = AdManager::handledEvents();
    r["trackedEvents"] = Tracker::trackedEvents();
    r["errors"] = eng::Log::errors();
    r["expectedErrors"] = eng::Log::expectedErrors();
    json stored = json::object();
    for (const auto& entry : store.all()) {
        std::visit([&](const auto& v) { stored[entry.first] = v; }, entry.second);
    }
    r["store"] = stored;
    return r;
}

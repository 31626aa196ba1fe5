/*
 * Collects figures while the game runs and writes them out as one JSON summary. The draw call
 * tally and the attempt log are filled frame by frame, each keeping only running totals, and
 * buildRunReport reads them at the end together with the live manager, the stored values and the
 * host and log counters. The attempt log works from differences between two looks at the manager's
 * counters, so it has to be fed throughout play, while the tally does not care about order.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <variant>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "host/AdManager.h"
#include "host/HostPlatform.h"
#include "host/SendMsgAndroidUtil.h"
#include "host/Tracker.h"
#include "ui/UiManager.h"

// The clamp keeps the index inside the table: a negative count lands in bucket 0, and 5000 lands
// in bucket 4095 and is also reported as a maximum of 4095.
void DrawCallTally::add(int drawCalls) {
    const int n = std::clamp(drawCalls, 0, kMax);
    ++counts_[static_cast<std::size_t>(n)];
    ++frames_;
    max_ = std::max(max_, n);
}

// Walks the buckets upward until half the frames are covered, so no sorted list is needed. For
// counts 3, 5, 9 and 20 the middle is (4 + 1) / 2 = 2; bucket 3 brings `seen` to 1, bucket 5 to 2,
// and 5 is returned.
int DrawCallTally::median() const {
    if (frames_ == 0)
        return 0;
    // The lower middle of an even count.
    const std::uint64_t middle = (frames_ + 1) / 2;
    std::uint64_t seen = 0;
    for (int n = 0; n <= kMax; ++n) {
        seen += counts_[static_cast<std::size_t>(n)];
        if (seen >= middle)
            return n;
    }
    return kMax;
}

// Credits counter changes to the entry of the level the manager names now. A pass or a game over
// must therefore be observed before LEVEL moves on, or it goes to the next level's entry.
void LevelAttemptLog::observe(const GameManager& gm) {
    const int level = gm.LEVEL();
    const bool playing = gm.gameState == GameState::INGAME;
    if (entries_.empty() || entries_.back().level != level) {
        if (!entries_.empty() && entries_.back().attempts == 0)
            entries_.back().level = level;  // a level left before it was played
        else
            entries_.push_back({level, 0, false});
    }
    Entry& e = entries_.back();
    if (playing && e.attempts == 0)
        e.attempts = 1;
    // The first attempt is counted when play starts and one more per game over: a level passed
    // after two failures ends at 1 + 2 = 3.
    if (gm.gameOvers > gameOvers_ && e.attempts > 0)
        e.attempts += gm.gameOvers - gameOvers_;
    if (gm.levelsCompleted > levelsCompleted_)
        e.passed = true;
    // Taken over even when nothing was credited, so a change is not counted again on the next
    // frame.
    gameOvers_ = gm.gameOvers;
    levelsCompleted_ = gm.levelsCompleted;
}

// A level that was loaded but not played has 0 attempts and is left out.
nlohmann::json LevelAttemptLog::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries_) {
        if (e.attempts > 0)
            list.push_back({{"level", e.level}, {"attempts", e.attempts}, {"passed", e.passed}});
    }
    return list;
}

// Null `drawCalls`, null `attempts` and a scene without a manager are accepted and give defaults.
nlohmann::json buildRunReport(eng::Scene& scene, const GameScene& game,
                              const DrawCallTally* drawCalls, const LevelAttemptLog* attempts) {
    using nlohmann::json;
    json r = json::object();
    const GameManager* gm = game.gameManager;
    const eng::Store& store = eng::Store::shared();
    r["frames"] = scene.clock().frameCount();
    r["time"] = scene.clock().time();
    r["gameState"] = gm ? gameStateName(gm->gameState) : "";
    // Read straight from the store, so it is there without a manager and, unlike
    // GameManager::LEVEL(), is not clamped.
    r["LEVEL"] = store.getInt("LEVEL", 1);
    r["score"] = gm ? gm->score() : 0;
    r["BEST_SCORE"] = store.getInt("BEST_SCORE", 0);
    r["coins"] = store.getInt("userCoinCount", 10);
    r["levelsCompleted"] = gm ? gm->levelsCompleted : 0;
    r["stagesCompleted"] = gm ? gm->stagesCompleted : 0;
    r["gameOvers"] = gm ? gm->gameOvers : 0;
    r["secondChances"] = gm ? gm->secondChances : 0;
    r["levelAttempts"] = attempts ? attempts->toJson() : nlohmann::json::array();
    r["hostMessages"] = SendMsgAndroidUtil::sentMessages();
    r["bonusReplays"] = UiManager::instance ? UiManager::instance->bonusReplays : 0;
    r["adEvents"] = AdManager::handledEvents();
    r["trackedEvents"] = Tracker::trackedEvents();
    r["hostMessagesDropped"] = HostPlatform::current().droppedMessages();
    r["hostBadLines"] = HostPlatform::current().badAnswerLines();
    r["errors"] = eng::Log::errors();
    r["errorsLeftOut"] = eng::Log::errorsLeftOut();
    r["expectedErrors"] = eng::Log::expectedErrors();
    r["expectedErrorsLeftOut"] = eng::Log::expectedErrorsLeftOut();
    json stored = json::object();
    for (const auto& entry : store.all()) {
        // The generic lambda keeps each value's own type, so numbers stay numbers in the JSON.
        std::visit([&](const auto& v) { stored[entry.first] = v; }, entry.second);
    }
    r["store"] = stored;
    if (drawCalls && drawCalls->frames() > 0)
        r["drawCalls"] = {{"median", drawCalls->median()}, {"max", drawCalls->max()}};
    return r;
}

#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "levels/LevelContent.h"
#include "looks/ThemeRecords.h"
#include "shop/ShopContent.h"

// The level checker of --check-levels: plays every stage record alone and every level of every
// level system with the fair bot, on the whole game headless, and measures how much later than
// a player's reaction the bot could act and still pass (the timing margin).
class LevelChecker {
  public:
    // The bot's reaction delay for the verdict: a player's.
    static constexpr float kReactionSeconds = 0.22f;
    // Margins are searched up to this much extra delay, to this resolution.
    static constexpr float kMaxMargin = 1.0f;
    static constexpr int kMarginSteps = 4;
    // Game overs one level may take before it counts as failed.
    static constexpr int kMaxAttempts = 3;
    // Seconds of play without a part broken that count as stuck.
    static constexpr double kStuckSeconds = 20.0;

    struct Content {
        LevelContent levels;
        ShopContent shop;
        ThemeContent themes;
    };

    // One play of a level by the bot.
    struct Trial {
        bool passed = false;
        int attempts = 0;  // attempts started, the passing one included
    };
    // A level's verdict: the play at a player's delay and the margin beyond it (s).
    struct Verdict {
        bool passed = false;
        int attempts = 0;
        float margin = 0.0f;
    };

    // Plays `stages` as one level from a fresh store; needs the shop and themes of a content
    // directory besides the stage lists. Runs in this process.
    static Trial play(const Content& content, const std::vector<StageInfoPtr>& stages,
                      float reactionSeconds);
    static Verdict judge(const Content& content, const std::vector<StageInfoPtr>& stages);

    // Judges each list of stages as one level, spread over `workers` processes (0: one per
    // core); the verdicts come in the order of `levels`.
    static std::vector<Verdict> judgeEach(const Content& content,
                                          const std::vector<std::vector<StageInfoPtr>>& levels,
                                          int workers = 0);
    // Judges every stage record and every level of every system, spread over `workers`
    // processes (0: one per core), and returns the report: `stages`, `systems`, `ladder`.
    static nlohmann::json checkAll(const Content& content, int workers = 0);
    // Names of the stage records and levels the report finds impassable.
    static std::vector<std::string> failures(const nlohmann::json& report);

    // --check-levels: loads `contentDir`, checks, writes the report (JSON), its table (CSV)
    // and its plot (SVG) when `reportFile` is given (the table and plot beside it, same name
    // with .csv and .svg). Returns 0, or 2 for bad content or an impassable stage.
    static int run(const std::string& contentDir, const std::string& reportFile);
};

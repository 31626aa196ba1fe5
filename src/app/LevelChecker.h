#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/PlayerModel.h"
#include "levels/LevelContent.h"
#include "looks/ThemeRecords.h"
#include "shop/ShopContent.h"

// The level checker of --check-levels: plays every stage record alone and every level of every
// level system with the fair bot, on the whole game headless, and measures how much later than
// a player's reaction the bot could act and still pass (the timing margin). Then each player
// model plays it from a few seeds, to measure how hard it feels: how often it is passed at the
// first try and how many attempts fail.
class LevelChecker {
  public:
    static constexpr int kModelCount = 3;
    static constexpr PlayerModel::Skill kModels[kModelCount] = {
        PlayerModel::Skill::novice, PlayerModel::Skill::casual, PlayerModel::Skill::skilled};
    // Seeded plays per model of each stage record and level.
    static constexpr int kModelPlays = 4;
    // Seeded plays per model when a stage's figures must be fine enough to build levels on
    // (the few plays above leave most stages at no failure at all).
    static constexpr int kTuningPlays = 40;
    // Seeded plays per model of each level of the default system, the one most players meet:
    // at kModelPlays a step from one block of ten levels to the next is off by about 8 points
    // of first-try rate, more than the steps it must show.
    static constexpr int kDefaultSystemPlays = 24;
    // A casual or skilled model that fails this often in a row on one stage has met a trap;
    // every model's play stops there.
    static constexpr int kTrapStreak = 6;
    // A stage whose casual failures per attempt exceed what its speed, pattern and obstacles
    // predict (the fit over all stage records) by this much is a trap.
    static constexpr float kTrapExcess = 0.35f;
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
    // What one model made of a level over its seeded plays; a play goes on until the level is
    // passed or kTrapStreak attempts in a row have failed.
    struct ModelFigures {
        int plays = 0;
        int firstTries = 0;  // plays passed at the first attempt
        int attempts = 0;
        int failures = 0;
        int longestStreak = 0;  // most failed attempts in a row
        float firstTryRate() const { return plays ? static_cast<float>(firstTries) / plays : 0; }
        float failuresPerAttempt() const {
            return attempts ? static_cast<float>(failures) / attempts : 0.0f;
        }
    };
    // A level's verdict: the play at a player's delay and the margin beyond it (s), and the
    // models' figures in the order of kModels.
    struct Verdict {
        bool passed = false;
        int attempts = 0;
        float margin = 0.0f;
        ModelFigures models[kModelCount];
    };
    // How a play is set up: the fair bot at `reactionSeconds`, or a player model.
    struct PlaySetup {
        float reactionSeconds = kReactionSeconds;
        const PlayerModel::Skill* model = nullptr;
        std::uint64_t seed = 0;
        int maxAttempts = kMaxAttempts;
        bool fragments = false;  // cosmetic glass fragments; no result depends on them
    };

    // Plays `stages` as one level from a fresh store; needs the shop and themes of a content
    // directory besides the stage lists. Runs in this process.
    static Trial play(const Content& content, const std::vector<StageInfoPtr>& stages,
                      float reactionSeconds);
    static Trial play(const Content& content, const std::vector<StageInfoPtr>& stages,
                      const PlaySetup& setup);
    // The fair bot's verdict and margin; with `withModels`, the models' figures too, from
    // `plays` seeded plays each (seeds 1 to `plays`).
    static Verdict judge(const Content& content, const std::vector<StageInfoPtr>& stages,
                         bool withModels = false, bool fragments = false, int plays = kModelPlays);
    static ModelFigures measure(const Content& content, const std::vector<StageInfoPtr>& stages,
                                PlayerModel::Skill model, bool fragments = false,
                                int plays = kModelPlays);

    // Judges each list of stages as one level, spread over `workers` processes (0: one per
    // core); the verdicts come in the order of `levels`.
    static std::vector<Verdict> judgeEach(const Content& content,
                                          const std::vector<std::vector<StageInfoPtr>>& levels,
                                          int workers = 0, bool withModels = false,
                                          int plays = kModelPlays);
    // Judges every stage record and every level of every system, spread over `workers`
    // processes (0: one per core), and returns the report: `stages`, `systems`, `ladder`.
    static nlohmann::json checkAll(const Content& content, int workers = 0);
    // Names of the stage records and levels the report finds impassable.
    static std::vector<std::string> failures(const nlohmann::json& report);
    // Which stages are traps, given each one's difficulty formula and verdict with the
    // models: a casual or skilled model failed kTrapStreak times in a row, or the casual
    // failures per attempt exceed the straight-line fit of failures on formula by kTrapExcess.
    // The fit's intercept and slope go to `line` when given.
    static std::vector<bool> findTraps(const std::vector<float>& formula,
                                       const std::vector<Verdict>& verdicts, float* line = nullptr);
    // Names of the stage records the report flags as traps.
    static std::vector<std::string> traps(const nlohmann::json& report);

    // --check-levels: loads `contentDir`, checks, writes the report (JSON), its table (CSV)
    // and its plot (SVG) when `reportFile` is given (the table and plot beside it, same name
    // with .csv and .svg). Returns 0, or 2 for bad content or an impassable stage.
    static int run(const std::string& contentDir, const std::string& reportFile);
};

/*
 * Plays lists of stages through the whole game without a window and turns the outcomes into
 * verdicts, difficulty figures and a JSON report. Control runs from loading the content, through a
 * table of distinct stage lists, to forked workers that judge one list at a time, and each
 * judgement is a series of complete plays. A play replaces the process-wide log memory, store,
 * random seed and host, so two plays in one process must follow one another and never overlap.
 * Verdicts return to the parent over pipes; only then can the failure rates be fitted against the
 * difficulty formula to find traps. The exit code is read from the finished report.
 */
#include "app/LevelChecker.h"

#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "app/Bot.h"
#include "app/LevelPlot.h"
#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPointer.h"
#include "host/HostPlatform.h"
#include "levels/ContentLoader.h"
#include "levels/LevelDifficulty.h"
#include "looks/ThemeLoader.h"
#include "rings/MeshFracture.h"
#include "scene/GameScene.h"
#include "shop/ShopLoader.h"

namespace {

constexpr std::uint64_t kSeed = 12;
constexpr float kPlayStep = 1.0f / 60.0f;
// Loading screen and camera intro: nothing to aim at, so they pass in coarse steps.
constexpr float kIntroStep = 0.05f;
// Longest play of one stage before the level counts as failed, besides the stuck rule.
constexpr double kSecondsPerStage = 90.0;

// Stands in for a press on a named button: the bot gives the name and the button's handler runs at
// once. A name that is not in the scene, or an object without a button, does nothing.
void click(eng::Scene& scene, std::string_view name) {
    eng::GameObject* o = scene.find(name);
    if (eng::Button* button = o ? o->getComponent<eng::Button>() : nullptr)
        button->click();
}

// One job of the check: a list of stages played as a level.
struct Job {
    std::vector<StageInfoPtr> stages;
    // Filled in by judgeAll, in whichever process the job is judged; until then it is a failed
    // verdict with no figures.
    LevelChecker::Verdict verdict;
    // Seeded plays per player model. checkAll raises it when a list shared by several levels needs
    // finer figures in one of them.
    int plays = LevelChecker::kModelPlays;
};

// A verdict as it crosses the pipe, sent as raw bytes. It must stay a flat struct without pointers
// or strings, since a worker's addresses mean nothing to the parent. `job` is the index into the
// job list, as workers finish in no fixed order.
struct Record {
    int job;
    int passed;
    int attempts;
    float margin;
    LevelChecker::ModelFigures models[LevelChecker::kModelCount];
};

// Runs `judgeJob` for every job, spread over worker processes that take the next job from a
// shared counter; each process has its own game singletons, so the runs cannot meet.
void judgeAll(std::vector<Job>& jobs, int workers,
              const std::function<LevelChecker::Verdict(const Job&)>& judgeJob) {
    const int n = static_cast<int>(jobs.size());
    if (workers <= 0)
        workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With no jobs the upper bound is still 1, which keeps the clamp's range valid. For example, 8
    // cores and 3 jobs give 3 workers.
    workers = std::clamp(workers, 1, std::max(1, n));
    void* shared = workers > 1 ? mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                      MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                               : MAP_FAILED;
    // A single worker, or a failed mapping, needs no processes: the jobs run here one after
    // another with the same result.
    if (shared == MAP_FAILED) {
        for (Job& job : jobs)
            job.verdict = judgeJob(job);
        return;
    }
    // The counter lives in memory mapped as shared, so all the forked processes advance the same
    // one. An ordinary variable would be copied at the fork and each worker would play every job.
    auto* next = new (shared) std::atomic<int>(0);
    std::vector<std::pair<pid_t, int>> children;
    // Output still buffered at the fork would be copied into each worker and could then be printed
    // more than once.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t parent = getpid();
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        // Running out of pipes or processes only means fewer workers. With none at all, the last
        // loop of this function judges every job.
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            // A worker ends with the checker (killed or crashed), not at its next write.
#ifdef __linux__
            prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
            // The parent may have died between the fork and the request for the death signal,
            // which would then never come. A changed parent id shows that case.
            if (getppid() != parent)
                _exit(3);
            close(fds[0]);
            // fetch_add hands out each index once, so no two workers judge the same job. A worker
            // stops at the first index past the end.
            for (int i = next->fetch_add(1); i < n; i = next->fetch_add(1)) {
                const LevelChecker::Verdict v = judgeJob(jobs[static_cast<std::size_t>(i)]);
                Record r{i, v.passed ? 1 : 0, v.attempts, v.margin, {}};
                std::copy(std::begin(v.models), std::end(v.models), std::begin(r.models));
                // Each pipe has a single writer, so records cannot mix. A short write would leave
                // the reader out of step, hence the worker gives up.
                if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
                    _exit(3);
            }
            close(fds[1]);
            // _exit skips the destructors and exit handlers inherited from the parent, which must
            // run only there.
            _exit(0);
        }
        // The parent has to drop its copy of the write end, before the next fork as well. While
        // any process holds one open, the read loop below never sees the end of the pipe.
        close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }
    std::vector<bool> done(static_cast<std::size_t>(n), false);
    // Each pipe is read to its end: a worker blocks only past a full pipe buffer, and all the
    // records of a check are far smaller than one.
    for (const auto& [pid, fd] : children) {
        Record r{};
        // Anything other than a whole record ends the loop: the end of the pipe, an error, or the
        // rest of a worker that died.
        while (read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            if (r.job >= 0 && r.job < n) {
                LevelChecker::Verdict& v = jobs[static_cast<std::size_t>(r.job)].verdict;
                v = {r.passed != 0, r.attempts, r.margin, {}};
                std::copy(std::begin(r.models), std::end(r.models), std::begin(v.models));
                done[static_cast<std::size_t>(r.job)] = true;
            }
        }
        close(fd);
        int status = 0;
        // Reaping the worker also adds its processor time to RUSAGE_CHILDREN, which run reads for
        // `cpuSeconds`.
        waitpid(pid, &status, 0);
    }
    munmap(shared, sizeof(std::atomic<int>));
    // Whatever a lost worker left undone is judged here.
    for (int i = 0; i < n; ++i) {
        if (!done[static_cast<std::size_t>(i)])
            jobs[static_cast<std::size_t>(i)].verdict = judgeJob(jobs[static_cast<std::size_t>(i)]);
    }
}

// Same order as the cases of listOf; the two must change together, as the names end up in the
// report and in the messages.
const char* const kListNames[] = {"easy", "medium", "hard", "old"};

const CustomStages& listOf(const LevelContent& c, int list) {
    switch (list) {
        case 0:
            return c.easyStages;
        case 1:
            return c.mediumStages;
        case 2:
            return c.hardStages;
        default:
            return c.oldStages;
    }
}

// Keeps three decimals for the report, halves going away from zero: a margin of 0.0625 is written
// as 0.063.
float round3(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}

using Figures = LevelChecker::ModelFigures;
using AllModels = std::array<Figures, LevelChecker::kModelCount>;
constexpr int kCasual = 1;  // in LevelChecker::kModels
constexpr std::size_t kBlockLevels = 10;

// The straight line y = a + b * x.
struct Line {
    float a = 0.0f;
    float b = 0.0f;
};

// Least squares fit, summed in double to keep precision. The points (1, 0.1) and (3, 0.5) give var
// = 10 - 16 / 2 = 2, b = (1.6 - 1.2) / 2 = 0.2 and a = (0.6 - 0.8) / 2 = -0.1. When all x are
// equal the slope is 0 and a is the mean of y; no points give the zero line.
Line fitLine(const std::vector<std::pair<float, float>>& points) {
    if (points.empty())
        return {};
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += static_cast<double>(x) * x;
        sxy += static_cast<double>(x) * y;
    }
    const double n = static_cast<double>(points.size());
    const double var = sxx - sx * sx / n;
    const double b = var > 1e-9 ? (sxy - sx * sy / n) / var : 0.0;
    return {static_cast<float>((sy - b * sx) / n), static_cast<float>(b)};
}

// Adds up the counts instead of averaging the rates, so a level weighs by its attempts: 0 failures
// in 4 attempts and 12 in 16 pool to 12 / 20 = 0.6, where the mean of the two rates would be
// 0.375. Streaks do not add up across levels, so the longest one is kept.
AllModels pooled(const std::vector<const LevelChecker::Verdict*>& verdicts) {
    AllModels sum{};
    for (const LevelChecker::Verdict* v : verdicts) {
        for (int m = 0; m < LevelChecker::kModelCount; ++m) {
            const Figures& f = v->models[m];
            Figures& t = sum[static_cast<std::size_t>(m)];
            t.plays += f.plays;
            t.firstTries += f.firstTries;
            t.attempts += f.attempts;
            t.failures += f.failures;
            t.longestStreak = std::max(t.longestStreak, f.longestStreak);
        }
    }
    return sum;
}

// A template so that it takes both the plain array of a Verdict and the std::array from pooled.
// Either must hold kModelCount entries in the order of kModels.
template <class List>
nlohmann::json modelsJson(const List& figures) {
    nlohmann::json out = nlohmann::json::object();
    for (int m = 0; m < LevelChecker::kModelCount; ++m) {
        const Figures& f = figures[m];
        out[PlayerModel::nameOf(LevelChecker::kModels[m])] = {
            {"firstTry", round3(f.firstTryRate())},
            {"failuresPerAttempt", round3(f.failuresPerAttempt())},
            {"longestStreak", f.longestStreak}};
    }
    return out;
}

// `difficulty` is the casual model's failures per attempt, the same figure findTraps fits. It is 0
// when the models were not played.
nlohmann::json verdictJson(const LevelChecker::Verdict& v) {
    return {{"passed", v.passed},
            {"attempts", v.attempts},
            {"margin", round3(v.margin)},
            {"difficulty", round3(v.models[kCasual].failuresPerAttempt())},
            {"models", modelsJson(v.models)}};
}

// The models' figures pooled over each block of ten levels.
nlohmann::json blocksJson(const std::vector<const LevelChecker::Verdict*>& levels) {
    nlohmann::json blocks = nlohmann::json::array();
    for (std::size_t from = 0; from < levels.size(); from += kBlockLevels) {
        const std::size_t to = std::min(levels.size(), from + kBlockLevels);
        const std::vector<const LevelChecker::Verdict*> block(
            levels.begin() + static_cast<std::ptrdiff_t>(from),
            levels.begin() + static_cast<std::ptrdiff_t>(to));
        // `from` and `to` count levels from 1, both included: 25 levels give 1 to 10, 11 to 20 and
        // 21 to 25.
        blocks.push_back({{"from", from + 1}, {"to", to}, {"models", modelsJson(pooled(block))}});
    }
    return blocks;
}

}  // namespace

// Plays with the fair bot: the default setup has no model, seed 0 and kMaxAttempts game overs.
LevelChecker::Trial LevelChecker::play(const Content& content,
                                       const std::vector<StageInfoPtr>& stages,
                                       float reactionSeconds) {
    PlaySetup setup;
    setup.reactionSeconds = reactionSeconds;
    return play(content, stages, setup);
}

// Builds a new game around the given stages and steps it until the level is passed, the game overs
// run out or the bot is stuck. Everything random is seeded from the setup, so the same setup gives
// the same play, whichever process runs it.
LevelChecker::Trial LevelChecker::play(const Content& content,
                                       const std::vector<StageInfoPtr>& stages,
                                       const PlaySetup& setup) {
    // Takes over everything but the level systems, which are replaced by the single one below. The
    // scene is configured with pointers to this and to `content`, so both must outlive it.
    LevelContent levels;
    levels.easyStages = content.levels.easyStages;
    levels.mediumStages = content.levels.mediumStages;
    levels.hardStages = content.levels.hardStages;
    levels.oldStages = content.levels.oldStages;
    levels.levelBonusMode = content.levels.levelBonusMode;
    levels.tuning = content.levels.tuning;
    // The default system, level 1: a fresh store plays exactly these stages.
    levels.wholeLevelList.push_back(LevelSystem{{LevelInfo{stages}}});

    // The singletons are replaced before the scene is built, so that nothing an earlier play
    // stored, logged or drew from the generator reaches this one.
    eng::Log::clearMemory();
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Random::seed(kSeed + setup.seed);
    HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    SceneConfig config;
    config.content = &levels;
    config.shop = &content.shop;
    config.themes = &content.themes;
    auto scene = std::make_unique<eng::Scene>();
    const GameScene game = buildGameScene(*scene, config);
    GameManager* gm = game.gameManager;

    // The fragments draw from a generator of their own and touch the road only.
    if (!setup.fragments && MeshFracture::instance)
        MeshFracture::instance->fragmentsPerPiece = 0;
    Bot bot;
    bot.setReactionSeconds(setup.reactionSeconds);
    if (setup.model)
        bot.setPlayer(*setup.model, setup.seed);
    eng::UiPointer pointer;
    // At most three stages count towards a pass; a longer list is passed once three are completed.
    const int stageCount = static_cast<int>(std::min<std::size_t>(stages.size(), 3));
    bool playing = false;
    double lastProgress = 0.0;
    double playStart = 0.0;
    int progress = -1;
    int gameOvers = 0;
    Trial trial;
    for (;;) {
        eng::Scene& s = *scene;
        const double now = s.clock().time();
        // The clocks of the two time limits start only when the first shot is possible, so loading
        // and the intro cost the bot nothing.
        if (!playing && gm && gm->gameState == GameState::READY_FOR_SHOOT) {
            playing = true;
            playStart = lastProgress = now;
        }
        // Tested before the limits below, so a level completed on the last step counts as passed.
        // Without a game manager the play ends as failed.
        if (!gm || gm->stagesCompleted >= stageCount) {
            trial.passed = gm != nullptr;
            break;
        }
        if (gm->gameOvers >= setup.maxAttempts)
            break;
        // Each new attempt has the whole time of a play.
        if (gm->gameOvers != gameOvers) {
            gameOvers = gm->gameOvers;
            playStart = now;
        }
        // Folds score, stages and game overs into one number whose change means that something
        // happened. A score of 30 in the second stage gives 1030. Only the change matters, not the
        // direction, so a score reset is progress too.
        const int p = gm->score() + 1000 * gm->stagesCompleted + 100000 * gm->gameOvers;
        if (p != progress) {
            progress = p;
            lastProgress = now;
        }
        // Two limits: kStuckSeconds without any change, and kSecondsPerStage times the stage count
        // for one attempt, which is 180 s for two stages.
        if (playing && (now - lastProgress > kStuckSeconds ||
                        now - playStart > kSecondsPerStage * stageCount)) {
            break;
        }
        // The order matters: the frame is opened, the bot writes its input into it, the pointer
        // passes that input to the UI, and only then does the scene step on it.
        s.input().beginFrame();
        bot.feed(s, s.input(), [&s](std::string_view name) { click(s, name); });
        pointer.process(s, s.input());
        s.step(playing ? kPlayStep : kIntroStep);
    }
    // Read before the scene is destroyed. A pass after two game overs makes 3 attempts. A play
    // that got stuck before its first game over makes 0, which judge and measure both correct.
    trial.attempts = (gm ? gm->gameOvers : 0) + (trial.passed ? 1 : 0);
    scene.reset();
    // Comes after the scene is gone, so that messages from its teardown are dropped as well.
    eng::Log::clearMemory();
    return trial;
}

// Plays the level with one model under seeds 1 to `plays` and adds up the outcomes. Passes at the
// first, first and third attempt and one play never passed give 0 + 0 + 2 + 6 = 8 failures in 1 +
// 1 + 3 + 6 = 11 attempts, 2 first tries and a longest streak of 6.
LevelChecker::ModelFigures LevelChecker::measure(const Content& content,
                                                 const std::vector<StageInfoPtr>& stages,
                                                 PlayerModel::Skill model, bool fragments,
                                                 int plays) {
    ModelFigures f;
    PlaySetup setup;
    setup.model = &model;
    setup.maxAttempts = kTrapStreak;
    setup.fragments = fragments;
    for (int seed = 1; seed <= plays; ++seed) {
        setup.seed = static_cast<std::uint64_t>(seed);
        const Trial t = play(content, stages, setup);
        // A play that was not passed counts as a full streak even when it ended early by getting
        // stuck; otherwise a stage where the model can do nothing would look easy.
        const int failed = t.passed ? t.attempts - 1 : std::max(t.attempts, kTrapStreak);
        ++f.plays;
        f.firstTries += t.passed && t.attempts == 1 ? 1 : 0;
        f.failures += failed;
        f.attempts += failed + (t.passed ? 1 : 0);
        // The failures of one play come one after another: the pass ends them.
        f.longestStreak = std::max(f.longestStreak, failed);
    }
    return f;
}

// Measures the models if asked, then finds the margin by replaying the level with slower and
// slower bots. This takes up to 2 + kMarginSteps plays besides those of the models. A level failed
// at the base delay keeps a margin of 0.
LevelChecker::Verdict LevelChecker::judge(const Content& content,
                                          const std::vector<StageInfoPtr>& stages, bool withModels,
                                          bool fragments, int plays) {
    Verdict v;
    if (withModels) {
        for (int m = 0; m < kModelCount; ++m)
            v.models[m] = measure(content, stages, kModels[m], fragments, plays);
    }
    PlaySetup setup;
    setup.fragments = fragments;
    auto passesAt = [&](float reaction) {
        setup.reactionSeconds = reaction;
        return play(content, stages, setup);
    };
    const Trial first = passesAt(kReactionSeconds);
    v.passed = first.passed;
    v.attempts = std::max(1, first.attempts);
    if (!first.passed)
        return v;
    // Tries the whole range first: a pass here settles the margin in one play and spares the
    // search.
    if (passesAt(kReactionSeconds + kMaxMargin).passed) {
        v.margin = kMaxMargin;
        return v;
    }
    // Halves the range, with `lo` the longest delay known to pass and `hi` one known to fail. If
    // delays up to 0.3 s pass, 0.5 fails, 0.25 passes, 0.375 and 0.3125 fail, and the margin is
    // 0.25. Four steps over 1 s leave a resolution of 1/16 s, and the result is rounded down. It
    // relies on a slower bot not passing where a faster one fails.
    float lo = 0.0f;
    float hi = kMaxMargin;
    for (int i = 0; i < kMarginSteps; ++i) {
        const float mid = 0.5f * (lo + hi);
        (passesAt(kReactionSeconds + mid).passed ? lo : hi) = mid;
    }
    v.margin = lo;
    return v;
}

// Identical lists are judged again here, unlike in checkAll, so job and verdict indexes match
// those of `levels`. Fragments are off, as they change no result.
std::vector<LevelChecker::Verdict> LevelChecker::judgeEach(
    const Content& content, const std::vector<std::vector<StageInfoPtr>>& levels, int workers,
    bool withModels, int plays) {
    std::vector<Job> jobs;
    for (const auto& stages : levels)
        jobs.push_back(Job{stages, {}, plays});
    judgeAll(jobs, workers, [&](const Job& job) {
        return judge(content, job.stages, withModels, false, job.plays);
    });
    std::vector<Verdict> verdicts;
    for (const Job& job : jobs)
        verdicts.push_back(job.verdict);
    return verdicts;
}

// Works in passes: collect the jobs and remember which job each stage and level uses, judge them
// all, fit the traps over the stages, then write the report from the remembered indexes.
nlohmann::json LevelChecker::checkAll(const Content& content, int workers) {
    using nlohmann::json;
    const LevelContent& c = content.levels;
    // Identical stage lists are judged once.
    std::vector<Job> jobs;
    // Keyed by the addresses of the records, in order. Two levels share a job only when they name
    // the same record objects in the same sequence; equal copies stay apart.
    std::map<std::vector<const StageInfo*>, int> jobOf;
    auto jobFor = [&](const std::vector<StageInfoPtr>& stages, int plays = kModelPlays) {
        std::vector<const StageInfo*> key;
        for (const StageInfoPtr& s : stages)
            key.push_back(s.get());
        // The size before the insertion is the index the new job will get. For a known key emplace
        // changes nothing and returns the old index.
        auto [it, added] = jobOf.emplace(key, static_cast<int>(jobs.size()));
        if (added)
            jobs.push_back(Job{stages, {}, plays});
        // The reference is taken after the push_back, which may move the whole vector. The job
        // keeps the largest number of plays anyone asked for, so a list found in both the default
        // system and another gets 24 rather than 4.
        Job& job = jobs[static_cast<std::size_t>(it->second)];
        job.plays = std::max(job.plays, plays);
        return it->second;
    };
    std::vector<std::vector<int>> stageJobs(4);
    for (int list = 0; list < 4; ++list) {
        for (const StageInfoPtr& s : listOf(c, list).stages)
            stageJobs[static_cast<std::size_t>(list)].push_back(jobFor({s}));
    }
    std::vector<std::vector<int>> levelJobs;
    // System numbers are one below their index in wholeLevelList; the ladder below applies the
    // same shift.
    const std::size_t defaultSystem = Values::kDefaultLevelGroupID + 1;
    for (std::size_t s = 0; s < c.wholeLevelList.size(); ++s) {
        levelJobs.emplace_back();
        const int plays = s == defaultSystem ? kDefaultSystemPlays : kModelPlays;
        for (const LevelInfo& level : c.wholeLevelList[s].levelList)
            levelJobs.back().push_back(jobFor(level.stages, plays));
    }
    judgeAll(jobs, workers,
             [&](const Job& job) { return judge(content, job.stages, true, false, job.plays); });

    // Both lists run through the four stage lists in order, one entry per record. The report loop
    // walks them the same way, which is why the length of `stages` so far serves as the index.
    std::vector<float> formulas;
    std::vector<Verdict> stageVerdicts;
    for (int list = 0; list < 4; ++list) {
        const auto& records = listOf(c, list).stages;
        for (std::size_t i = 0; i < records.size(); ++i) {
            formulas.push_back(LevelDifficulty::stageDifficulty(*records[i]));
            stageVerdicts.push_back(jobs[static_cast<std::size_t>(stageJobs[list][i])].verdict);
        }
    }
    float line[2] = {0.0f, 0.0f};
    const std::vector<bool> trapped = findTraps(formulas, stageVerdicts, line);
    const Line predict{line[0], line[1]};

    json report = json::object();
    report["reactionSeconds"] = kReactionSeconds;
    report["maxMargin"] = kMaxMargin;
    report["modelPlays"] = kModelPlays;
    report["defaultSystem"] = defaultSystem;
    report["defaultSystemPlays"] = kDefaultSystemPlays;
    report["prediction"] = {{"intercept", round3(predict.a)}, {"slope", round3(predict.b)}};
    json stages = json::array();
    for (int list = 0; list < 4; ++list) {
        const auto& records = listOf(c, list).stages;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::size_t at = stages.size();
            const float formula = formulas[at];
            json entry = verdictJson(stageVerdicts[at]);
            entry["list"] = kListNames[list];
            entry["index"] = i;
            entry["formula"] = round3(formula);
            entry["predicted"] = round3(predict.a + predict.b * formula);
            entry["trap"] = static_cast<bool>(trapped[at]);
            stages.push_back(entry);
        }
    }
    report["stages"] = stages;
    json systems = json::array();
    std::vector<std::vector<const Verdict*>> systemVerdicts;
    for (std::size_t s = 0; s < c.wholeLevelList.size(); ++s) {
        json levels = json::array();
        const auto& list = c.wholeLevelList[s].levelList;
        systemVerdicts.emplace_back();
        for (std::size_t l = 0; l < list.size(); ++l) {
            const Verdict& v = jobs[static_cast<std::size_t>(levelJobs[s][l])].verdict;
            // Points into `jobs`, which must not grow from here on.
            systemVerdicts.back().push_back(&v);
            json entry = verdictJson(v);
            entry["level"] = l + 1;
            entry["formula"] = round3(LevelDifficulty::levelDifficulty(list[l]));
            levels.push_back(entry);
        }
        systems.push_back(
            {{"index", s},
             {"difficulty", round3(pooled(systemVerdicts.back())[kCasual].failuresPerAttempt())},
             {"blocks", blocksJson(systemVerdicts.back())},
             {"levels", levels}});
    }
    report["systems"] = systems;
    json ladder = json::array();
    const GameManager defaults;
    for (std::size_t rung = 0; rung < defaults.adaptiveList.size(); ++rung) {
        const std::size_t system = static_cast<std::size_t>(defaults.adaptiveList[rung] + 1);
        // A rung whose system is not in this content is left out, so the `rung` numbers in the
        // report may have gaps.
        if (system >= systems.size())
            continue;
        // The mean margin over the system's levels, taken from the rounded values in the report.
        // Levels that could not be passed count as 0 and pull it down.
        float margin = 0.0f;
        const json& levels = systems[system]["levels"];
        for (const json& l : levels)
            margin += l["margin"].get<float>();
        ladder.push_back({{"rung", rung},
                          {"system", system},
                          {"difficulty", systems[system]["difficulty"]},
                          {"models", modelsJson(pooled(systemVerdicts[system]))},
                          {"margin", round3(levels.empty() ? 0.0f : margin / levels.size())}});
    }
    report["ladder"] = ladder;
    report["jobs"] = jobs.size();
    return report;
}

// Fits casual failures on the formula over all the given stages, then flags those far above the
// line or with a full streak. The verdicts must carry the models' figures. If the lengths differ,
// the surplus entries are ignored and get no flag.
std::vector<bool> LevelChecker::findTraps(const std::vector<float>& formula,
                                          const std::vector<Verdict>& verdicts, float* line) {
    // What speed, pattern and obstacles predict of a stage's casual failures.
    std::vector<std::pair<float, float>> points;
    for (std::size_t i = 0; i < verdicts.size() && i < formula.size(); ++i)
        points.emplace_back(formula[i], verdicts[i].models[kCasual].failuresPerAttempt());
    const Line fit = fitLine(points);
    if (line) {
        line[0] = fit.a;
        line[1] = fit.b;
    }
    std::vector<bool> traps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A novice may well be stopped by a hard stage; a trap stops the others.
        bool streak = false;
        for (int m = kCasual; m < kModelCount; ++m)
            streak = streak || verdicts[i].models[m].longestStreak >= kTrapStreak;
        // With a fit of 0.05 + 0.1 * formula, a stage of formula 2 is expected to fail 0.25 of the
        // attempts and becomes a trap above 0.6.
        traps.push_back(streak || points[i].second > fit.a + fit.b * points[i].first + kTrapExcess);
    }
    return traps;
}

// Builds names such as "stage hard:3", the index counting from 0 within its list. An entry without
// the flag counts as no trap.
std::vector<std::string> LevelChecker::traps(const nlohmann::json& report) {
    std::vector<std::string> names;
    for (const auto& s : report["stages"]) {
        if (s.value("trap", false))
            names.push_back("stage " + s["list"].get<std::string>() + ":" +
                            std::to_string(s["index"].get<int>()));
    }
    return names;
}

// Goes by `passed`, the fair bot's result at the base delay; the models play no part. Stage
// indexes count from 0, level numbers from 1. The report must hold both `stages` and `systems`, as
// checkAll writes them.
std::vector<std::string> LevelChecker::failures(const nlohmann::json& report) {
    std::vector<std::string> names;
    for (const auto& s : report["stages"]) {
        if (!s["passed"].get<bool>())
            names.push_back("stage " + s["list"].get<std::string>() + ":" +
                            std::to_string(s["index"].get<int>()));
    }
    for (const auto& system : report["systems"]) {
        for (const auto& l : system["levels"]) {
            if (!l["passed"].get<bool>())
                names.push_back("system " + std::to_string(system["index"].get<int>()) + " level " +
                                std::to_string(l["level"].get<int>()));
        }
    }
    return names;
}

// Returns 2 for an unwritable target, bad content, an impassable stage or level, or a trap; 1 when
// writing the finished report fails; else 0.
int LevelChecker::run(const std::string& contentDir, const std::string& reportFile) {
    const auto started = std::chrono::steady_clock::now();
    eng::Log::setEchoToStderr(false);
    std::string unwritable;
    // Asked before anything is played, so that a wrong path is reported at once and not after the
    // whole check.
    if (!reportFile.empty() && !LevelPlot::canWriteAll(reportFile, unwritable)) {
        std::cerr << "ringshot: " << unwritable << "\n";
        return 2;
    }
    LoadResult loaded = ContentLoader::load(contentDir);
    ShopLoader::Result shop = ShopLoader::load(contentDir);
    ThemeLoader::Result themes = ThemeLoader::load(contentDir);
    if (!loaded.ok() || !shop.ok() || !themes.ok()) {
        // Names only the first loader that failed, in the order levels, shop, themes.
        std::cerr << "ringshot: bad content: "
                  << (!loaded.ok() ? loaded.error
                      : !shop.ok() ? shop.error
                                   : themes.error)
                  << "\n";
        return 2;
    }
    Content content{std::move(*loaded.content), std::move(*shop.content),
                    std::move(*themes.content)};
    nlohmann::json report = checkAll(content);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report["seconds"] = std::round(seconds * 10.0) / 10.0;
    double cpu = 0.0;
    // The plays run mostly in the workers, so their time is added to this process's own. With
    // several workers the sum can be well above the elapsed seconds.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage use{};
        if (getrusage(who, &use) == 0)
            cpu += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    }
    report["cpuSeconds"] = std::round(cpu * 10.0) / 10.0;
    const std::vector<std::string> failed = failures(report);
    if (!reportFile.empty()) {
        std::string error;
        if (!LevelPlot::writeAll(report, reportFile, error)) {
            std::cerr << "ringshot: " << error << "\n";
            return 1;
        }
    }
    std::cout << "level check: " << report["stages"].size() << " stages, "
              << report["systems"].size() << " systems, " << report["jobs"].get<int>()
              << " distinct levels played in " << report["seconds"].get<double>() << " s ("
              << report["cpuSeconds"].get<double>() << " s of processor time)\n";
    // The report is already written at this point, so a failed check still leaves its files for
    // inspection.
    for (const std::string& name : failed) {
        std::cerr << "ringshot: " << name << " cannot be passed at a " << kReactionSeconds
                  << " s reaction delay\n";
    }
    const std::vector<std::string> trapped = traps(report);
    for (const std::string& name : trapped)
        std::cerr << "ringshot: " << name << " is a trap\n";
    return failed.empty() && trapped.empty() ? 0 : 2;
}

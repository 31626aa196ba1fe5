// The headless frame in steady play and in real play, and the heap allocations they make.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "app/Bot.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "player/BallPool.h"
#include "rings/MeshFracture.h"

namespace {

int ballsInFlight() {
    return BallPool::instance ? static_cast<int>(BallPool::instance->activeBallList.size()) : 0;
}

// Steady play (see SteadyPlay), tweens running.
void BM_SteadyPlayFrame(benchmark::State& state) {
    BenchGame g;
    if (!g.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    SteadyPlay play;
    if (const std::string error = play.start(g); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }

    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play.recycle();
        state.ResumeTiming();
        const long long before = allocationCount();
        g.frame();
        allocations += allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["balls_in_flight"] = benchmark::Counter(ballsInFlight());
}
BENCHMARK(BM_SteadyPlayFrame);

// A fresh folder for the run's SQLite store, removed afterwards.
struct TempStore {
    std::filesystem::path dir;
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ringshot-bench-XXXXXX");
        if (char* made = mkdtemp(pattern.data()))
            dir = made;
    }
    ~TempStore() {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// This thread's CPU time in microseconds: on a shared machine a frame's figure does not grow
// while the thread waits for a core.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The bot's panel presses, as --bot makes them.
void pressButton(eng::Scene& scene, std::string_view name) {
    eng::GameObject* o = scene.find(name);
    if (eng::Button* button = o ? o->getComponent<eng::Button>() : nullptr)
        button->click();
}

// Median, p99 and worst of one figure per frame, as counters named PREFIX_median_us, ...
void reportFrames(benchmark::State& state, const std::string& prefix,
                  const std::vector<double>& micros) {
    state.counters[prefix + "_median_us"] = benchmark::Counter(percentile(micros, 0.5));
    state.counters[prefix + "_p99_us"] = benchmark::Counter(percentile(micros, 0.99));
    state.counters[prefix + "_max_us"] =
        benchmark::Counter(micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()));
}

// The kinds of frame BM_RealPlay reports apart.
enum class FrameKind : char { Load, Stage, Burst, Other };

// One two-minute run of real play: a figure per timed frame, in frame order.
struct RealPlayRun {
    std::string error;            // empty when the game started and played
    std::vector<double> game;     // the game's frame without the bot, thread CPU us
    std::vector<double> bots;     // the bot's own time
    std::vector<double> physics;  // the physics step's share of the game's frame
    std::vector<FrameKind> kinds;
    long long allocations = 0;
    long long worstAllocations = 0;
    int levels = 0;
};

// The worst frame of some kind, and where it is (-1 for none).
struct Worst {
    double us = 0.0;
    long frame = -1;
};

Worst worstOf(const std::vector<double>& game, const std::vector<FrameKind>& kinds,
              const std::optional<FrameKind>& kind) {
    Worst worst;
    for (std::size_t i = 0; i < game.size(); ++i) {
        if ((!kind || kinds[i] == *kind) && (worst.frame < 0 || game[i] > worst.us))
            worst = {game[i], static_cast<long>(i)};
    }
    return worst;
}

// The frames RINGSHOT_COUNT_FRAMES names (numbers split by commas), counted under callgrind.
std::vector<long> pickedFrames() {
    std::vector<long> picked;
    if (const char* list = std::getenv("RINGSHOT_COUNT_FRAMES")) {
        for (char* at = const_cast<char*>(list); *at;) {
            char* end = nullptr;
            const long n = std::strtol(at, &end, 10);
            if (end == at)
                break;
            picked.push_back(n);
            at = *end ? end + 1 : end;
        }
    }
    return picked;
}

// The bot plays two minutes of game time from a fresh SQLite store with seed 7, levels won and
// lost, glass breaking and flying, new stages built and levels loaded. Every frame after the
// first level is loaded is timed and its allocations counted. The bot is the player, not the
// game: it runs here as --bot runs it, but its time is taken out of the game's frame (what the
// buttons it presses do counts as the game's). Frames are timed in the thread's CPU time (a
// frame that waited for a core on a busy machine is not longer). A load frame loads a level, a
// stage frame moves to the next stage of a level, a burst frame throws glass fragments or is
// the next, whose physics step first moves them. Play is the same every run, frame for frame.
// Run under callgrind, each load, stage and burst frame's instructions (and those of the frames
// RINGSHOT_COUNT_FRAMES names), the bot's left out, go to a dump of their own named by its kind.
RealPlayRun playTwoMinutes() {
    constexpr double kPlaySeconds = 120.0;
    RealPlayRun run;
    TempStore store;
    eng::Options options;
    options.headless = true;
    options.seed = 7;
    options.seconds = kPlaySeconds;
    options.storeDir = store.dir.string();
    eng::Log::setEchoToStderr(false);
    // As the game's main does: no log lines kept in memory.
    eng::Log::setKeepLines(false);
    GameApp app;
    if (store.dir.empty() ||
        app.setup(options, {"", RINGSHOT_SOURCE_CONTENT_DIR}) != GameApp::kExitOk) {
        run.error = "the game does not start";
        return run;
    }
    eng::Scene& scene = app.scene();
    Bot bot;
    double botMicros = 0.0;
    // What a pressed button does (a level load, a panel) is the game's work, not the bot's.
    double pressMicros = 0.0;
    // Under callgrind the bot's own instructions are left out of the frame's count.
    const bool counting = RUNNING_ON_VALGRIND;
    const Bot::Click click = [&](std::string_view name) {
        if (counting)
            CALLGRIND_TOGGLE_COLLECT;
        const double t0 = threadMicros();
        pressButton(scene, name);
        pressMicros += threadMicros() - t0;
        if (counting)
            CALLGRIND_TOGGLE_COLLECT;
    };
    const std::function<void(eng::Input&)> feed = [&](eng::Input& input) {
        pressMicros = 0.0;
        if (counting)
            CALLGRIND_TOGGLE_COLLECT;
        const double t0 = threadMicros();
        bot.feed(scene, input, click);
        botMicros = threadMicros() - t0 - pressMicros;
        if (counting)
            CALLGRIND_TOGGLE_COLLECT;
    };
    double physicsMicros = 0.0;
    if (scene.physicsStep) {
        scene.physicsStep = [step = scene.physicsStep, &physicsMicros](float dt) {
            const double t0 = threadMicros();
            step(dt);
            physicsMicros += threadMicros() - t0;
        };
    }
    const auto dt = static_cast<float>(options.dt);
    while (!app.finished() && GameManager::instance->gameState != GameState::READY_FOR_SHOOT) {
        app.frame(dt, feed);
        eng::Log::clearMemory();
    }

    const auto expected = static_cast<std::size_t>(kPlaySeconds / options.dt) + 16;
    run.game.reserve(expected);
    run.bots.reserve(expected);
    run.physics.reserve(expected);
    run.kinds.reserve(expected);
    int burstsSeen = MeshFracture::instance ? MeshFracture::instance->burstCount() : 0;
    int sinceBurst = 2;
    const std::vector<long> picked = counting ? pickedFrames() : std::vector<long>{};
    long frame = 0;
    while (!app.finished()) {
        botMicros = 0.0;
        physicsMicros = 0.0;
        const int loadsBefore = GameManager::instance->levelLoads();
        const int stageBefore = GameManager::instance->currentStage;
        if (counting)
            CALLGRIND_ZERO_STATS;
        const long long before = allocationCount();
        const double t0 = threadMicros();
        app.frame(dt, feed);
        const double us = threadMicros() - t0;
        const int burstsNow = MeshFracture::instance ? MeshFracture::instance->burstCount() : 0;
        sinceBurst = burstsNow != burstsSeen ? 0 : sinceBurst + 1;
        burstsSeen = burstsNow;
        const bool load = GameManager::instance->levelLoads() != loadsBefore;
        const bool stage = !load && GameManager::instance->currentStage != stageBefore;
        const bool burst = !load && !stage && sinceBurst < 2;
        if (counting && load)
            CALLGRIND_DUMP_STATS_AT("load frame");
        else if (counting && stage)
            CALLGRIND_DUMP_STATS_AT("stage frame");
        else if (counting && burst)
            CALLGRIND_DUMP_STATS_AT("burst frame");
        else if (counting && std::find(picked.begin(), picked.end(), frame) != picked.end())
            CALLGRIND_DUMP_STATS_AT("picked frame");
        ++frame;
        run.kinds.push_back(load    ? FrameKind::Load
                            : stage ? FrameKind::Stage
                            : burst ? FrameKind::Burst
                                    : FrameKind::Other);
        eng::Log::clearMemory();
        const long long made = allocationCount() - before;
        run.allocations += made;
        run.worstAllocations = std::max(run.worstAllocations, made);
        run.game.push_back(us - botMicros);
        run.bots.push_back(botMicros);
        run.physics.push_back(physicsMicros);
    }
    run.levels = app.report().value("levelsCompleted", 0);
    return run;
}

// The worst frame of each kind as counters PREFIXload_max_us, ..., and of all as PREFIXmax_us.
void reportWorst(benchmark::State& state, const std::string& prefix,
                 const std::vector<double>& game, const std::vector<FrameKind>& kinds) {
    state.counters[prefix + "load_max_us"] = worstOf(game, kinds, FrameKind::Load).us;
    state.counters[prefix + "stage_max_us"] = worstOf(game, kinds, FrameKind::Stage).us;
    state.counters[prefix + "burst_max_us"] = worstOf(game, kinds, FrameKind::Burst).us;
    state.counters[prefix + "other_max_us"] = worstOf(game, kinds, FrameKind::Other).us;
}

// Real play (playTwoMinutes), once. Counters: game_median_us, game_p99_us, game_max_us (level
// loads are among the frames, so it is the worst of them), the physics step's share
// game_physics_* and the rest of the frame game_rest_*, game_max_frame_physics_us the physics of
// the worst frame, the bot's own time bot_*; load_max_us, stage_max_us, burst_max_us and
// other_max_us the worst frame of each kind, other_max_frame the number of the worst other one
// (to count it under callgrind through RINGSHOT_COUNT_FRAMES); allocs_per_frame and
// allocs_worst_frame.
void BM_RealPlay(benchmark::State& state) {
    for (auto _ : state) {
        const RealPlayRun run = playTwoMinutes();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        double total = 0.0;
        std::vector<double> rest(run.game.size());
        for (std::size_t i = 0; i < run.game.size(); ++i) {
            total += run.game[i];
            rest[i] = run.game[i] - run.physics[i];
        }
        state.SetIterationTime(total * 1e-6);

        const auto frames = static_cast<double>(run.game.size());
        state.counters["frames"] = benchmark::Counter(frames);
        reportFrames(state, "game", run.game);
        reportFrames(state, "game_physics", run.physics);
        reportFrames(state, "game_rest", rest);
        const Worst worst = worstOf(run.game, run.kinds, std::nullopt);
        state.counters["game_max_frame_physics_us"] =
            worst.frame < 0 ? 0.0 : run.physics[static_cast<std::size_t>(worst.frame)];
        reportFrames(state, "bot", run.bots);
        const auto count = [&](FrameKind kind) {
            return static_cast<double>(std::count(run.kinds.begin(), run.kinds.end(), kind));
        };
        state.counters["load_frames"] = count(FrameKind::Load);
        state.counters["burst_frames"] = count(FrameKind::Burst);
        state.counters["stage_frames"] = count(FrameKind::Stage);
        reportWorst(state, "", run.game, run.kinds);
        state.counters["other_max_frame"] =
            static_cast<double>(worstOf(run.game, run.kinds, FrameKind::Other).frame);
        state.counters["allocs_per_frame"] =
            benchmark::Counter(frames > 0 ? static_cast<double>(run.allocations) / frames : 0.0);
        state.counters["allocs_worst_frame"] =
            benchmark::Counter(static_cast<double>(run.worstAllocations));
        state.counters["levels"] = benchmark::Counter(static_cast<double>(run.levels));
    }
}
BENCHMARK(BM_RealPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Real play replayed: the same two minutes played kRuns times. Play is the same frame for frame,
// so each frame's least time over the runs is its cost on a free core, with what else the
// machine did at that moment (other processes, interrupts, a busy sibling core) left out; one
// run's worst frame is often such a moment. Counters: steady_median_us, steady_p99_us,
// steady_max_us and steady_{load,stage,burst,other}_max_us over those least times;
// run_max_us_worst and run_max_us_best, the worst and best of the runs' own game_max_us,
// run_max_frame_least_us the least time of the frame that was run_max_us_worst; and
// same_play, 1 when every run had the same frames, kinds and levels (else the figures are
// skipped).
void BM_RealPlayReplayed(benchmark::State& state) {
    constexpr int kRuns = 5;
    for (auto _ : state) {
        std::vector<double> least;
        std::vector<FrameKind> kinds;
        int levels = -1;
        double runMaxWorst = 0.0;
        double runMaxBest = 0.0;
        long runMaxWorstFrame = -1;
        double total = 0.0;
        for (int r = 0; r < kRuns; ++r) {
            const RealPlayRun run = playTwoMinutes();
            if (!run.error.empty()) {
                state.SkipWithError(run.error.c_str());
                return;
            }
            const Worst runMax = worstOf(run.game, run.kinds, std::nullopt);
            if (r == 0 || runMax.us > runMaxWorst) {
                runMaxWorst = runMax.us;
                runMaxWorstFrame = runMax.frame;
            }
            runMaxBest = r == 0 ? runMax.us : std::min(runMaxBest, runMax.us);
            if (r == 0) {
                least = run.game;
                kinds = run.kinds;
                levels = run.levels;
            } else if (run.kinds != kinds || run.levels != levels) {
                state.SkipWithError("the runs did not play the same frames");
                return;
            } else {
                for (std::size_t i = 0; i < least.size(); ++i)
                    least[i] = std::min(least[i], run.game[i]);
            }
            for (const double us : run.game)
                total += us;
        }
        state.SetIterationTime(total * 1e-6);
        state.counters["frames"] = static_cast<double>(least.size());
        reportFrames(state, "steady", least);
        reportWorst(state, "steady_", least, kinds);
        state.counters["run_max_us_worst"] = runMaxWorst;
        state.counters["run_max_us_best"] = runMaxBest;
        state.counters["run_max_frame_least_us"] =
            runMaxWorstFrame < 0 ? 0.0 : least[static_cast<std::size_t>(runMaxWorstFrame)];
        state.counters["same_play"] = 1.0;
    }
}
BENCHMARK(BM_RealPlayReplayed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

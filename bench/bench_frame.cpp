// The headless frame in steady play and in real play, and the heap allocations they make.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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

// Real play: the bot plays two minutes of game time from a fresh SQLite store, levels won
// and lost, glass breaking and flying, new stages built and levels loaded. Every frame after
// the first level is loaded is timed and its allocations counted. The bot is the player, not
// the game: it runs here as --bot runs it, but its time is taken out of the game's frame and
// reported apart (bot_*; what the buttons it presses do counts as the game's); the physics step's
// share of the game's frame is game_physics_*, the rest of the frame game_rest_*, and
// game_max_frame_physics_us the physics of the worst frame. Level loads are among the frames, so
// game_max_us is the worst of them. Frames are timed in the thread's CPU time (a frame that waited
// for a core on a busy machine is not longer). load_max_us, stage_max_us, burst_max_us and
// other_max_us are the worst level-load frame, move to the next stage, glass-burst frame and other
// frame apart. Run under callgrind
// (bench/frame_instructions.py), each load, stage and burst frame's instructions, the bot's left
// out, go to a dump of their own.
void BM_RealPlay(benchmark::State& state) {
    constexpr double kPlaySeconds = 120.0;
    for (auto _ : state) {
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
            state.SkipWithError("the game does not start");
            return;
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
        std::vector<double> game, bots, physics, rest;
        game.reserve(expected);
        bots.reserve(expected);
        physics.reserve(expected);
        rest.reserve(expected);
        double worst = -1.0;
        double worstPhysics = 0.0;
        long long allocations = 0;
        long long worstAllocations = 0;
        double total = 0.0;
        // The worst frame of each kind: level loads, glass bursts (the frame that throws the
        // fragments and the next, whose physics step first moves them), moves to the next stage
        // of a level, and every other frame.
        std::vector<double> loads, bursts, stages, others;
        loads.reserve(expected);
        bursts.reserve(expected);
        stages.reserve(expected);
        others.reserve(expected);
        int burstsSeen = MeshFracture::instance ? MeshFracture::instance->burstCount() : 0;
        int sinceBurst = 2;
        // Frames are numbered from the first timed one; play is the same every run, so the
        // worst other frame (other_max_frame) can be counted under callgrind by naming it in
        // RINGSHOT_COUNT_FRAMES (numbers split by commas).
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
        long frame = 0;
        long worstOtherFrame = -1;
        double worstOther = -1.0;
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
            // Each load, stage and burst frame's instructions in a dump of its own, named by its
            // kind.
            if (counting && load)
                CALLGRIND_DUMP_STATS_AT("load frame");
            else if (counting && stage)
                CALLGRIND_DUMP_STATS_AT("stage frame");
            else if (counting && burst)
                CALLGRIND_DUMP_STATS_AT("burst frame");
            else if (counting && std::find(picked.begin(), picked.end(), frame) != picked.end())
                CALLGRIND_DUMP_STATS_AT("picked frame");
            if (!load && !stage && !burst && us - botMicros > worstOther) {
                worstOther = us - botMicros;
                worstOtherFrame = frame;
            }
            ++frame;
            (load ? loads : stage ? stages : burst ? bursts : others).push_back(us - botMicros);
            eng::Log::clearMemory();
            const long long made = allocationCount() - before;
            allocations += made;
            worstAllocations = std::max(worstAllocations, made);
            game.push_back(us - botMicros);
            bots.push_back(botMicros);
            physics.push_back(physicsMicros);
            rest.push_back(us - botMicros - physicsMicros);
            if (us - botMicros > worst) {
                worst = us - botMicros;
                worstPhysics = physicsMicros;
            }
            total += us - botMicros;
        }
        state.SetIterationTime(total * 1e-6);

        const auto frames = static_cast<double>(game.size());
        state.counters["frames"] = benchmark::Counter(frames);
        reportFrames(state, "game", game);
        reportFrames(state, "game_physics", physics);
        reportFrames(state, "game_rest", rest);
        state.counters["game_max_frame_physics_us"] = benchmark::Counter(worstPhysics);
        reportFrames(state, "bot", bots);
        const auto worstOf = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        state.counters["load_frames"] = benchmark::Counter(static_cast<double>(loads.size()));
        state.counters["load_max_us"] = benchmark::Counter(worstOf(loads));
        state.counters["burst_frames"] = benchmark::Counter(static_cast<double>(bursts.size()));
        state.counters["burst_max_us"] = benchmark::Counter(worstOf(bursts));
        state.counters["stage_frames"] = benchmark::Counter(static_cast<double>(stages.size()));
        state.counters["stage_max_us"] = benchmark::Counter(worstOf(stages));
        state.counters["other_max_us"] = benchmark::Counter(worstOf(others));
        state.counters["other_max_frame"] =
            benchmark::Counter(static_cast<double>(worstOtherFrame));
        state.counters["allocs_per_frame"] =
            benchmark::Counter(frames > 0 ? static_cast<double>(allocations) / frames : 0.0);
        state.counters["allocs_worst_frame"] =
            benchmark::Counter(static_cast<double>(worstAllocations));
        state.counters["levels"] =
            benchmark::Counter(static_cast<double>(app.report().value("levelsCompleted", 0)));
    }
}
BENCHMARK(BM_RealPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

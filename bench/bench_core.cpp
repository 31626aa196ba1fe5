#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "levels/ContentLoader.h"
#include "scene/GameScene.h"

namespace {

// A persistent store in a fresh directory under the system temp dir.
std::unique_ptr<eng::Store> openBenchStore(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "ringshot_bench" / name;
    std::filesystem::remove_all(dir);
    return eng::Store::openDirectory(dir.string());
}

void BM_StoreReadInt(benchmark::State& state) {
    auto store = openBenchStore("read_int");
    if (!store->isPersistent()) {
        state.SkipWithError("store did not open a file");
        return;
    }
    store->setInt("LEVEL", 7);
    const std::string key = "LEVEL";
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(key, 1));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreWriteInt(benchmark::State& state) {
    auto store = openBenchStore("write_int");
    if (!store->isPersistent()) {
        state.SkipWithError("store did not open a file");
        return;
    }
    const std::string key = "BEST_SCORE";
    int value = 0;
    for (auto _ : state)
        store->setInt(key, ++value);
}
BENCHMARK(BM_StoreWriteInt);

// One headless frame of the game once the first level is loaded and waits for play.
void BM_SpineFrame(benchmark::State& state) {
    eng::Log::setEchoToStderr(false);
    LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Random::seed(1);
    SceneConfig config;
    config.content = &*loaded.content;
    eng::Scene scene;
    buildGameScene(scene, config);
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 6 * 60; ++i)
        scene.step(dt);
    for (auto _ : state) {
        scene.input().beginFrame();
        scene.step(dt);
        // The log keeps lines in memory for tests; keep it from growing over millions of frames.
        eng::Log::clearMemory();
    }
}
BENCHMARK(BM_SpineFrame);

}  // namespace

BENCHMARK_MAIN();

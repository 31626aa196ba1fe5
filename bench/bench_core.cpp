#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"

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

}  // namespace

BENCHMARK_MAIN();

// Cost of the preferences store on a real file: a write is one SQLite autocommit into the
// write-ahead log, a read never leaves memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/engine/SqlitePrefsStore.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark run, removed when the run ends.
class BenchFolder {
public:
    // The process id and the name both go into the path, so benchmarks in one process, or two
    // processes at once, do not share a database.
    explicit BenchFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("tesslin-prefs-bench-" + std::to_string(getpid()) + "-" + name)) {
        // Clears what an earlier process with the same id may have left. The folder itself is not
        // created here.
        fs::remove_all(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the process.
        fs::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    fs::path File() const { return path_ / "prefs.db"; }

private:
    fs::path path_;
};

// A handful of keys, as a game saving settings and progress touches.
const std::array<std::string, 8>& Keys() {
    static const std::array<std::string, 8> keys = {"coins", "level", "music", "sound",
                                                    "best",  "lives", "skin",  "tutorial"};
    return keys;
}

void BM_PrefsWriteInt(benchmark::State& state) {
    // Declared before the store, so the store is destroyed first and the folder is removed after
    // it.
    BenchFolder folder("write-int");
    auto store = Engine::SqlitePrefsStore::Open(folder.File());
    if (!store->IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    int32_t i = 0;
    for (auto _ : state) {
        // A key's value changes on each visit: "coins" gets 0, then 8, then 16.
        benchmark::DoNotOptimize(store->SetInt(Keys()[static_cast<size_t>(i) % Keys().size()], i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteInt);

void BM_PrefsWriteText(benchmark::State& state) {
    BenchFolder folder("write-text");
    auto store = Engine::SqlitePrefsStore::Open(folder.File());
    if (!store->IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    std::string text = "player-name-0123456789abcdef-0000";
    size_t i = 0;
    for (auto _ : state) {
        // Ten digits against eight keys: "coins" gets endings 0, 8, 6, so successive writes to one
        // key always differ.
        text.back() = static_cast<char>('0' + i % 10);
        benchmark::DoNotOptimize(store->SetString(Keys()[i % Keys().size()], text));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteText);

void BM_PrefsReadInt(benchmark::State& state) {
    BenchFolder folder("read-int");
    auto store = Engine::SqlitePrefsStore::Open(folder.File());
    // Filled before timing starts, so the timed reads ask for keys already set.
    for (size_t k = 0; k < Keys().size(); ++k)
        store->SetInt(Keys()[k], static_cast<int32_t>(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(Keys()[i % Keys().size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReadInt);

}  // namespace

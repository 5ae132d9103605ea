// The merge phase: a frame of a full 5 × 5 board while the player drags a bullet, and the fill of a
// gun's pool (101 bullets, spread over frames), measured by its worst frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsPool.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/RectTransform.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;

class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// The gameplay scene at level 12 (five rows) with every cell holding a bullet, past the tutorial.
struct MergePhase {
    NullSink quiet;
    ScopedLogSink logScope{quiet};
    SceneRegistry scenes;
    MemoryPrefsStore prefs;
    std::unique_ptr<Runtime> runtime;

    MergePhase() {
        Tesslin::Scenes::Register(scenes);
        AppStatics::ResetAll();
        PlayerPrefs::SetStore(&prefs);
        prefs.SetInt("TutorialDone", 1);
        prefs.SetInt("LevelNumber", 12);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                prefs.SetInt(Tesslin::BulletsGridCell::KeyOf({x, y}), 1 + (x + y * 5) % 20);
        runtime = std::make_unique<Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        for (int i = 0; i < 180; ++i)
            Frame();
    }
    ~MergePhase() {
        runtime.reset();
        PlayerPrefs::SetStore(nullptr);
    }
    void Frame() { runtime->Frame(1.f / 60.f); }
    Vector2 CellCentre(int x, int y) {
        auto* grid = runtime->FindObjectOfType<Tesslin::BulletsGrid>();
        return *grid->gridCells(x, y)->GetComponent<RectTransform>()->ScreenCenter();
    }
};

void BM_MergePhaseFrameWhileDragging(benchmark::State& state) {
    MergePhase phase;
    Vector2 from = phase.CellCentre(0, 0);
    phase.runtime->pointer.Press(from);
    phase.Frame();
    float dx = 1.f;
    for (int i = 0; i < 20; ++i) {
        phase.runtime->pointer.MoveTo(phase.runtime->pointer.position + Vector2{4.f, 2.f});
        phase.Frame();
    }
    for (auto _ : state) {
        // The finger keeps moving, so every frame carries a drag event and a bullet move.
        dx = -dx;
        phase.runtime->pointer.MoveTo(phase.runtime->pointer.position + Vector2{6.f * dx, 3.f});
        phase.Frame();
    }
}
BENCHMARK(BM_MergePhaseFrameWhileDragging)->Unit(benchmark::kMicrosecond);

void BM_PoolFillWorstFrame(benchmark::State& state) {
    MergePhase phase;
    double worstMicros = 0, framesNeeded = 0;
    int level = 1;
    for (auto _ : state) {
        auto* pool = Tesslin::BulletsPool::Instance.Get();
        int32_t before = pool->QueuedCount(level);
        pool->CreateNewPool(level);
        double worst = 0;
        int frames = 0;
        // The frame that asked for the pool, then one bullet per frame until all 101 are queued.
        do {
            auto start = std::chrono::steady_clock::now();
            phase.Frame();
            auto end = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::micro>(end - start).count());
            ++frames;
        } while (pool->QueuedCount(level) < before + 101 && frames < 500);
        worstMicros = std::max(worstMicros, worst);
        framesNeeded = frames;
        state.SetIterationTime(worst / 1e6);
        level = level % 40 + 1;
    }
    state.counters["worst_frame_us"] = worstMicros;
    state.counters["frames_per_fill"] = framesNeeded;
}
BENCHMARK(BM_PoolFillWorstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

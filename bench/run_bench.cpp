// The run in the real gameplay scene: one frame of the steered run at the heaviest load the game
// can reach (highest bullet 40, so 110 brick rows behind; five loaded guns at five bullets per
// volley and the shortest interval), and the fixed step of a typical automatic run through the
// bricks. Each reports its heap allocations per frame once the pools are warm: there should be none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "grid/Bullet.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsPool.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/host/AllocationCounter.h"
#include "run/BricksGrid.h"
#include "run/Gun.h"
#include "run/GunsHolder.h"
#include "run/PlayerMovement.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;
using namespace Tesslin;

class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// The gameplay scene launched past the tutorial with a saved board, on an in-memory store.
struct Level {
    NullSink quiet;
    ScopedLogSink logScope{quiet};
    SceneRegistry scenes;
    MemoryPrefsStore prefs;
    std::unique_ptr<Runtime> runtime;
    float frameTime = 1.f / 60.f;

    // `level(x, y)` is the bullet saved in cell (x, y) of a board of `rows` rows (0 for none).
    template <typename LevelOf>
    Level(int32_t levelNumber, int rows, LevelOf level) {
        Scenes::Register(scenes);
        AppStatics::ResetAll();
        PlayerPrefs::SetStore(&prefs);
        prefs.SetInt("TutorialDone", 1);
        prefs.SetInt("LevelNumber", levelNumber);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 5; ++x)
                prefs.SetInt(BulletsGridCell::KeyOf({x, y}), level(x, y));
        runtime = std::make_unique<Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        RunFor(2.5f);  // the board is spawned
    }
    ~Level() {
        runtime.reset();
        PlayerPrefs::SetStore(nullptr);
        AppStatics::ResetAll();
    }
    void Frame() { runtime->Frame(frameTime); }
    void RunFor(float seconds) {
        for (float t = 0.f; t < seconds; t += frameTime)
            Frame();
    }
    GameManager& Game() const { return *GameManager::instance.Get(); }
    PlayerMovement& Movement() const { return *Game().playerMovement.Get(); }
    GunsHolder& Guns() const { return *Game().gunsHolder.Get(); }
    int32_t BulletsInFlight() const {
        int32_t n = 0;
        for (const Bullet* b : runtime->FindObjectsOfType<Bullet>())
            if (b->fired) ++n;
        return n;
    }
};

void BM_SteeredRunFrameAtHeaviestLoad(benchmark::State& state) {
    // Five rows of level 40 bullets: every gun is loaded with the strongest bullet there is.
    Level level(12, 5, [](int, int) { return GlobalValues::MAX_BULLET_LEVEL; });
    level.Game().ShootBulletsBtn();
    // Every column breaks through, so that all five guns are loaded when the hand-over comes.
    BricksGrid* bricks = level.Game().bricksGrid.Get();
    if (!bricks || bricks->gridSize.y != 110) {
        state.SkipWithError("the brick section is not the 110 rows of highest bullet 40");
        return;
    }
    for (int32_t x = 0; x < bricks->gridSize.x; ++x)
        bricks->SetInvincible(x);
    for (int i = 0; i < 60 * 40 && !level.Movement().moveSideways; ++i)
        level.Frame();
    GunsHolder& guns = level.Guns();
    if (!level.Movement().moveSideways || guns.selectedGuns.size() != 5) {
        state.SkipWithError("the hand-over did not come with five loaded guns");
        return;
    }
    guns.AddClones(5);
    guns.fireRate = guns.minFireRate;
    // The control panel shows from the frame after the hand-over ends; then the finger goes down in the
    // middle of the screen and stays there: the carrier runs and fires.
    level.RunFor(0.1f);
    level.runtime->pointer.Press({level.runtime->screenWidth / 2.f, level.runtime->screenHeight / 2.f});
    // Warm: the first bullets have flown their range and come back, so the pool covers a full salvo.
    level.RunFor(5.f);

    std::size_t allocations = 0;
    int32_t flying = 0;
    for (auto _ : state) {
        // Boosters on the way may lengthen the interval; the load measured is the shortest one.
        guns.fireRate = guns.minFireRate;
        {
            Host::CountAllocations counting;
            level.Frame();
            allocations += counting.count();
        }
        state.PauseTiming();
        flying = std::max(flying, level.BulletsInFlight());
        state.ResumeTiming();
    }
    if (!level.Movement().PlayerControlled()) state.SkipWithError("the run stopped while measuring");
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocsPerFrame"] = static_cast<double>(allocations) / frames;
    state.counters["bulletsInFlight"] = flying;
    state.counters["bricks"] = static_cast<double>(bricks->gridSize.x * bricks->gridSize.y);
    state.counters["colliders"] = static_cast<double>(level.runtime->System<PhysicsWorld>().ColliderCount());
}
// Nine seconds of the steered run: the carrier meets the end of the track a little later.
BENCHMARK(BM_SteeredRunFrameAtHeaviestLoad)->Unit(benchmark::kMicrosecond)->Iterations(540);

// A typical level's automatic run: four rows of bullets up to level 12 (40 brick rows), one fixed
// step per frame while the board's bullets break the bricks.
void BM_FixedStepTypicalRun(benchmark::State& state) {
    Level level(8, 4, [](int x, int y) { return 1 + (3 * x + 5 * y) % 12; });
    level.frameTime = level.runtime->clock.fixedDeltaTime;
    // The same run once before, then the level loaded anew, as the next level is: the engine's lists
    // have then held as many bricks breaking and effects playing as this run has.
    level.Game().ShootBulletsBtn();
    level.RunFor(8.f);
    level.Game().playNext();
    level.RunFor(2.5f);
    level.Game().ShootBulletsBtn();
    for (int i = 0; i < 10; ++i)
        level.Frame();
    std::size_t allocations = 0;
    for (auto _ : state) {
        {
            Host::CountAllocations counting;
            level.Frame();
            allocations += counting.count();
        }
    }
    if (level.Guns().HandlingTransition() || level.Guns().centerAtParent)
        state.SkipWithError("the run reached the guns while measuring");
    state.counters["allocsPerStep"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(level.runtime->System<PhysicsWorld>().ColliderCount());
}
// The bricks last about five seconds of the run (40 rows at the first model's speed).
BENCHMARK(BM_FixedStepTypicalRun)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The tap that starts the run: it builds the brick section of highest bullet 40 (110 rows of five,
// each brick an object tree of six) in one go. It is the one moment of a level, outside a scene
// load, that makes objects by the thousand; what it allocates per object made is the figure watched.
void BM_ShootBuildsTheBrickSection(benchmark::State& state) {
    Level level(12, 5, [](int, int) { return GlobalValues::MAX_BULLET_LEVEL; });
    std::size_t allocations = 0, made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Game().playNext();
        level.RunFor(2.5f);  // the next level's board is spawned
        const std::size_t before = level.runtime->ObjectCount();
        state.ResumeTiming();
        {
            Host::CountAllocations counting;
            level.Game().ShootBulletsBtn();
            allocations += counting.count();
        }
        made += level.runtime->ObjectCount() - before;
    }
    BricksGrid* bricks = level.Game().bricksGrid.Get();
    if (!bricks || bricks->gridSize.y != 110 || made == 0) {
        state.SkipWithError("the tap did not build the 110 brick rows of highest bullet 40");
        return;
    }
    const double taps = static_cast<double>(state.iterations());
    state.counters["allocsPerTap"] = static_cast<double>(allocations) / taps;
    state.counters["objectsMade"] = static_cast<double>(made) / taps;
    state.counters["allocsPerObject"] = static_cast<double>(allocations) / static_cast<double>(made);
}
BENCHMARK(BM_ShootBuildsTheBrickSection)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Engine costs that must grow in step with the work: each benchmark runs at n and 4n, and the 4n
// time should be about four times the n time (a cost that grows with the square shows as 16×).
//
//   - destroying objects that each run a routine (stopping one owner's routines)
//   - destroying many siblings one by one (leaving the parent's child list)
//   - many routines waiting on one routine that finishes
//   - playing sounds while the play counts are read (what scenario checks do)

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.f / 60.f;

struct World {
    SceneRegistry scenes;
    std::unique_ptr<Runtime> runtime;
    World() {
        scenes.Add(0, "Bench", [] {});
        runtime = std::make_unique<Runtime>(scenes);
        runtime->LoadScene(0);
        runtime->Frame(kFrame);
    }
};

class Looper : public MonoBehaviour {
public:
    int resumed = 0;
    Routine Forever() {
        while (true) {
            co_await WaitForNextFrame{};
            ++resumed;
        }
    }
    bool open = false;
    Routine Gate() {
        co_await WaitUntil([this] { return open; });
    }
    Routine Wait(Coroutine target) {
        co_await target;
        ++resumed;
    }
};

void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["n"] = static_cast<double>(state.range(0));
}

// n objects with a running routine each, destroyed in one frame.
void BM_DestroyObjectsWithRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    Runtime& rt = *world.runtime;
    std::vector<GameObject*> objects;
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* o = rt.CreateObject("Looper");
            auto* looper = o->AddComponent<Looper>();
            looper->StartCoroutine(looper->Forever());
            objects.push_back(o);
        }
        state.ResumeTiming();
        for (GameObject* o : objects)
            rt.Destroy(o);
        rt.Frame(kFrame);
        if (rt.routines.RunningCount() != 0) state.SkipWithError("routines outlived their objects");
    }
    Report(state);
}
BENCHMARK(BM_DestroyObjectsWithRoutines)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// n children of one parent, each destroyed on its own (in creation order, as bricks go).
void BM_DestroySiblingsOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    Runtime& rt = *world.runtime;
    GameObject* parent = rt.CreateObject("Track");
    std::vector<GameObject*> children;
    for (auto _ : state) {
        state.PauseTiming();
        children.clear();
        for (int i = 0; i < n; ++i)
            children.push_back(rt.CreateObject("Brick", parent->transform()));
        state.ResumeTiming();
        for (GameObject* child : children)
            rt.Destroy(child);
        rt.Frame(kFrame);
        if (parent->transform()->childCount() != 0) state.SkipWithError("children left behind");
    }
    Report(state);
}
BENCHMARK(BM_DestroySiblingsOneByOne)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// n routines waiting on one, which then finishes: every waiter wakes in that frame.
void BM_WaitersOnOneRoutine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    Runtime& rt = *world.runtime;
    auto* owner = rt.CreateObject("Target")->AddComponent<Looper>();
    auto* waiters = rt.CreateObject("Waiters")->AddComponent<Looper>();
    for (auto _ : state) {
        state.PauseTiming();
        waiters->resumed = 0;
        owner->open = false;
        Coroutine target = owner->StartCoroutine(owner->Gate());
        for (int i = 0; i < n; ++i)
            waiters->StartCoroutine(waiters->Wait(target));
        state.ResumeTiming();
        owner->open = true;
        rt.Frame(kFrame);
        if (waiters->resumed != n) state.SkipWithError("a waiter did not wake");
    }
    Report(state);
}
BENCHMARK(BM_WaitersOnOneRoutine)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// n plays of a handful of clips, each followed by a read of its count, on a system that has already
// played a lot (a long run's record).
void BM_PlaysWithCountReads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    Runtime& rt = *world.runtime;
    auto* source = rt.CreateObject("Sounds")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    const char* names[] = {"merge", "shoot", "coin", "booster"};
    std::shared_ptr<const AudioClip> clips[4];
    for (int i = 0; i < 4; ++i)
        clips[i] = AudioClip::Make(names[i], 0.2f);
    AudioSystem& audio = rt.System<AudioSystem>();
    for (int i = 0; i < n; ++i) {
        source->clip = clips[i % 4];
        source->Play();
    }
    int total = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            source->clip = clips[i % 4];
            source->Play();
            total += audio.PlayCount(names[i % 4]);
        }
        state.PauseTiming();
        audio.ClearRecord();
        for (int i = 0; i < n; ++i) {
            source->clip = clips[i % 4];
            source->Play();
        }
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(total);
    Report(state);
}
BENCHMARK(BM_PlaysWithCountReads)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

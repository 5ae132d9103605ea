// The engine's frame loop: updates, routines, and what a frame costs when nothing moves.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace Engine;

class Ticker : public MonoBehaviour {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

class Waiter : public MonoBehaviour {
public:
    int resumed = 0;
    Routine Once() {
        co_await WaitForNextFrame{};
        ++resumed;
    }
    Routine Forever() {
        while (true) {
            co_await WaitForNextFrame{};
            ++resumed;
        }
    }
};

struct World {
    SceneRegistry scenes;
    std::unique_ptr<Runtime> runtime;
    explicit World(std::function<void()> build) {
        scenes.Add(0, "Bench", std::move(build));
        runtime = std::make_unique<Runtime>(scenes);
        runtime->LoadScene(0);
        runtime->Frame(1.f / 60.f);
        for (int i = 0; i < 10; ++i)
            runtime->Frame(1.f / 60.f);
    }
};

// One frame with 10,000 live components that each have an Update.
void BM_Frame10kUpdates(benchmark::State& state) {
    World world([] {
        for (int i = 0; i < 10000; ++i)
            GameObject::Create("Ticker")->AddComponent<Ticker>();
    });
    for (auto _ : state)
        world.runtime->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kUpdates);

// The same number of components without an Update: they must cost (almost) nothing per frame.
void BM_Frame10kWithoutUpdate(benchmark::State& state) {
    World world([] {
        for (int i = 0; i < 10000; ++i)
            GameObject::Create("Idle")->AddComponent<MonoBehaviour>();
    });
    for (auto _ : state)
        world.runtime->Frame(1.f / 60.f);
}
BENCHMARK(BM_Frame10kWithoutUpdate);

// Starting 10,000 routines that wait one frame, and the frame that resumes and ends them all.
void BM_Start10kRoutinesAndResume(benchmark::State& state) {
    Waiter* waiter = nullptr;
    World world([&] { waiter = GameObject::Create("Waiter")->AddComponent<Waiter>(); });
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            waiter->StartCoroutine(waiter->Once());
        world.runtime->Frame(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Start10kRoutinesAndResume);

// A frame that resumes 10,000 long-running routines.
void BM_Resume10kRoutines(benchmark::State& state) {
    Waiter* waiter = nullptr;
    World world([&] { waiter = GameObject::Create("Waiter")->AddComponent<Waiter>(); });
    for (int i = 0; i < 10000; ++i)
        waiter->StartCoroutine(waiter->Forever());
    for (auto _ : state)
        world.runtime->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines);

}  // namespace

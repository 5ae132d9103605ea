// Per-frame cost of the tween system with the game's heavier moments in mind: a coin burst and a
// board of bullets gliding at once, a few hundred tweens in flight. Each benchmark reports the
// heap allocations per frame next to the time; running tweens should need none.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/tween/TweenSystem.h"
#include "platform/host/AllocationCounter.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.f / 60.f;
constexpr float kForever = 1e6f;  // long enough that nothing completes while measuring

struct World {
    SceneRegistry scenes;
    Runtime runtime{scenes};
    std::vector<Transform*> objects;

    explicit World(int count, bool nested = false) {
        Transform* parent = nested ? GameObject::Create("Container")->transform() : nullptr;
        if (parent) parent->localPosition = {1.f, 2.f, 3.f};
        for (int i = 0; i < count; ++i)
            objects.push_back(GameObject::Create("Coin " + std::to_string(i), parent)->transform());
        runtime.System<TweenSystem>();
    }
};

void Measure(benchmark::State& state, World& world) {
    for (int i = 0; i < 120; ++i)
        world.runtime.Frame(kFrame);  // past first steps and the first round of restarts
    Host::CountAllocations counting;
    for (auto _ : state)
        world.runtime.Frame(kFrame);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(counting.count()) / static_cast<double>(state.iterations()));
    state.counters["tweens"] = world.runtime.System<TweenSystem>().ActiveCount();
}

// The frame with its objects and nothing running: what the tweens below add to.
void BM_EmptyFrame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    Measure(state, world);
}
BENCHMARK(BM_EmptyFrame)->Arg(500);

void BM_MoveTweens(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    for (Transform* t : world.objects)
        Tweens::Move(t, {5.f, 5.f, 0.f}, kForever).OnComplete([] {});
    Measure(state, world);
}
BENCHMARK(BM_MoveTweens)->Arg(500)->Arg(2000);

// Coins burst in their container's local space; flights go to a world position under a parent.
void BM_NestedMoveTweens(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), /*nested=*/true);
    for (std::size_t i = 0; i < world.objects.size(); ++i) {
        if (i % 2)
            Tweens::LocalMove(world.objects[i], {3.f, 1.f, 0.f}, kForever);
        else
            Tweens::Move(world.objects[i], {-3.f, 9.f, 0.f}, kForever).SetEase(Ease::Linear);
    }
    Measure(state, world);
}
BENCHMARK(BM_NestedMoveTweens)->Arg(500);

void BM_MoveAndFloatTweens(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    static float sink = 0.f;
    for (Transform* t : world.objects) {
        Tweens::Move(t, {5.f, 5.f, 0.f}, kForever);
        Tweens::Float(0.f, 1.f, kForever, [](float v) { sink += v; }).SetTarget(t->gameObject());
    }
    Measure(state, world);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_MoveAndFloatTweens)->Arg(500);

void BM_ShakeTweens(benchmark::State& state) {
    // Half-second shakes like the camera's at a level's end, each started again as it ends.
    World world(static_cast<int>(state.range(0)));
    struct Again {
        static void Shake(Transform* t) {
            Tweens::ShakeRotation(t, 0.5f, Vector3{0.f, 1.f, 0.f}).OnComplete([t] { Shake(t); });
        }
    };
    for (Transform* t : world.objects)
        Again::Shake(t);
    Measure(state, world);
}
BENCHMARK(BM_ShakeTweens)->Arg(500);

// Steady churn: every frame each object's short move ends and the completion starts the next one,
// as coins flying one after another do. Slots are reused, so this should settle at no allocation
// beyond the callbacks' own captures (which fit std::function's small buffer here).
void BM_TweenChurn(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    struct Relay {
        static void Start(Transform* t) {
            Tweens::MoveX(t, t->localPosition.x + 1.f, kFrame / 2.f).OnComplete([t] { Start(t); });
        }
    };
    for (Transform* t : world.objects)
        Relay::Start(t);
    Measure(state, world);
}
BENCHMARK(BM_TweenChurn)->Arg(500);

// For comparison: the same number of looping two-key clips on the animation system.
void BM_Animations(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    auto clip = std::make_shared<AnimationClip>("pop", 1.f, true);
    clip->Animate("", AnimatedProperty::LocalScale,
                  {{0.f, {0.f, 0.f, 0.f}}, {0.5f, {1.2f, 1.2f, 1.2f}}, {1.f, {1.f, 1.f, 1.f}}});
    for (Transform* t : world.objects) {
        auto* a = t->gameObject()->AddComponent<Animation>();
        a->AddClip(clip);
        a->Play("pop");
    }
    Measure(state, world);
}
BENCHMARK(BM_Animations)->Arg(500);

}  // namespace

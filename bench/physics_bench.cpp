// The trigger step on a level's worth of track: a thousand bullets flying through rows of bricks and
// a scattering of turned hexagons, with the sweep along z against checking every pair. The step is
// also watched for heap allocations, which a steady scene must not make.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {
// Set around the physics step only, so that the benchmark library's own bookkeeping is not counted.
bool g_countAllocations = false;
std::size_t g_allocations = 0;
}  // namespace

namespace {
// Out of line, so that the compiler does not see malloc and free inlined into the replaced operators
// and mistake the pairs for mismatched ones.
[[gnu::noinline]] void* TakeBlock(std::size_t size) {
    if (g_countAllocations) ++g_allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void GiveBack(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = TakeBlock(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { GiveBack(p); }
void operator delete(void* p, std::size_t) noexcept { GiveBack(p); }

namespace {

using namespace Engine;

class HitCounter : public MonoBehaviour {
public:
    static inline std::size_t hits = 0;

protected:
    void OnTriggerEnter(Collider*) override { ++hits; }
};

constexpr int kBullets = 1000;
constexpr int kBrickRows = 110, kBrickColumns = 5;  // 550 bricks
constexpr int kHexagons = 60;
constexpr float kLength = 120.f;
constexpr float kSpeed = 0.05f;                                  // per step
constexpr int kLap = static_cast<int>(kLength / kSpeed + 0.5f);  // steps for a bullet to cover the track

struct Track {
    SceneRegistry scenes;
    Runtime runtime{scenes};
    PhysicsWorld& world = runtime.System<PhysicsWorld>();
    std::vector<Transform*> bullets;
    std::vector<float> startZ;
    int tick = 0;

    explicit Track(PhysicsWorld::Broadphase mode) {
        world.broadphase = mode;
        std::mt19937 rng(42);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int row = 0; row < kBrickRows; ++row)
            for (int column = 0; column < kBrickColumns; ++column) {
                GameObject* brick = GameObject::Create("Brick");
                brick->transform()->localPosition = {-1.6f + 0.8f * static_cast<float>(column), 0.f,
                                                     5.f + static_cast<float>(row)};
                brick->AddComponent<BoxCollider>()->size = {0.7f, 0.5f, 0.4f};
            }
        for (int i = 0; i < kHexagons; ++i) {
            GameObject* hexagon = GameObject::Create("Hexagon");
            hexagon->transform()->localPosition = {uniform(-1.5f, 1.5f), 0.f, uniform(2.f, kLength - 2.f)};
            hexagon->transform()->SetLocalEulerAngles({0.f, uniform(0.f, 60.f), 0.f});
            hexagon->AddComponent<BoxCollider>()->size = {1.f, 1.f, 1.f};
        }
        for (int i = 0; i < kBullets; ++i) {
            GameObject* bullet = GameObject::Create("Bullet");
            startZ.push_back(uniform(0.f, kLength));
            bullet->transform()->localPosition = {uniform(-2.f, 2.f), uniform(-0.2f, 0.2f), startZ.back()};
            auto* sphere = bullet->AddComponent<SphereCollider>();
            sphere->radius = 0.1f;
            sphere->isTrigger = true;
            bullet->AddComponent<Rigidbody>()->isKinematic = true;
            bullet->AddComponent<HitCounter>();
            bullets.push_back(bullet->transform());
        }
    }

    // Forward a little; a bullet past the end comes round to the start, so one lap repeats exactly.
    void Advance() {
        tick = (tick + 1) % kLap;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            float z = startZ[i] + static_cast<float>(tick) * kSpeed;
            bullets[i]->localPosition.z = z >= kLength ? z - kLength : z;
        }
    }
};

void RunTrack(benchmark::State& state, PhysicsWorld::Broadphase mode, int warmupSteps, bool requireNoAllocations) {
    auto track = std::make_unique<Track>(mode);
    // Past the warm-up every list has grown to the largest the lap needs.
    for (int i = 0; i < warmupSteps; ++i) {
        track->Advance();
        track->world.FixedStep();
    }
    std::size_t steps = 0, allocations = 0, overlaps = 0, examined = 0;
    const std::size_t hitsBefore = HitCounter::hits;
    for (auto _ : state) {
        track->Advance();
        g_allocations = 0;
        g_countAllocations = true;
        track->world.FixedStep();
        g_countAllocations = false;
        allocations += g_allocations;
        overlaps += track->world.OverlapCount();
        examined += track->world.PairsExamined();
        ++steps;
    }
    const auto perStep = [&](std::size_t total) { return static_cast<double>(total) / static_cast<double>(steps); };
    state.counters["colliders"] = static_cast<double>(track->world.ColliderCount());
    state.counters["pairsExamined"] = perStep(examined);
    state.counters["overlaps"] = perStep(overlaps);
    state.counters["callbacks"] = perStep(HitCounter::hits - hitsBefore);
    state.counters["allocsPerStep"] = perStep(allocations);
    if (requireNoAllocations && allocations > 0) state.SkipWithError("a steady physics step allocated");
}

void BM_TriggerStep(benchmark::State& state) {
    RunTrack(state, PhysicsWorld::Broadphase::SweepAndPrune, kLap, /*requireNoAllocations=*/true);
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

// The reference: same scene, every pair looked at. Too slow to warm up over a whole lap, so its
// allocation count is reported but not held against it.
void BM_TriggerStepBruteForce(benchmark::State& state) {
    RunTrack(state, PhysicsWorld::Broadphase::AllPairs, 50, /*requireNoAllocations=*/false);
}
BENCHMARK(BM_TriggerStepBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

// The trigger step on a level's worth of track: a thousand bullets flying through rows of bricks and
// a scattering of turned hexagons, with the sweep along z against checking every pair, and against
// two of Bullet's broadphases doing the same work on the same track (the peers). Then the cost of
// sorting in a large batch of new colliders, and a whole fixed step of a run in progress. The
// trigger step is also watched for heap allocations, which a steady scene must not make.

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/host/AllocationCounter.h"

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
    std::vector<SphereCollider*> spheres;
    std::vector<float> startZ;
    bool sweep = false;
    std::vector<Collider*> colliders;  // in the order they registered
    int tick = 0;

    explicit Track(PhysicsWorld::Broadphase mode, bool sweepBullets = false) : sweep(sweepBullets) {
        world.broadphase = mode;
        std::mt19937 rng(42);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int row = 0; row < kBrickRows; ++row)
            for (int column = 0; column < kBrickColumns; ++column) {
                GameObject* brick = GameObject::Create("Brick");
                brick->transform()->localPosition = {-1.6f + 0.8f * static_cast<float>(column), 0.f,
                                                     5.f + static_cast<float>(row)};
                auto* box = brick->AddComponent<BoxCollider>();
                box->size = {0.7f, 0.5f, 0.4f};
                colliders.push_back(box);
            }
        for (int i = 0; i < kHexagons; ++i) {
            GameObject* hexagon = GameObject::Create("Hexagon");
            hexagon->transform()->localPosition = {uniform(-1.5f, 1.5f), 0.f, uniform(2.f, kLength - 2.f)};
            hexagon->transform()->SetLocalEulerAngles({0.f, uniform(0.f, 60.f), 0.f});
            auto* box = hexagon->AddComponent<BoxCollider>();
            box->size = {1.f, 1.f, 1.f};
            colliders.push_back(box);
        }
        for (int i = 0; i < kBullets; ++i) {
            GameObject* bullet = GameObject::Create("Bullet");
            startZ.push_back(uniform(0.f, kLength));
            bullet->transform()->localPosition = {uniform(-2.f, 2.f), uniform(-0.2f, 0.2f), startZ.back()};
            auto* sphere = bullet->AddComponent<SphereCollider>();
            sphere->radius = 0.1f;
            sphere->isTrigger = true;
            sphere->sweepPath = sweep;
            spheres.push_back(sphere);
            bullet->AddComponent<Rigidbody>()->isKinematic = true;
            bullet->AddComponent<HitCounter>();
            bullets.push_back(bullet->transform());
            colliders.push_back(sphere);
        }
    }

    // Forward a little; a bullet past the end comes round to the start, so one lap repeats exactly.
    // A sweeping bullet that comes round is switched off and on, as a pooled bullet fired again is,
    // so that it does not sweep the whole track back to the start.
    void Advance() {
        tick = (tick + 1) % kLap;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            float z = startZ[i] + static_cast<float>(tick) * kSpeed;
            z = z >= kLength ? z - kLength : z;
            if (sweep && z < bullets[i]->localPosition.z) {
                spheres[i]->SetEnabled(false);
                spheres[i]->SetEnabled(true);
            }
            bullets[i]->localPosition.z = z;
        }
    }
};

void RunTrack(benchmark::State& state, PhysicsWorld::Broadphase mode, int warmupSteps, bool requireNoAllocations,
              bool sweepBullets = false) {
    auto track = std::make_unique<Track>(mode, sweepBullets);
    // Past the warm-up every list has grown to the largest the lap needs.
    for (int i = 0; i < warmupSteps; ++i) {
        track->Advance();
        track->world.FixedStep();
    }
    std::size_t steps = 0, allocations = 0, overlaps = 0, examined = 0;
    const std::size_t hitsBefore = HitCounter::hits;
    for (auto _ : state) {
        track->Advance();
        {
            Engine::Host::CountAllocations counting;
            track->world.FixedStep();
            allocations += counting.count();
        }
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

// Every bullet tested along its way since the last step, as fired bullets are.
void BM_TriggerStepSweptBullets(benchmark::State& state) {
    RunTrack(state, PhysicsWorld::Broadphase::SweepAndPrune, kLap, /*requireNoAllocations=*/true,
             /*sweepBullets=*/true);
}
BENCHMARK(BM_TriggerStepSweptBullets)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the peers
//
// Bullet's broadphases doing the trigger step's whole work on the same track: every collider is
// placed in the world afresh each step and its box handed to the broadphase when it moved, the
// broadphase pairs up the boxes (two solids are kept apart by the collision filter), the pairs that may report
// get the same exact shape tests, and new contacts are found by sorting this step's pair keys and
// comparing them with the last step's (Bullet's own pair flags do not tell a pair that left and came
// back from one that stayed). Every step's overlaps and callbacks are checked against the project's
// step at the same point of the lap.

// What the project's step found at each point of the lap.
struct LapRecord {
    std::vector<std::size_t> overlaps, hits;

    static const LapRecord& Get() {
        static const LapRecord record = [] {
            LapRecord r;
            r.overlaps.assign(kLap, 0);
            r.hits.assign(kLap, 0);
            Track track(PhysicsWorld::Broadphase::SweepAndPrune);
            track.Advance();
            track.world.FixedStep();
            for (int i = 0; i < kLap; ++i) {
                track.Advance();
                const std::size_t before = HitCounter::hits;
                track.world.FixedStep();
                r.overlaps[static_cast<std::size_t>(track.tick)] = track.world.OverlapCount();
                r.hits[static_cast<std::size_t>(track.tick)] = HitCounter::hits - before;
            }
            return r;
        }();
        return record;
    }
};

class Peer {
public:
    Peer(const Track& track, std::unique_ptr<btBroadphaseInterface> broadphase) : broadphase_(std::move(broadphase)) {
        for (std::size_t i = 0; i < track.colliders.size(); ++i) {
            Collider* c = track.colliders[i];
            Side side;
            side.sphere = dynamic_cast<SphereCollider*>(c);
            side.box = dynamic_cast<BoxCollider*>(c);
            side.transform = c->transform();
            side.body = c->attachedRigidbody();
            side.counter = c->GetComponent<HitCounter>() != nullptr;
            sides_.push_back(side);
            shapes_.push_back(Place(side));
            const WorldShape& s = shapes_.back();
            // Triggers meet everything, solids only triggers.
            const int group = c->isTrigger ? 1 : 2;
            const int mask = c->isTrigger ? 3 : 1;
            proxies_.push_back(broadphase_->createProxy(Vec(s.min), Vec(s.max),
                                                        side.sphere ? SPHERE_SHAPE_PROXYTYPE : BOX_SHAPE_PROXYTYPE,
                                                        reinterpret_cast<void*>(i), group, mask, nullptr));
        }
        keys_.reserve(4096);
        previous_.reserve(4096);
    }

    void Step() {
        for (std::size_t i = 0; i < sides_.size(); ++i) {
            const WorldShape& was = shapes_[i];
            const WorldShape now = Place(sides_[i]);
            if (!(now.min == was.min) || !(now.max == was.max))
                broadphase_->setAabb(proxies_[i], Vec(now.min), Vec(now.max), nullptr);
            shapes_[i] = now;
        }
        broadphase_->calculateOverlappingPairs(nullptr);
        btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
        keys_.clear();
        for (int k = 0; k < pairs.size(); ++k) {
            auto i = reinterpret_cast<std::uintptr_t>(pairs[k].m_pProxy0->m_clientObject);
            auto j = reinterpret_cast<std::uintptr_t>(pairs[k].m_pProxy1->m_clientObject);
            if (sides_[i].body == sides_[j].body) continue;  // neither has one, or the same one
            if (!ShapesOverlap(shapes_[i], shapes_[j])) continue;
            keys_.push_back(std::min(i, j) << 32 | std::max(i, j));
        }
        std::sort(keys_.begin(), keys_.end());
        newContacts_ = 0;
        std::size_t old = 0;
        for (uint64_t key : keys_) {
            while (old < previous_.size() && previous_[old] < key)
                ++old;
            if (old < previous_.size() && previous_[old] == key) continue;
            ++newContacts_;
            // The colliders registered in index order, so the lower index is side A.
            HitCounter::hits += sides_[key >> 32].counter;
            HitCounter::hits += sides_[key & 0xFFFFFFFFu].counter;
        }
        std::swap(keys_, previous_);
    }

    std::size_t OverlapCount() const { return previous_.size(); }

private:
    struct Side {
        const SphereCollider* sphere = nullptr;
        const BoxCollider* box = nullptr;
        const Transform* transform = nullptr;
        const Rigidbody* body = nullptr;
        bool counter = false;
    };
    static btVector3 Vec(Vector3 v) { return btVector3(v.x, v.y, v.z); }
    static WorldShape Place(const Side& s) {
        const Transform* t = s.transform;
        return s.sphere ? s.sphere->ShapeAt(t->position(), t->rotation(), t->lossyScale())
                        : s.box->ShapeAt(t->position(), t->rotation(), t->lossyScale());
    }

    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::vector<Side> sides_;
    std::vector<WorldShape> shapes_;
    std::vector<btBroadphaseProxy*> proxies_;
    std::vector<uint64_t> keys_, previous_;
    std::size_t newContacts_ = 0;
};

void RunPeer(benchmark::State& state, std::unique_ptr<btBroadphaseInterface> broadphase) {
    const LapRecord& expected = LapRecord::Get();
    auto track = std::make_unique<Track>(PhysicsWorld::Broadphase::SweepAndPrune);
    Peer peer(*track, std::move(broadphase));
    track->Advance();
    peer.Step();
    std::size_t steps = 0, overlaps = 0, callbacks = 0;
    for (auto _ : state) {
        track->Advance();
        const std::size_t before = HitCounter::hits;
        peer.Step();
        const auto tick = static_cast<std::size_t>(track->tick);
        const std::size_t hits = HitCounter::hits - before;
        if (peer.OverlapCount() != expected.overlaps[tick] || hits != expected.hits[tick]) {
            state.SkipWithError("the peer's contacts differ from the trigger step's");
            break;
        }
        overlaps += peer.OverlapCount();
        callbacks += hits;
        ++steps;
    }
    if (steps == 0) return;
    state.counters["colliders"] = static_cast<double>(track->colliders.size());
    state.counters["overlaps"] = static_cast<double>(overlaps) / static_cast<double>(steps);
    state.counters["callbacks"] = static_cast<double>(callbacks) / static_cast<double>(steps);
}

void BM_PeerAxisSweepStep(benchmark::State& state) {
    // Quantised to 16 bits over the track's extent; no ray accelerator, as nothing here casts rays.
    RunPeer(state, std::make_unique<btAxisSweep3>(btVector3(-8.f, -8.f, -8.f), btVector3(8.f, 8.f, kLength + 8.f),
                                                  static_cast<unsigned short>(16384), nullptr, true));
}
BENCHMARK(BM_PeerAxisSweepStep)->Unit(benchmark::kMicrosecond);

void BM_PeerDynamicTreeStep(benchmark::State& state) { RunPeer(state, std::make_unique<btDbvtBroadphase>()); }
BENCHMARK(BM_PeerDynamicTreeStep)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- adding many colliders at once
//
// The first step after a batch of colliders comes in, added far to near (the worst order for a
// list kept sorted by insertion): the cost should grow with the batch, not with its square.
void BM_FirstStepAfterAddingFarToNear(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    SceneRegistry scenes;
    Runtime runtime{scenes};
    PhysicsWorld& world = runtime.System<PhysicsWorld>();
    std::vector<Collider*> colliders;
    for (int i = 0; i < n; ++i) {
        GameObject* brick = GameObject::Create("Brick");
        // Far to near: each one made nearer than the last, four to a row.
        brick->transform()->localPosition = {static_cast<float>(i % 4), 0.f, 0.5f * static_cast<float>(n - i / 4)};
        auto* box = brick->AddComponent<BoxCollider>();
        box->size = {0.7f, 0.5f, 0.4f};
        box->isTrigger = i % 8 == 0;
        if (i % 8 == 0) brick->AddComponent<Rigidbody>();
        colliders.push_back(box);
    }
    world.FixedStep();
    for (auto _ : state) {
        state.PauseTiming();
        for (Collider* c : colliders)
            c->SetEnabled(false);
        world.FixedStep();
        for (Collider* c : colliders)
            c->SetEnabled(true);
        state.ResumeTiming();
        world.FixedStep();
    }
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
}
BENCHMARK(BM_FirstStepAfterAddingFarToNear)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- a fixed step of a run
//
// A level's track in mid-run: the carrier running forward with its guns, about two hundred bricks
// within reach ahead of it (those it leaves behind are set up again ahead, as the track is built in
// front of it), a few turning hexagons, and one volley of bullets in flight. Each frame here is one
// fixed step: every FixedUpdate, the physics step and its callbacks, and the rest of the frame
// (which has nothing to do in this scene).

constexpr float kFixedStep = 0.02f;   // the runtime's default
constexpr float kCarrierSpeed = 5.f;  // units a second
constexpr float kBulletSpeed = 12.f;
constexpr float kVolleyInterval = 0.6f;
constexpr int kGuns = 5;
constexpr int kBricksInReach = 200;
constexpr float kReach = 20.f;  // how far ahead of the carrier the bricks stand

class Mover : public MonoBehaviour {
public:
    float speed = 0.f;

protected:
    void FixedUpdate() override { transform()->localPosition.z += speed * kFixedStep; }
};

class Turner : public MonoBehaviour {
protected:
    void FixedUpdate() override { transform()->SetLocalEulerAngles({0.f, angle_ += 1.5f, 0.f}); }

private:
    float angle_ = 0.f;
};

class RunBrick : public MonoBehaviour {
public:
    int hitPoints = 3;
    static inline std::size_t broken = 0;

protected:
    void OnTriggerEnter(Collider*) override {
        if (--hitPoints <= 0) {
            ++broken;
            gameObject()->SetActive(false);
        }
    }
};

class ShotBullet : public MonoBehaviour {
public:
    float lifeLeft = 0.f;

protected:
    void FixedUpdate() override {
        transform()->localPosition.z += kBulletSpeed * kFixedStep;
        if ((lifeLeft -= kFixedStep) <= 0.f) gameObject()->SetActive(false);
    }
};

// Fires a volley from every gun at a fixed interval, taking the bullets from a pool.
class Guns : public MonoBehaviour {
public:
    std::vector<Transform*> muzzles;
    std::vector<GameObject*> pool;

protected:
    void FixedUpdate() override {
        if ((reload_ -= kFixedStep) > 0.f) return;
        reload_ += kVolleyInterval;
        for (Transform* muzzle : muzzles) {
            GameObject* bullet = pool[next_++ % pool.size()];
            bullet->transform()->localPosition = muzzle->position();
            bullet->GetComponent<ShotBullet>()->lifeLeft = kVolleyInterval;
            bullet->SetActive(true);
        }
    }

private:
    float reload_ = 0.f;
    std::size_t next_ = 0;
};

// Sets up again ahead the bricks the carrier has passed (or broken), so the reach stays full.
class TrackBuilder : public MonoBehaviour {
public:
    Transform* carrier = nullptr;
    std::vector<GameObject*> bricks;
    float frontZ = 0.f;

protected:
    void FixedUpdate() override {
        const float behind = carrier->localPosition.z - 2.f;
        for (GameObject* brick : bricks) {
            // A broken brick stays down until the carrier has passed its place.
            Transform* t = brick->transform();
            if (t->localPosition.z >= behind) continue;
            t->localPosition.z = frontZ;
            brick->GetComponent<RunBrick>()->hitPoints = 3;
            brick->SetActive(true);
            if (++column_ == 5) {
                column_ = 0;
                frontZ += 0.5f;
            }
        }
    }

private:
    int column_ = 0;
};

void BM_FixedStepSyntheticTrack(benchmark::State& state) {
    SceneRegistry scenes;
    Runtime runtime{scenes};
    PhysicsWorld& world = runtime.System<PhysicsWorld>();
    std::mt19937 rng(5);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    GameObject* carrier = GameObject::Create("Carrier");
    carrier->AddComponent<Rigidbody>();
    auto* hull = carrier->AddComponent<BoxCollider>();
    hull->size = {1.5f, 0.5f, 1.f};
    hull->center = {0.f, 1.f, 0.f};  // rides above the bricks
    hull->isTrigger = true;
    carrier->AddComponent<Mover>()->speed = kCarrierSpeed;
    auto* guns = carrier->AddComponent<Guns>();
    for (int i = 0; i < kGuns; ++i) {
        GameObject* gun = GameObject::Create("Gun", carrier->transform());
        gun->transform()->localPosition = {-1.f + 0.5f * static_cast<float>(i), 0.f, 0.5f};
        guns->muzzles.push_back(gun->transform());
    }
    for (int i = 0; i < 3 * kGuns; ++i) {
        GameObject* bullet = GameObject::Create("Bullet");
        auto* sphere = bullet->AddComponent<SphereCollider>();
        sphere->radius = 0.15f;
        sphere->isTrigger = true;
        bullet->AddComponent<Rigidbody>();
        bullet->AddComponent<ShotBullet>();
        bullet->SetActive(false);
        guns->pool.push_back(bullet);
    }
    auto* builder = GameObject::Create("Track")->AddComponent<TrackBuilder>();
    builder->carrier = carrier->transform();
    for (int i = 0; i < kBricksInReach; ++i) {
        GameObject* brick = GameObject::Create("Brick");
        brick->transform()->localPosition = {-1.6f + 0.8f * static_cast<float>(i % 5), 0.f,
                                             2.f + kReach * static_cast<float>(i / 5) / (kBricksInReach / 5)};
        brick->AddComponent<BoxCollider>()->size = {0.7f, 0.5f, 0.4f};
        brick->AddComponent<RunBrick>();
        builder->bricks.push_back(brick);
    }
    builder->frontZ = 2.f + kReach;
    for (int i = 0; i < 8; ++i) {
        GameObject* hexagon = GameObject::Create("Hexagon");
        hexagon->transform()->localPosition = {uniform(-1.5f, 1.5f), 0.f, uniform(5.f, kReach)};
        hexagon->AddComponent<BoxCollider>();
        hexagon->AddComponent<Turner>();
        hexagon->AddComponent<Mover>()->speed = kCarrierSpeed;  // kept in reach
    }
    const float step = runtime.clock.fixedDeltaTime;
    if (step != kFixedStep) {
        state.SkipWithError("the scripts here assume the default fixed step");
        return;
    }
    // A few volleys in, so that the pool and every list are at their working size.
    for (int i = 0; i < 200; ++i)
        runtime.Frame(step);

    std::size_t frames = 0, overlaps = 0, allocations = 0;
    const std::size_t brokenBefore = RunBrick::broken;
    for (auto _ : state) {
        {
            Engine::Host::CountAllocations counting;
            runtime.Frame(step);
            allocations += counting.count();
        }
        overlaps += world.OverlapCount();
        ++frames;
    }
    const auto perStep = [&](std::size_t total) { return static_cast<double>(total) / static_cast<double>(frames); };
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["overlaps"] = perStep(overlaps);
    state.counters["bricksBroken"] = perStep(RunBrick::broken - brokenBefore);
    state.counters["allocsPerStep"] = perStep(allocations);
}
BENCHMARK(BM_FixedStepSyntheticTrack)->Unit(benchmark::kMicrosecond);

}  // namespace

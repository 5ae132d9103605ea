#pragma once
// The trigger contacts of one runtime. Each fixed step it places every registered collider in the
// world, finds the pairs that overlap and may report, and sends OnTriggerEnter to every component of
// both objects for each pair that did not overlap in the previous step.
//
// The track is long and narrow, so the broadphase sweeps along z: the colliders stay sorted by the
// low end of their z interval, and as objects move only a little per step, an insertion sort puts
// them back in order in about one pass. Once the set of colliders is steady a step allocates
// nothing: every list is kept and reused, and the overlaps of two consecutive steps are two sorted
// vectors of pair keys that trade places.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BodyIndex.h"
#include "platform/engine/physics/WorldShape.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsWorld : public FrameSystem {
public:
    // All pairs is the reference the sweep is checked and measured against; both find the same
    // contacts, so the setting may change between steps.
    enum class Broadphase { SweepAndPrune, AllPairs };
    Broadphase broadphase = Broadphase::SweepAndPrune;

    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep() override;

    std::size_t ColliderCount() const { return liveCount_; }
    // Pairs overlapping (and allowed to report) as of the last step.
    std::size_t OverlapCount() const { return previous_.size(); }
    // Pairs the broadphase looked at in the last step, before any shape test.
    std::size_t PairsExamined() const { return pairsExamined_; }

    // The registered colliders touching the sphere, triggers included, in registration order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius) const;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Proxy {
        Collider* collider = nullptr;  // null once unregistered, until the step recycles the slot
        GameObject* object = nullptr;
        uint64_t serial = 0;
        const Rigidbody* body = nullptr;
        uint64_t bodyStep = 0;  // the step in which `body` was looked up
        WorldShape shape;
    };
    // What the sweep reads for every neighbour; kept small so that walking neighbours stays in cache.
    struct Entry {
        float minZ, maxZ, minX, maxX, minY, maxY;
        uint32_t slot;
        bool trigger;
    };
    struct Overlap {
        uint64_t a, b;  // serials, a < b: the earlier registered collider is side A
        Collider* colliderA;
        Collider* colliderB;
    };
    struct NewContact {
        Ref<Collider> a, b;
        uint64_t serialA, serialB;
    };

    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body, bool objectStays);

    void Refresh();
    void SortByZ();
    void Sweep();
    void CheckAllPairs();
    void Consider(const Entry& first, const Entry& second);
    const Rigidbody* BodyOf(Proxy& proxy);
    void CollectNewContacts();
    void Deliver(const NewContact& contact);
    static bool StillTouching(const NewContact& contact);

    std::vector<Proxy> proxies_;
    std::vector<uint32_t> freeSlots_, pendingFree_;
    std::vector<Entry> entries_;
    std::vector<Overlap> current_, previous_;
    std::vector<NewContact> newContacts_;
    BodyIndex bodies_;
    std::size_t liveCount_ = 0;
    std::size_t pairsExamined_ = 0;
    uint64_t nextSerial_ = 0;
    uint64_t step_ = 0;
};

}  // namespace Engine

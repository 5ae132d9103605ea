#pragma once
// The trigger contacts of one runtime. Each fixed step it places every registered collider in the
// world, finds the pairs that overlap and may report, and sends OnTriggerEnter to every component of
// both objects for each pair that did not overlap in the previous step.
//
// The track is long and narrow, so the broadphase sweeps along z. Triggers and solids are kept in
// two lists, each sorted by the low end of the z interval, so that two solids are never paired up:
// a level is mostly bricks standing side by side. A list entry carries everything needed to turn a
// pair down (the box and the id of the body the collider moves with), and a collider is measured
// again only when its transform chain or its settings changed, as most of a level stands still.
// Objects move only a little per step, so sorting is an insertion pass; whatever moved far, and
// every collider added since the last step, is sorted on its own and merged in, so that a big batch
// of new colliders costs a sort, not a shift per collider.
//
// Pairs are found in two passes. The first reads each list's bounds as columns, one array per
// bound, and tests four neighbours at a time, gathering the pairs whose boxes meet without a branch
// per neighbour: each trigger against the triggers after it, and triggers against solids one of
// two ways. Where the triggers are at least as many (bullets in flight), each solid is walked from
// the first trigger that reaches as far as the solid's start (a trigger far longer than usual is
// paired with the solids on its own, so that it does not lengthen every solid's walk); where the
// solids outnumber them, each trigger is walked over the solids starting within its interval and
// each solid over the triggers starting within its own. The second
// makes the exact tests: the common ones (a bullet and a brick standing square to the world, two
// bullets, a bullet and a turned box) each in a loop of its own over all the pairs of that kind,
// and any other kind one by one.
//
// The overlaps of two consecutive steps are two generations of a short list of partners beside each
// collider; a pair not found in the previous generation is new, and only the new pairs are sorted
// (by the registration order of both sides) to give the callbacks a fixed order. Once the set of
// colliders is steady a step allocates nothing.
//
// A sphere set to sweep its path is tested along the straight line its centre took since the last
// step: its list entry then spans the whole way, and the pair test finds the fraction of the way at
// which it first touched. New contacts are delivered in order of that moment (zero for every pair
// that was touching where it stood), then by registration order, so a fast bullet meets the bricks
// on its way in the order it reached them, and one that is spent at the first never hears of the
// next.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SlotPool.h"
#include "platform/engine/physics/BodyIndex.h"
#include "platform/engine/physics/WorldShape.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class SphereCollider;
class Transform;

class PhysicsWorld : public FrameSystem {
public:
    // All pairs is the reference the sweep is checked and measured against: it measures every
    // collider afresh, looks at every pair, and finds new contacts by sorting all overlaps and
    // comparing them with the last step's. Both find the same contacts in the same order, so the
    // setting may change between steps.
    enum class Broadphase { SweepAndPrune, AllPairs };
    Broadphase broadphase = Broadphase::SweepAndPrune;

    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep() override;

    std::size_t ColliderCount() const { return liveCount_; }
    // Pairs overlapping (and allowed to report) as of the last step.
    std::size_t OverlapCount() const { return previousOverlaps_.n; }
    // Pairs the broadphase looked at in the last step, before any shape test.
    std::size_t PairsExamined() const { return pairsExamined_; }

    // The registered colliders touching the sphere, triggers included, in registration order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius) const;

    // One transform of a collider's chain as it was when the collider was last measured.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

private:
    friend class Collider;
    friend class Rigidbody;

    // How deep a transform chain is watched for changes; a collider under a deeper hierarchy is
    // measured every step.
    static constexpr int kWatchedLevels = 4;

    struct Level {
        const Transform* transform = nullptr;
        Placement local;
    };
    enum class Kind : uint8_t { Box, Sphere, Other };

    // A collider's box and body rule, two to a cache line, as the measure leaves them; the sweep
    // reads them turned into columns (Lanes).
    struct Entry {
        float minZ, maxZ, minX, maxX, minY, maxY;
        uint32_t slot;
        uint32_t body;  // id of the body it moves with, 0 for none
    };
    static_assert(sizeof(Entry) == 32);
    // What the pair test reads for a pair whose boxes meet, beside the entry in the same order, so
    // that a bullet against a brick standing square to the world needs no lookup at all. A turned
    // box has its shape in shapes_.
    struct Detail {
        Vector3 center;
        float radius;  // a sphere's; a box's kind otherwise
        Vector3 half;  // a box's half extents
        uint32_t slot;
        uint64_t serial;
    };
    // What the step reads for every collider to tell whether it must be measured again, kept in the
    // same order as the entries so that the pass over a list reads it front to back.
    struct Watch {
        const Collider* collider;
        const Transform* transform;
        Placement local;       // the collider's own transform
        Vector3 center, size;  // the settings (a sphere's radius in size.x)
        Kind kind;
        bool measured;   // false: measure everything afresh
        uint8_t levels;  // watched levels of the chain; 0 when it is deeper than that
    };
    // A sweep list: triggers or solids, sorted by minZ.
    struct List {
        std::vector<Entry> entries;
        std::vector<Detail> details;
        std::vector<Watch> watch;
        std::size_t size() const { return entries.size(); }
    };
    // The bounds of a list's entries as the sweep reads them, one array per bound, so that four
    // neighbours are tested at once. Padded past the end, so that a group of four may start at any
    // entry.
    //
    // When solids are walked, the triggers' lanes also tell the ones of the usual length (mask all
    // ones) and, for each entry, the furthest end of the usual ones up to it, which never falls
    // along the list: a solid is walked from the first trigger that reaches it. A trigger longer than kUsualLength
    // along z (a fast bullet's way over several steps, a whole stretch of track) would make that
    // walk long for every solid behind it, and is paired with the solids on its own.
    struct Lanes {
        static constexpr std::size_t kPadding = 4;
        static constexpr float kUsualLength = 1.5f;
        std::vector<float> minZ, maxZ, minX, maxX, minY, maxY;
        std::vector<uint32_t> body, mask;
        std::vector<float> reach;
        std::size_t n = 0;
        void Fill(const std::vector<Entry>& entries);
        void Reach(std::vector<uint32_t>& longOnes);
    };
    // Pairs whose boxes meet, by place in their lists, waiting for the exact test. Written four at
    // a time, so there is always room for four more.
    struct Candidates {
        std::vector<uint32_t> first, second;
        std::size_t n = 0;
        void Reserve(std::size_t more) {
            if (n + more > first.size()) [[unlikely]]
                Grow();
        }
        void Grow();
    };
    struct Moved {
        Entry entry;
        Detail detail;
        Watch watch;
    };
    struct Proxy {
        Collider* collider = nullptr;  // null once unregistered, until the step recycles the slot
        GameObject* object = nullptr;
        uint64_t serial = 0;
        Kind kind = Kind::Other;
        Level parents[kWatchedLevels - 1];  // the chain above the collider's own transform
    };
    struct PairKey {
        uint64_t a, b;  // serials, a < b: the earlier registered collider is side A
        uint32_t slotA, slotB;
    };
    // Pair keys, the first n of the list in use: a key is added without a call, and member by
    // member (a copy of the whole key would be read back from memory as it is written).
    struct KeyList {
        std::vector<PairKey> keys;
        std::size_t n = 0;
        PairKey* begin() { return keys.data(); }
        PairKey* end() { return keys.data() + n; }
        void Push(const PairKey& key) {
            if (n == keys.size()) [[unlikely]]
                Grow();
            PairKey& k = keys[n++];
            k.a = key.a;
            k.b = key.b;
            k.slotA = key.slotA;
            k.slotB = key.slotB;
        }
        void Grow();
    };
    // The reference's view of a collider, looked up afresh every step.
    struct Measured {
        float minZ, maxZ, minX, maxX, minY, maxY;
        uint32_t slot;
        bool trigger;
        const GameObject* object;
        const Rigidbody* body;
        bool swept;  // a sphere tested along its way
    };
    // Both sides by slot: a collider leaves its slot (and nulls it) before it is destroyed, and the
    // slot is not given out again before the next step, so the slot and the serial tell whether a
    // side is still there while the callbacks run.
    struct NewContact {
        uint64_t serialA, serialB;
        uint32_t slotA, slotB;
        float time;  // the fraction of the step at which the two first touched
    };
    // The way a sweeping sphere took in the last step it was traced in, two to a cache line.
    struct Path {
        Vector3 from, to;
        float radius = 0.f;
        uint32_t step = ~0u;  // the step's number, in 32 bits (a level is far shorter than that)
    };
    static_assert(sizeof(Path) == 32);
    // One side of a pair tested along the way: a box standing still, or a sphere from `from` to `to`.
    // A box standing square to the world carries its centre and half extents here (in `from` and
    // `to`), so that the test needs no lookup.
    struct Mover {
        Vector3 from, to;
        float radius;
        const ShapeCore* box;
        bool squareBox;
    };
    // The partners a collider overlapped in one step, kept by the slot of side A: the few a collider
    // has at a time sit inline, the rest go to that step's overflow list. A slot is given to a new
    // collider only after a step in which it had no pairs, so two consecutive steps never mean two
    // different pairs by one pair of slots. A generation stamped with another step counts as empty
    // and never needs clearing. Both generations share a cache line, as a pair reads one and writes
    // the other.
    static constexpr std::size_t kInlinePartners = 5;
    struct PartnerGeneration {
        uint64_t step = ~0ull;
        uint32_t count = 0;  // all partners, the overflowing ones included
        uint32_t slots[kInlinePartners] = {};
    };
    struct alignas(64) Partners {
        PartnerGeneration generation[2];
    };

    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body, bool objectStays);

    // ---- the sweep
    void SweepStep();
    void RefreshList(List& list, bool triggers);
    bool Measure(Entry& entry, Detail& detail, Watch& watch);
    bool MeasureShape(Entry& entry, Detail& detail, Watch& watch);
    bool MeasureAfresh(Entry& entry, Detail& detail, Watch& watch);
    void TracePath(Entry& entry, Detail& detail, const Watch& watch);
    // Records this step's way of a sweeping sphere, from where the last step left it, and says
    // whether it moved.
    bool Trace(uint32_t slot, Vector3 center, float radius);
    Mover MoverOf(const Detail& detail) const;
    // Whether two sides touch anywhere on their ways, and from what moment.
    static bool Contact(const Mover& a, const Mover& b, float& time);
    // Whether they touch where the ways end (Contact says yes then too).
    static bool EndsTouching(const Mover& a, const Mover& b);
    void PlaceSphere(Entry& entry, Detail& detail, Watch& watch, const SphereCollider& sphere, Vector3 position,
                     Quaternion rotation, Vector3 scale);
    int Compare(const Entry& entry, const Watch& watch) const;
    void WatchChain(uint32_t slot, Watch& watch);
    uint32_t FindBody(const Transform* transform) const;
    void MergeIn(List& list, std::vector<Moved>& moved);
    void SweepPairs();
    template <bool kFixedFirst, bool kBothEnds, bool kMasked>
    static std::size_t Gather(const Lanes& own, std::size_t a, const Lanes& other, std::size_t from, Candidates& out);
    // The exact test of a pair whose boxes meet, and what follows when it touches.
    void Touching(const Detail& first, const Detail& second);
    void TouchingAlongTheWay(const Detail& first, const Detail& second);
    void Touched(const Detail& first, const Detail& second, float time);

    // ---- the reference
    void AllPairsStep();
    void ConsiderPair(const Measured& first, const Measured& second);
    float TimeOfContact(uint32_t slotA, uint32_t slotB) const;
    const Rigidbody* BodyOf(const GameObject* object) const;

    // ---- both
    void DropUnregistered();
    // Records the pair for this step and says whether it overlapped in the previous one.
    // The key of a pair: the earlier registered collider is side A.
    static PairKey KeyOf(uint64_t serialX, uint32_t slotX, uint64_t serialY, uint32_t slotY);
    bool RecordOverlap(PairKey key);
    void NewContactFound(const PairKey& key, float time);
    void Deliver(const NewContact& contact);
    bool StillTouching(const NewContact& contact) const;
    static uint64_t SlotKey(const PairKey& key) { return uint64_t{key.slotA} << 32 | key.slotB; }

    // By slot:
    SlotPool<Proxy> proxies_;
    std::vector<const Collider*> live_;  // null once unregistered
    std::vector<ShapeCore> shapes_;      // boxes, as of the last measure
    std::vector<Path> paths_;            // sweeping spheres
    std::vector<uint64_t> serials_;
    std::vector<uint32_t> pendingFree_;
    std::vector<uint32_t> incoming_;  // registered since the last step, not yet in a list
    List triggers_, solids_, scratch_;
    Lanes triggerLanes_, solidLanes_;
    std::vector<uint32_t> longTriggers_;  // by place in the list
    Candidates triggerPairs_, mixedPairs_;  // trigger and trigger; trigger and solid
    // Of the candidates: the pairs found touching by the common tests, a sphere and a turned box,
    // and the pairs of other kinds.
    std::vector<std::pair<const Detail*, const Detail*>> touching_, turned_, others_;
    std::vector<Moved> movedTriggers_, movedSolids_;
    std::vector<std::pair<float, uint32_t>> order_;     // of a moved batch
    std::vector<Measured> everything_;                  // the reference's list
    KeyList overlaps_, previousOverlaps_;  // this step's and the last step's
    bool overlapsSorted_ = true;           // previousOverlaps_ sorted by key
    std::vector<Partners> partners_;                    // by slot of side A
    std::vector<uint64_t> overflow_[2];                 // slot keys past the inline ones, by step parity
    std::vector<NewContact> newContacts_;
    BodyIndex bodies_;
    uint64_t bodiesVersion_ = 0, bodiesMeasured_ = 0;
    bool bodiesChanged_ = false;
    std::size_t liveCount_ = 0;
    std::size_t pairsExamined_ = 0;
    uint64_t nextSerial_ = 0;
    uint64_t step_ = 0;
};

}  // namespace Engine

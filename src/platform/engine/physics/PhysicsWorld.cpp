#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace Engine {

namespace {

bool KeyLess(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

// Compared bit for bit: a value set again to what it was is no change, and a NaN stays a NaN
// rather than reading as changed (or unchanged) by the rules of float comparison.
inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
inline bool SameBits(float a, float b) { return Bits(a) == Bits(b); }
inline bool SameBits(const Vector3& a, const Vector3& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z))) == 0;
}
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z)) | (Bits(a.w) ^ Bits(b.w))) == 0;
}

// A collider displaced further back than this in one step is sorted on its own and merged in; the
// insertion pass then never costs more than this many moves per collider.
constexpr std::size_t kMaxShift = 16;

// An entry's radius for a box whose axes are the world's (any other box has -1), and for a sphere
// whose entry spans the way it took in this step (its radius is with the path).
constexpr float kTurnedBox = -1.f;
constexpr float kSquareBox = -2.f;
constexpr float kSweptSphere = -3.f;

bool ContactBefore(float timeA, uint64_t a1, uint64_t b1, float timeB, uint64_t a2, uint64_t b2) {
    return timeA != timeB ? timeA < timeB : KeyLess(a1, b1, a2, b2);
}

// The sphere-box test for a box with the world's axes. Each distance along an axis is exactly what
// the general test's dot product with that unit axis gives (the other terms are zeros), so both
// decide every pair alike.
inline bool SphereTouchesSquareBox(Vector3 center, float radius, Vector3 boxCenter, Vector3 boxHalf) {
    const Vector3 d = center - boxCenter;
    const float ex = NotBelowZero(std::fabs(d.x) - boxHalf.x);
    const float ey = NotBelowZero(std::fabs(d.y) - boxHalf.y);
    const float ez = NotBelowZero(std::fabs(d.z) - boxHalf.z);
    float outside = 0.f;
    outside += ex * ex;
    outside += ey * ey;
    outside += ez * ez;
    return outside <= radius * radius;
}

// A shape that is not a number (a transform fed a NaN) would stop the sweep in the middle of the
// list; it is parked at the end, where it overlaps nothing.
template <typename E>
void Park(E& e) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    e.minZ = e.maxZ = kInf;
    e.minX = e.minY = kInf;
    e.maxX = e.maxY = -kInf;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // A level's worth, so the first steps of a run do not grow these one element at a time.
    constexpr std::size_t kLevel = 2048;
    proxies_.ReserveFree(kLevel);
    live_.reserve(kLevel);
    shapes_.reserve(kLevel);
    paths_.reserve(kLevel);
    serials_.reserve(kLevel);
    incoming_.reserve(kLevel);
    for (List* list : {&triggers_, &solids_, &scratch_}) {
        list->entries.reserve(kLevel);
        list->details.reserve(kLevel);
        list->watch.reserve(kLevel);
    }
    movedTriggers_.reserve(kLevel);
    movedSolids_.reserve(kLevel);
    longTriggers_.reserve(64);
    order_.reserve(kLevel);
    overlaps_.keys.resize(kLevel);
    previousOverlaps_.keys.resize(kLevel);
    newContacts_.reserve(256);
    partners_.reserve(kLevel);
    for (Candidates* pairs : {&triggerPairs_, &mixedPairs_}) {
        pairs->first.resize(kLevel);
        pairs->second.resize(kLevel);
    }
    for (auto& list : overflow_)
        list.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered outlive the world only when a runtime is torn down out of order;
    // make sure they do not call back into freed memory.
    proxies_.ForEachLive([](uint32_t, Proxy& p) {
        if (p.collider) {
            p.collider->world_ = nullptr;
            p.collider->slot_ = -1;
        }
    });
    bodies_.ForEachBody([](Rigidbody* body) { body->world_ = nullptr; });
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Register(Collider* collider) {
    if (collider->slot_ >= 0) return;
    const uint32_t slot = proxies_.Acquire().slot;
    if (slot >= live_.size()) {
        live_.resize(slot + 1, nullptr);
        shapes_.resize(slot + 1);
        paths_.resize(slot + 1);
        serials_.resize(slot + 1, 0);
        partners_.resize(slot + 1);
    }
    Proxy& p = proxies_[slot];
    p.collider = collider;
    p.object = collider->gameObject();
    p.serial = ++nextSerial_;
    if (dynamic_cast<const SphereCollider*>(collider))
        p.kind = Kind::Sphere;
    else if (dynamic_cast<const BoxCollider*>(collider))
        p.kind = Kind::Box;
    live_[slot] = collider;
    serials_[slot] = p.serial;
    paths_[slot] = Path{};  // a new registration starts where it stands
    collider->slot_ = static_cast<int32_t>(slot);
    collider->serial_ = p.serial;
    // Measured and sorted in by the next step, together with everything else added until then.
    incoming_.push_back(slot);
    ++liveCount_;
}

void PhysicsWorld::Unregister(Collider* collider) {
    if (collider->slot_ < 0) return;
    auto slot = static_cast<uint32_t>(collider->slot_);
    proxies_[slot].collider = nullptr;
    proxies_[slot].object = nullptr;
    live_[slot] = nullptr;
    // The slot's entry is still in a list; it is given back only after the next step drops it, so
    // that a new collider never takes a slot that had pairs in the step before its first.
    pendingFree_.push_back(slot);
    collider->slot_ = -1;
    --liveCount_;
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    bodies_.Add(body->gameObject(), body);
    ++bodiesVersion_;
}

void PhysicsWorld::RemoveBody(Rigidbody* body, bool objectStays) {
    // While an object is being deleted its component list is coming apart and must not be read;
    // its other bodies are on their way out too.
    Rigidbody* replacement = nullptr;
    if (objectStays)
        for (const auto& c : body->gameObject()->components())
            if (auto* other = dynamic_cast<Rigidbody*>(c.get()); other && other != body && other->world_ == this)
                replacement = other;
    bodies_.Remove(body->gameObject(), body, replacement);
    ++bodiesVersion_;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep() {
    ++step_;
    pairsExamined_ = 0;
    overflow_[step_ & 1].clear();
    if (broadphase == Broadphase::SweepAndPrune)
        SweepStep();
    else
        AllPairsStep();
    // Looked up by halving in the next step.
    std::sort(overflow_[step_ & 1].begin(), overflow_[step_ & 1].end());
    std::swap(previousOverlaps_, overlaps_);
    overlaps_.n = 0;
    overlapsSorted_ = broadphase == Broadphase::AllPairs;
    // The callbacks' order: by the moment in the step the pair first touched, then by the
    // registration order of side A, then of side B.
    std::sort(newContacts_.begin(), newContacts_.end(), [](const NewContact& x, const NewContact& y) {
        return ContactBefore(x.time, x.serialA, x.serialB, y.time, y.serialA, y.serialB);
    });
    // Callbacks may enable, disable, create and destroy colliders; none of that touches the lists
    // above until the next step.
    for (std::size_t i = 0; i < newContacts_.size(); ++i)
        Deliver(newContacts_[i]);
    newContacts_.clear();
}

// ---------------------------------------------------------------- overlaps

// Picked member by member, so that the key stays in registers rather than being put together in
// memory and read back whole.
inline PhysicsWorld::PairKey PhysicsWorld::KeyOf(uint64_t serialX, uint32_t slotX, uint64_t serialY, uint32_t slotY) {
    const bool xFirst = serialX < serialY;
    PairKey key;
    key.a = xFirst ? serialX : serialY;
    key.b = xFirst ? serialY : serialX;
    key.slotA = xFirst ? slotX : slotY;
    key.slotB = xFirst ? slotY : slotX;
    return key;
}

// Without branches on what a pair finds: whether a collider had partners in a step, and how many,
// is close to a coin toss for a brick with bullets flying past.
[[gnu::always_inline]] inline bool PhysicsWorld::RecordOverlap(const PairKey key) {
    overlaps_.Push(key);
    Partners& p = partners_[key.slotA];
    PartnerGeneration& now = p.generation[step_ & 1];
    const PartnerGeneration& before = p.generation[(step_ - 1) & 1];
    const uint32_t count = now.step == step_ ? now.count : 0u;
    now.step = step_;
    now.count = count + 1;
    if (count < kInlinePartners) [[likely]]
        now.slots[count] = key.slotB;
    else
        overflow_[step_ & 1].push_back(SlotKey(key));
    const uint32_t was = before.step == step_ - 1 ? before.count : 0u;
    static_assert(kInlinePartners == 5);
    const uint32_t b = key.slotB;
    const uint32_t* in = before.slots;
    const bool seen = ((in[0] == b) & (was > 0)) | ((in[1] == b) & (was > 1)) | ((in[2] == b) & (was > 2)) |
                      ((in[3] == b) & (was > 3)) | ((in[4] == b) & (was > 4));
    if (seen || was <= kInlinePartners) [[likely]]
        return seen;
    const std::vector<uint64_t>& spill = overflow_[(step_ - 1) & 1];
    return std::binary_search(spill.begin(), spill.end(), SlotKey(key));
}

inline void PhysicsWorld::NewContactFound(const PairKey& key, float time) {
    newContacts_.push_back(NewContact{key.a, key.b, key.slotA, key.slotB, time});
}

// ---------------------------------------------------------------- the sweep

void PhysicsWorld::SweepStep() {
    bodiesChanged_ = bodiesVersion_ != bodiesMeasured_;
    bodiesMeasured_ = bodiesVersion_;
    RefreshList(triggers_, true);
    RefreshList(solids_, false);
    for (uint32_t slot : incoming_) {
        const Proxy& p = proxies_[slot];
        if (!p.collider) continue;
        Moved m{};
        m.entry.slot = slot;
        m.detail.serial = p.serial;
        m.detail.slot = slot;
        m.watch.collider = p.collider;
        m.watch.transform = p.collider->transform();
        m.watch.kind = p.kind;
        m.watch.measured = false;
        // Never measured: straight to the full measure.
        const bool trigger = MeasureAfresh(m.entry, m.detail, m.watch);
        if (m.watch.kind == Kind::Sphere) TracePath(m.entry, m.detail, m.watch);
        (trigger ? movedTriggers_ : movedSolids_).push_back(m);
    }
    incoming_.clear();
    for (uint32_t slot : pendingFree_)
        proxies_.Release(slot);
    pendingFree_.clear();
    MergeIn(triggers_, movedTriggers_);
    MergeIn(solids_, movedSolids_);
    SweepPairs();
}

void PhysicsWorld::RefreshList(List& list, bool triggers) {
    // Drops what left, measures what changed, and sorts in the same pass: entries before `kept`
    // are in order, and each one is moved back to its place unless that is far away.
    Entry* e = list.entries.data();
    Detail* d = list.details.data();
    Watch* w = list.watch.data();
    const std::size_t n = list.size();
    std::vector<Moved>& moved = triggers ? movedTriggers_ : movedSolids_;
    std::vector<Moved>& relisted = triggers ? movedSolids_ : movedTriggers_;
    // The colliders and transforms are all over the heap: ask for them a few entries ahead.
    constexpr std::size_t kAhead = 12;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(w[i + kAhead].collider);
            __builtin_prefetch(reinterpret_cast<const char*>(w[i + kAhead].collider) + 64);
            __builtin_prefetch(w[i + kAhead].transform);
            __builtin_prefetch(reinterpret_cast<const char*>(w[i + kAhead].transform) + 64);
        }
        if (!live_[e[i].slot]) continue;
        // Measured where it stands (kept <= i, so nothing before it is disturbed).
        if (Measure(e[i], d[i], w[i]) != triggers) {
            relisted.push_back(Moved{e[i], d[i], w[i]});
            continue;
        }
        if (kept == 0 || !(e[i].minZ < e[kept - 1].minZ)) {  // still in order: the usual case
            if (kept != i) {
                e[kept] = e[i];
                d[kept] = d[i];
                w[kept] = w[i];
            }
            ++kept;
            continue;
        }
        const Entry x = e[i];
        const Detail z = d[i];
        const Watch y = w[i];
        std::size_t j = kept;
        const std::size_t limit = kept > kMaxShift ? kept - kMaxShift : 0;
        while (j > limit && x.minZ < e[j - 1].minZ)
            --j;
        if (j > 0 && x.minZ < e[j - 1].minZ) {
            moved.push_back(Moved{x, z, y});
            continue;
        }
        std::memmove(&e[j + 1], &e[j], (kept - j) * sizeof(Entry));
        std::memmove(&d[j + 1], &d[j], (kept - j) * sizeof(Detail));
        std::memmove(&w[j + 1], &w[j], (kept - j) * sizeof(Watch));
        e[j] = x;
        d[j] = z;
        w[j] = y;
        ++kept;
    }
    list.entries.resize(kept);
    list.details.resize(kept);
    list.watch.resize(kept);
}

void PhysicsWorld::MergeIn(List& list, std::vector<Moved>& moved) {
    if (moved.empty()) return;
    // Sorted by key and place, not moved about whole: a batch can be a level's worth.
    order_.clear();
    for (std::size_t k = 0; k < moved.size(); ++k)
        order_.emplace_back(moved[k].entry.minZ, static_cast<uint32_t>(k));
    std::sort(order_.begin(), order_.end());
    const std::size_t n = list.size(), total = n + moved.size();
    scratch_.entries.resize(total);
    scratch_.details.resize(total);
    scratch_.watch.resize(total);
    std::size_t i = 0, k = 0;
    for (std::size_t out = 0; out < total; ++out) {
        // Equal keys: the entry already in the list first.
        if (k == order_.size() || (i < n && !(order_[k].first < list.entries[i].minZ))) {
            scratch_.entries[out] = list.entries[i];
            scratch_.details[out] = list.details[i];
            scratch_.watch[out] = list.watch[i];
            ++i;
        } else {
            const Moved& m = moved[order_[k].second];
            scratch_.entries[out] = m.entry;
            scratch_.details[out] = m.detail;
            scratch_.watch[out] = m.watch;
            ++k;
        }
    }
    std::swap(list, scratch_);
    moved.clear();
}

// Member by member, straight from the transform (a copy first would be read back before it is
// written through).
inline bool StandsAsWas(const Transform& t, const PhysicsWorld::Placement& was) {
    return SameBits(t.localPosition, was.position) & SameBits(t.localRotation, was.rotation) &
           SameBits(t.localScale, was.scale);
}

// 0: nothing changed; 1: the placement or the settings changed; 2: the chain of parents changed
// (or is not watched), so the body must be looked up again too.
inline int PhysicsWorld::Compare(const Entry& e, const Watch& w) const {
    if (!w.measured || w.levels == 0) return 2;
    const Collider* c = w.collider;
    bool changed = false;
    switch (w.kind) {
        case Kind::Sphere: {
            const auto* sphere = static_cast<const SphereCollider*>(c);
            changed = !SameBits(sphere->center, w.center) || !SameBits(sphere->radius, w.size.x);
            break;
        }
        case Kind::Box: {
            const auto* box = static_cast<const BoxCollider*>(c);
            changed = !SameBits(box->center, w.center) || !SameBits(box->size, w.size);
            break;
        }
        case Kind::Other:
            return 2;
    }
    const Transform* t = w.transform;
    changed |= !StandsAsWas(*t, w.local);
    t = t->parent();
    if (w.levels > 1) {
        const Proxy& p = proxies_[e.slot];
        for (int k = 0; k + 1 < w.levels; ++k) {
            if (t != p.parents[k].transform) return 2;
            changed |= !StandsAsWas(*t, p.parents[k].local);
            t = t->parent();
        }
    }
    if (t) return 2;
    return changed ? 1 : 0;
}

void PhysicsWorld::WatchChain(uint32_t slot, Watch& w) {
    const Transform* t = w.transform;
    w.local = Placement{t->localPosition, t->localRotation, t->localScale};
    int levels = 1;
    t = t->parent();
    Proxy& p = proxies_[slot];
    for (; t && levels < kWatchedLevels; t = t->parent())
        p.parents[levels++ - 1] = Level{t, Placement{t->localPosition, t->localRotation, t->localScale}};
    w.levels = t ? 0 : static_cast<uint8_t>(levels);
}

uint32_t PhysicsWorld::FindBody(const Transform* t) const {
    if (bodies_.empty()) return 0;
    for (; t; t = t->parent())
        if (uint32_t id = bodies_.FindId(t->gameObject())) return id;
    return 0;
}

// A sphere on an object without a parent is placed where its local values say, exactly as the
// transform's own world queries (and WorldShape::Sphere) would place it.
// The placement comes by value rather than from the watch just written, which the processor would
// have to wait for.
[[gnu::always_inline]] inline void PhysicsWorld::PlaceSphere(Entry& e, Detail& d, Watch& w, const SphereCollider& sphere, Vector3 position,
                                      Quaternion rotation, Vector3 scale) {
    w.center = sphere.center;
    w.size = {sphere.radius, 0.f, 0.f};
    Vector3 center;
    float radius;
    sphere.PlaceAt(position, rotation, scale, center, radius);
    radius = std::fabs(radius);
    const Vector3 reach{radius, radius, radius};
    const Vector3 lo = center - reach, hi = center + reach;
    e.minZ = lo.z;
    e.maxZ = hi.z;
    e.minX = lo.x;
    e.maxX = hi.x;
    e.minY = lo.y;
    e.maxY = hi.y;
    d.center = center;
    d.radius = radius;
    w.measured = true;
    if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) Park(e);
}

// Brings the entry and its watch up to date and says whether the collider is a trigger.
[[gnu::always_inline]] inline bool PhysicsWorld::Measure(Entry& e, Detail& d, Watch& w) {
    const bool trigger = MeasureShape(e, d, w);
    // Most spheres neither sweep nor span a way from the step before.
    if (w.kind == Kind::Sphere && (w.collider->sweepPath || d.radius == kSweptSphere)) TracePath(e, d, w);
    return trigger;
}

namespace {

template <typename E>
void PlaceSphereEntry(E& e, Vector3 center, float radius) {
    e.minZ = center.z - radius;
    e.maxZ = center.z + radius;
    e.minX = center.x - radius;
    e.maxX = center.x + radius;
    e.minY = center.y - radius;
    e.maxY = center.y + radius;
    if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) Park(e);
}

// The box around a sphere's whole way.
template <typename E>
void PlaceWayEntry(E& e, Vector3 from, Vector3 to, float radius) {
    e.minZ = std::min(from.z, to.z) - radius;
    e.maxZ = std::max(from.z, to.z) + radius;
    e.minX = std::min(from.x, to.x) - radius;
    e.maxX = std::max(from.x, to.x) + radius;
    e.minY = std::min(from.y, to.y) - radius;
    e.maxY = std::max(from.y, to.y) + radius;
    if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) Park(e);
}

}  // namespace

bool PhysicsWorld::Trace(uint32_t slot, Vector3 center, float radius) {
    Path& p = paths_[slot];
    // Only a way traced in the step just before continues; after a gap the sphere starts afresh.
    const auto now = static_cast<uint32_t>(step_);
    const Vector3 from = p.step == now - 1 ? p.to : center;
    p = Path{from, center, radius, now};
    return !SameBits(from, center);
}

// A sweeping sphere's entry spans its way when it moved; otherwise (and once it stops sweeping) it
// is the plain sphere again. An entry left as it was by the measure may still span last step's way.
inline void PhysicsWorld::TracePath(Entry& e, Detail& d, const Watch& w) {
    const bool spanning = d.radius == kSweptSphere;
    const bool sweep = w.collider->sweepPath;
    if (!sweep && !spanning) return;
    const Vector3 center = d.center;
    const float radius = spanning ? paths_[e.slot].radius : d.radius;
    if (!sweep) {
        d.radius = radius;
        PlaceSphereEntry(e, center, radius);
        return;
    }
    if (Trace(e.slot, center, radius)) {
        d.radius = kSweptSphere;
        PlaceWayEntry(e, paths_[e.slot].from, center, radius);
    } else if (spanning) {
        d.radius = radius;
        PlaceSphereEntry(e, center, radius);
    }
}

// The two cases of almost every collider in every step, inline: a sphere on an object without a
// parent (the bullets), placed afresh from one read of its transform, and a box on one whose
// placement and settings are as they were (the bricks standing still).
[[gnu::always_inline]] inline bool PhysicsWorld::MeasureShape(Entry& e, Detail& d, Watch& w) {
    const Collider* c = w.collider;
    if (w.kind == Kind::Sphere && w.levels == 1 && w.measured && !w.transform->parent()) {
        // The bullets, every step: a sphere on an object without a parent is compared and placed
        // from one read of its transform.
        const Transform& t = *w.transform;
        const auto* sphere = static_cast<const SphereCollider*>(c);
        // Kept in registers, not put together in memory: read back whole at once, a placement
        // just written member by member would wait for every member.
        const Vector3 position = t.localPosition, scale = t.localScale;
        const Quaternion rotation = t.localRotation;
        if (bodiesChanged_) e.body = FindBody(&t);
        const bool sameShape = SameBits(sphere->center, w.center) & SameBits(sphere->radius, w.size.x) &
                               SameBits(rotation, w.local.rotation) & SameBits(scale, w.local.scale);
        if (sameShape & SameBits(position, w.local.position)) return c->isTrigger;
        w.local.position = position;
        // Only moved, with its centre on the object's: it stands where the object does, with the
        // radius it had (kept unless the entry spans a way).
        if (sameShape & (sphere->center == Vector3::Zero()) & !std::signbit(d.radius)) {
            const float radius = d.radius;
            e.minZ = position.z - radius;
            e.maxZ = position.z + radius;
            e.minX = position.x - radius;
            e.maxX = position.x + radius;
            e.minY = position.y - radius;
            e.maxY = position.y + radius;
            d.center = position;
            if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) Park(e);
            return c->isTrigger;
        }
        w.local.rotation = rotation;
        w.local.scale = scale;
        PlaceSphere(e, d, w, *sphere, position, rotation, scale);
        return c->isTrigger;
    }
    if (w.kind == Kind::Box && w.levels == 1 && w.measured) {
        const Transform& t = *w.transform;
        const auto* box = static_cast<const BoxCollider*>(c);
        if (SameBits(box->center, w.center) & SameBits(box->size, w.size) & StandsAsWas(t, w.local) & !t.parent()) {
            if (bodiesChanged_) e.body = FindBody(&t);
            return c->isTrigger;
        }
    }
    return MeasureAfresh(e, d, w);
}

// Whatever changed, or a collider under a parent: compared along its chain, and measured again
// when that says so.
[[gnu::noinline]] bool PhysicsWorld::MeasureAfresh(Entry& e, Detail& d, Watch& w) {
    const Collider* c = w.collider;
    const int change = Compare(e, w);
    if (change == 0) {
        if (bodiesChanged_) e.body = FindBody(w.transform);
        return c->isTrigger;
    }
    const uint32_t slot = e.slot;
    WatchChain(slot, w);
    const uint32_t body = change == 2 || bodiesChanged_ ? FindBody(w.transform) : e.body;
    const Placement& local = w.local;
    if (w.kind == Kind::Sphere && w.levels == 1) {
        e.body = body;
        PlaceSphere(e, d, w, *static_cast<const SphereCollider*>(c), local.position, local.rotation, local.scale);
        return c->isTrigger;
    }
    WorldShape shape;
    switch (w.kind) {
        case Kind::Sphere: {
            const auto* sphere = static_cast<const SphereCollider*>(c);
            w.center = sphere->center;
            w.size = {sphere->radius, 0.f, 0.f};
            c->ComputeWorldShape(shape);
            break;
        }
        case Kind::Box: {
            const auto* box = static_cast<const BoxCollider*>(c);
            w.center = box->center;
            w.size = box->size;
            if (w.levels == 1)
                shape = box->ShapeAt(local.position, local.rotation, local.scale);
            else
                c->ComputeWorldShape(shape);
            break;
        }
        case Kind::Other:
            c->ComputeWorldShape(shape);
            break;
    }
    w.measured = true;
    if (!shape.IsSphere()) {
        shapes_[slot] = shape;
        // A box standing square to the world (most bricks) takes the shorter sphere test.
        if (shape.axes[0] == Vector3::Right() && shape.axes[1] == Vector3::Up() && shape.axes[2] == Vector3::Forward())
            shape.radius = kSquareBox;
    }
    e = Entry{shape.min.z, shape.max.z, shape.min.x, shape.max.x, shape.min.y, shape.max.y, slot, body};
    d.center = shape.center;
    d.radius = shape.radius;
    d.half = shape.halfExtents;
    if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) Park(e);
    return c->isTrigger;
}

namespace {

// Four neighbours at a time: whether one passes is close to a coin toss, so the tests are made
// side by side and only the ones that pass are gathered, without a branch per neighbour. The
// compiler's vector types map onto the processor's vector registers wherever it has them.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));

inline F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline U4 Load(const uint32_t* p) {
    U4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(uint32_t* p, U4 v) { std::memcpy(p, &v, sizeof v); }
inline I4 AsLanes(U4 v) {
    I4 m;
    std::memcpy(&m, &v, sizeof m);
    return m;
}
inline F4 Splat(float f) { return F4{f, f, f, f}; }
inline U4 Splat(uint32_t u) { return U4{u, u, u, u}; }

// One bit per lane that is true, lane 0 lowest.
inline unsigned LaneBits(I4 m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    const I4 w = m & I4{1, 2, 4, 8};
    return static_cast<unsigned>(w[0] | w[1] | w[2] | w[3]);
#endif
}

// For four lane bits: how many are set, and the lanes that are, lowest first.
struct LaneTables {
    uint32_t count[16];
    alignas(16) uint32_t order[16][4];
    constexpr LaneTables() : count{}, order{} {
        for (unsigned bits = 0; bits < 16; ++bits) {
            unsigned n = 0;
            for (unsigned lane = 0; lane < 4; ++lane)
                if (bits >> lane & 1u) order[bits][n++] = lane;
            count[bits] = n;
        }
    }
};
constexpr LaneTables kLanes;

// The greater of two ends that are numbers, as one maximum instruction where there is one.
inline float Furthest(float a, float b) {
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(b), _mm_set_ss(a)));
#else
    return std::max(a, b);
#endif
}

// The lanes of a group of four that lie before the end of the list.
inline unsigned WithinList(std::size_t left) { return left >= 4 ? 15u : (1u << left) - 1u; }

// The first index from `i` on whose value in `list` (n long, padded past its end) is not below
// `value` — with `AtOrBelow`, not at or below it — looked at four at a time.
template <bool AtOrBelow>
inline std::size_t SkipBelow(const float* list, std::size_t n, std::size_t i, float value) {
    const F4 v = Splat(value);
    for (unsigned below = 15u; below == 15u; i += kLanes.count[below]) {
        const F4 group = Load(list + i);
        if constexpr (AtOrBelow)
            below = LaneBits(group <= v) & WithinList(n - i);
        else
            below = LaneBits(group < v) & WithinList(n - i);
    }
    return i;
}

}  // namespace

void PhysicsWorld::Lanes::Fill(const std::vector<Entry>& entries) {
    n = entries.size();
    if (minZ.size() < n + kPadding) {
        for (std::vector<float>* v : {&minZ, &maxZ, &minX, &maxX, &minY, &maxY})
            v->resize(n + kPadding);
        body.resize(n + kPadding);
        mask.resize(n + kPadding);
        reach.resize(n + kPadding);
    }
    const Entry* e = entries.data();
    float* lanes[6] = {minZ.data(), maxZ.data(), minX.data(), maxX.data(), minY.data(), maxY.data()};
    uint32_t* bodies = body.data();
    std::size_t i = 0;
#if defined(__SSE__)
    // Four entries at a time, turned from rows into columns.
    static_assert(sizeof(Entry) == 8 * sizeof(float) && offsetof(Entry, slot) == 6 * sizeof(float));
    for (; i + 4 <= n; i += 4) {
        const float* row = reinterpret_cast<const float*>(e + i);
        __m128 z0 = _mm_loadu_ps(row), z1 = _mm_loadu_ps(row + 8), z2 = _mm_loadu_ps(row + 16),
               z3 = _mm_loadu_ps(row + 24);
        __m128 y0 = _mm_loadu_ps(row + 4), y1 = _mm_loadu_ps(row + 12), y2 = _mm_loadu_ps(row + 20),
               y3 = _mm_loadu_ps(row + 28);
        _MM_TRANSPOSE4_PS(z0, z1, z2, z3);
        _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
        _mm_storeu_ps(lanes[0] + i, z0);
        _mm_storeu_ps(lanes[1] + i, z1);
        _mm_storeu_ps(lanes[2] + i, z2);
        _mm_storeu_ps(lanes[3] + i, z3);
        _mm_storeu_ps(lanes[4] + i, y0);
        _mm_storeu_ps(lanes[5] + i, y1);
        _mm_storeu_ps(reinterpret_cast<float*>(bodies + i), y3);
    }
#endif
    for (; i < n; ++i) {
        lanes[0][i] = e[i].minZ;
        lanes[1][i] = e[i].maxZ;
        lanes[2][i] = e[i].minX;
        lanes[3][i] = e[i].maxX;
        lanes[4][i] = e[i].minY;
        lanes[5][i] = e[i].maxY;
        bodies[i] = e[i].body;
    }
    // Past the end: entries that start beyond everything and meet nothing.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (std::size_t i = n; i < n + kPadding; ++i) {
        minZ[i] = minX[i] = minY[i] = kInf;
        maxZ[i] = maxX[i] = maxY[i] = -kInf;
        body[i] = 0;
        mask[i] = 0;
        reach[i] = kInf;
    }
}

void PhysicsWorld::Lanes::Reach(std::vector<uint32_t>& longOnes) {
    // An interval not a number long (a parked entry) counts as long too.
    longOnes.clear();
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    float furthest = kNone;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four at a time: the furthest end within the group in two shifted maximums, then the one
    // carried from before.
    const __m128 usualLength = _mm_set1_ps(kUsualLength), none = _mm_set1_ps(kNone);
    const __m128 noneFirst = _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(0xFF800000u), 0, 0, 0));
    const __m128 noneFirstTwo =
        _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(0xFF800000u), static_cast<int>(0xFF800000u), 0, 0));
    for (; i + 4 <= n; i += 4) {
        const __m128 ends = _mm_loadu_ps(&maxZ[i]);
        const __m128 usual = _mm_cmple_ps(_mm_sub_ps(ends, _mm_loadu_ps(&minZ[i])), usualLength);
        _mm_storeu_ps(reinterpret_cast<float*>(&mask[i]), usual);
        if (const int bits = _mm_movemask_ps(usual); bits != 15) [[unlikely]]
            for (int lane = 0; lane < 4; ++lane)
                if (!(bits >> lane & 1)) longOnes.push_back(static_cast<uint32_t>(i + static_cast<std::size_t>(lane)));
        __m128 v = _mm_or_ps(_mm_and_ps(usual, ends), _mm_andnot_ps(usual, none));
        v = _mm_max_ps(v, _mm_or_ps(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)), noneFirst));
        v = _mm_max_ps(v, _mm_or_ps(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)), noneFirstTwo));
        v = _mm_max_ps(v, _mm_set1_ps(furthest));
        _mm_storeu_ps(&reach[i], v);
        furthest = _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
#endif
    for (; i < n; ++i) {
        const bool usual = maxZ[i] - minZ[i] <= kUsualLength;
        if (!usual) [[unlikely]]
            longOnes.push_back(static_cast<uint32_t>(i));
        mask[i] = usual ? ~0u : 0u;
        furthest = usual ? Furthest(furthest, maxZ[i]) : furthest;
        reach[i] = furthest;
    }
}

// The entries of `other` from `from` on that start within `a`'s z interval (or before it, when
// both ends are checked), four at a time; those whose intervals meet `a`'s, whose boxes meet and
// that do not move with the same body are added to the candidates, `a` as the first side or the
// second. With a mask, only the entries of `other` it lets through count. Returns how many pairs
// whose intervals meet were looked at.
template <bool kFixedFirst, bool kBothEnds, bool kMasked>
[[gnu::always_inline]] inline std::size_t PhysicsWorld::Gather(const Lanes& own, std::size_t a, const Lanes& other,
                                                               std::size_t from, Candidates& out) {
    const F4 minZ = Splat(own.minZ[a]), maxZ = Splat(own.maxZ[a]);
    const F4 minX = Splat(own.minX[a]), maxX = Splat(own.maxX[a]);
    const F4 minY = Splat(own.minY[a]), maxY = Splat(own.maxY[a]);
    const U4 body = Splat(own.body[a]), fixed = Splat(static_cast<uint32_t>(a));
    const float* oMinZ = other.minZ.data();
    const float* oMaxZ = other.maxZ.data();
    const float* oMinX = other.minX.data();
    const float* oMaxX = other.maxX.data();
    const float* oMinY = other.minY.data();
    const float* oMaxY = other.maxY.data();
    const uint32_t* oBody = other.body.data();
    const uint32_t* oMask = other.mask.data();
    const std::size_t end = other.n;
    std::size_t examined = 0, n = out.n;
    for (std::size_t k = from;; k += 4) {
        const I4 starts = Load(oMinZ + k) <= maxZ;
        I4 inZ = starts;
        if constexpr (kBothEnds) inZ &= ~(Load(oMaxZ + k) < minZ);
        if constexpr (kMasked) inZ &= AsLanes(Load(oMask + k));
        // Written as in the scalar rule, !(a < b), so that every value decides as it did there.
        const I4 meets = ~(maxX < Load(oMinX + k)) & ~(Load(oMaxX + k) < minX) & ~(maxY < Load(oMinY + k)) &
                         ~(Load(oMaxY + k) < minY) & (Load(oBody + k) != body);
        const unsigned within = WithinList(end - k);
        const unsigned more = LaneBits(starts) & within;
        const unsigned z = kBothEnds || kMasked ? LaneBits(inZ) & within : more;
        const unsigned pass = LaneBits(meets) & z;
        examined += kLanes.count[z];
        if (n + 4 > out.first.size()) [[unlikely]] {
            out.n = n;
            out.Grow();
        }
        const U4 lanes = Splat(static_cast<uint32_t>(k)) + Load(kLanes.order[pass]);
        Store(out.first.data() + n, kFixedFirst ? fixed : lanes);
        Store(out.second.data() + n, kFixedFirst ? lanes : fixed);
        n += kLanes.count[pass];
        if (more != 15u) break;
    }
    out.n = n;
    return examined;
}

void PhysicsWorld::KeyList::Grow() { keys.resize(std::max<std::size_t>(256, 2 * keys.size())); }

void PhysicsWorld::Candidates::Grow() {
    const std::size_t size = std::max<std::size_t>(256, 2 * first.size());
    first.resize(size);
    second.resize(size);
}

void PhysicsWorld::SweepPairs() {
    triggerLanes_.Fill(triggers_.entries);
    solidLanes_.Fill(solids_.entries);
    // Where the triggers are at least as many as the solids (bullets in flight), each solid is
    // walked once; where the solids outnumber them (a level of bricks), each trigger is walked and
    // each solid only looked at.
    const bool fromSolids = triggerLanes_.n >= solidLanes_.n;
    if (fromSolids) triggerLanes_.Reach(longTriggers_);
    const Lanes& t = triggerLanes_;
    const Lanes& s = solidLanes_;
    // Read through pointers of their own: a pointer stored anywhere in the loops below might, as
    // far as the compiler knows, change where a list's storage is.
    const float* tMinZ = t.minZ.data();
    const float* tMaxZ = t.maxZ.data();
    const float* tReach = t.reach.data();
    const float* sMinZ = s.minZ.data();
    const float* sMaxZ = s.maxZ.data();
    triggerPairs_.n = 0;
    mixedPairs_.n = 0;
    std::size_t examined = 0;
    // Triggers among themselves: each with the ones after it that start within its interval. A
    // walk that meets nothing (most of a bullet's, against the bricks) is told by its first
    // neighbour, before the four-at-a-time test is set up.
    for (std::size_t i = 0; i < t.n; ++i)
        if (tMinZ[i + 1] <= tMaxZ[i] && i + 1 < t.n)
            examined += Gather<true, false, false>(t, i, t, i + 1, triggerPairs_);
    if (fromSolids) {
        // Triggers against solids, from the solid: every trigger of the usual length whose
        // interval meets the solid's lies between the first one that reaches as far as the
        // solid's start (the triggers' ends, kept as the furthest so far along the list, find it)
        // and the last one that starts before the solid ends. The first is found four at a time
        // too, looked at on its own first: where the triggers are sparse the answer is mostly the
        // same, and a guessed branch does not wait for the loads. The walk ends where the
        // triggers do.
        for (std::size_t j = 0, i = 0; j < s.n && i < t.n; ++j) {
            if (tReach[i] < sMinZ[j]) i = SkipBelow<false>(tReach, t.n, i, sMinZ[j]);
            if (tMinZ[i] <= sMaxZ[j] && i < t.n) examined += Gather<false, true, true>(s, j, t, i, mixedPairs_);
        }
        // A trigger longer than that (rare) against every solid.
        for (const uint32_t i : longTriggers_)
            examined += Gather<true, true, false>(t, i, s, 0, mixedPairs_);
    } else {
        // Each pair whose intervals meet met exactly once: from the trigger when the solid starts
        // within the trigger's interval (a tie included), and from the solid when the trigger
        // starts within the solid's, after its start. Either walk ends where the other list does.
        for (std::size_t i = 0, j = 0; i < t.n && j < s.n; ++i) {
            if (sMinZ[j] < tMinZ[i]) j = SkipBelow<false>(sMinZ, s.n, j, tMinZ[i]);
            if (sMinZ[j] <= tMaxZ[i] && j < s.n) examined += Gather<true, false, false>(t, i, s, j, mixedPairs_);
        }
        for (std::size_t j = 0, i = 0; j < s.n && i < t.n; ++j) {
            if (tMinZ[i] <= sMinZ[j]) i = SkipBelow<true>(tMinZ, t.n, i, sMinZ[j]);
            if (tMinZ[i] <= sMaxZ[j] && i < t.n) examined += Gather<false, false, false>(s, j, t, i, mixedPairs_);
        }
    }
    pairsExamined_ += examined;

    // The exact tests, the trigger first (so that a pair's tests do not depend on which side of
    // the walk found it). Most pairs are a bullet and a brick standing square to the world, or two
    // bullets: their test is made for every pair, without a branch on what the pair is, and the
    // pairs that touch are gathered; so are the bullets against turned boxes (the hexagons), to
    // be tested in a loop of their own, and the pairs of any other kind.
    const Detail* td = triggers_.details.data();
    const Detail* sd = solids_.details.data();
    const std::size_t most = mixedPairs_.n + triggerPairs_.n;
    if (touching_.size() < most) {
        touching_.resize(most);
        turned_.resize(most);
        others_.resize(most);
    }
    using Pair = std::pair<const Detail*, const Detail*>;
    Pair* touchingPairs = touching_.data();
    Pair* turnedPairs = turned_.data();
    Pair* otherPairs = others_.data();
    std::size_t touching = 0, turned = 0, others = 0;
    const uint32_t* first = mixedPairs_.first.data();
    const uint32_t* second = mixedPairs_.second.data();
    for (std::size_t p = 0, n = mixedPairs_.n; p < n; ++p) {
        const Detail* x = &td[first[p]];
        const Detail* y = &sd[second[p]];
        const bool sphere = !std::signbit(x->radius);
        const bool square = sphere & (y->radius == kSquareBox);
        const bool turnedBox = sphere & (y->radius == kTurnedBox);
        const bool touch = SphereTouchesSquareBox(x->center, x->radius, y->center, y->half);
        touchingPairs[touching] = {x, y};
        touching += square & touch;
        turnedPairs[turned] = {x, y};
        turned += turnedBox;
        otherPairs[others] = {x, y};
        others += !square & !turnedBox;
    }
    first = triggerPairs_.first.data();
    second = triggerPairs_.second.data();
    for (std::size_t p = 0, n = triggerPairs_.n; p < n; ++p) {
        const Detail* x = &td[first[p]];
        const Detail* y = &td[second[p]];
        const bool spheres = !std::signbit(x->radius) & !std::signbit(y->radius);
        const bool touch = SpheresTouch(x->center, x->radius, y->center, y->radius);
        touchingPairs[touching] = {x, y};
        touching += spheres & touch;
        otherPairs[others] = {x, y};
        others += !spheres;
    }
    const ShapeCore* shapes = shapes_.data();
    for (std::size_t p = 0; p < turned; ++p) {
        const auto [x, y] = turnedPairs[p];
        touchingPairs[touching] = {x, y};
        touching += SphereTouchesBox(x->center, x->radius, shapes[y->slot]);
    }
    for (std::size_t p = 0; p < others; ++p)
        Touching(*otherPairs[p].first, *otherPairs[p].second);
    // The partners of a pair's side A are read a few pairs ahead.
    constexpr std::size_t kAhead = 8;
    const Partners* partners = partners_.data();
    for (std::size_t p = 0; p < touching; ++p) {
        if (p + kAhead < touching) {
            __builtin_prefetch(&partners[touchingPairs[p + kAhead].first->slot]);
            __builtin_prefetch(&partners[touchingPairs[p + kAhead].second->slot]);
        }
        Touched(*touchingPairs[p].first, *touchingPairs[p].second, 0.f);
    }
}

inline PhysicsWorld::Mover PhysicsWorld::MoverOf(const Detail& d) const {
    if (d.radius == kSweptSphere) {
        const Path& p = paths_[d.slot];
        return Mover{p.from, p.to, p.radius, nullptr, false};
    }
    if (!std::signbit(d.radius)) return Mover{d.center, d.center, d.radius, nullptr, false};
    if (d.radius == kSquareBox) return Mover{d.center, d.half, 0.f, &shapes_[d.slot], true};
    return Mover{d.center, d.center, 0.f, &shapes_[d.slot], false};
}

bool PhysicsWorld::Contact(const Mover& a, const Mover& b, float& time) {
    if (a.box) return PathTouchesBox(b.from, b.to, b.radius, *a.box, time);
    if (b.box) return PathTouchesBox(a.from, a.to, a.radius, *b.box, time);
    return PathsTouch(a.from, a.to, a.radius, b.from, b.to, b.radius, time);
}

// The square test decides as the general one does (see SphereTouchesSquareBox).
bool PhysicsWorld::EndsTouching(const Mover& a, const Mover& b) {
    if (a.box)
        return a.squareBox ? SphereTouchesSquareBox(b.to, b.radius, a.from, a.to)
                           : SphereTouchesBox(b.to, b.radius, *a.box);
    if (b.box)
        return b.squareBox ? SphereTouchesSquareBox(a.to, a.radius, b.from, b.to)
                           : SphereTouchesBox(a.to, a.radius, *b.box);
    return SpheresTouch(a.to, a.radius, b.to, b.radius);
}

// A pair still touching where the sphere now stands touches (the way ends there), and the moment
// it first did is worked out only when the contact is new: most pairs of a sweeping bullet go on
// from the step before.
void PhysicsWorld::TouchingAlongTheWay(const Detail& x, const Detail& y) {
    const Mover mx = MoverOf(x), my = MoverOf(y);
    float time = 0.f;
    const bool atTheEnd = EndsTouching(mx, my);
    if (!atTheEnd && !Contact(mx, my, time)) return;
    const PairKey key = KeyOf(x.serial, x.slot, y.serial, y.slot);
    if (RecordOverlap(key)) return;
    if (atTheEnd) Contact(mx, my, time);
    NewContactFound(key, time);
}

[[gnu::always_inline]] inline void PhysicsWorld::Touched(const Detail& x, const Detail& y, float time) {
    const PairKey key = KeyOf(x.serial, x.slot, y.serial, y.slot);
    if (!RecordOverlap(key)) NewContactFound(key, time);
}

void PhysicsWorld::Touching(const Detail& x, const Detail& y) {
    const bool sx = !std::signbit(x.radius), sy = !std::signbit(y.radius);
    bool touch;
    if (sx && sy)
        touch = SpheresTouch(x.center, x.radius, y.center, y.radius);
    else if (sx && y.radius == kSquareBox)
        touch = SphereTouchesSquareBox(x.center, x.radius, y.center, y.half);
    else if (sy && x.radius == kSquareBox)
        touch = SphereTouchesSquareBox(y.center, y.radius, x.center, x.half);
    else if (sx && y.radius == kTurnedBox)
        touch = SphereTouchesBox(x.center, x.radius, shapes_[y.slot]);
    else if (sy && x.radius == kTurnedBox)
        touch = SphereTouchesBox(y.center, y.radius, shapes_[x.slot]);
    else if (x.radius != kSweptSphere && y.radius != kSweptSphere)
        touch = BoxesOverlap(shapes_[x.slot], shapes_[y.slot]);
    else
        return TouchingAlongTheWay(x, y);
    if (touch) Touched(x, y, 0.f);
}

// ---------------------------------------------------------------- the reference

void PhysicsWorld::AllPairsStep() {
    DropUnregistered();
    everything_.clear();
    auto add = [&](uint32_t slot) {
        const Proxy& p = proxies_[slot];
        WorldShape s;
        p.collider->ComputeWorldShape(s);
        shapes_[slot] = s;
        Measured m{s.min.z,  s.max.z,          s.min.x, s.max.x, s.min.y, s.max.y, slot, p.collider->isTrigger,
                   p.object, BodyOf(p.object), false};
        if (!(m.minZ <= m.maxZ) || !(m.minX <= m.maxX) || !(m.minY <= m.maxY)) Park(m);
        if (p.kind == Kind::Sphere && p.collider->sweepPath && Trace(slot, s.center, s.radius)) {
            m.swept = true;
            PlaceWayEntry(m, paths_[slot].from, s.center, s.radius);
        }
        everything_.push_back(m);
    };
    for (List* list : {&triggers_, &solids_}) {
        for (const Entry& e : list->entries)
            add(e.slot);
        // The sweep's cached measures are not kept up to date here.
        for (Watch& w : list->watch)
            w.measured = false;
    }
    for (uint32_t slot : incoming_)
        add(slot);

    const Measured* m = everything_.data();
    const std::size_t n = everything_.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            ++pairsExamined_;
            if (m[i].maxZ < m[j].minZ || m[j].maxZ < m[i].minZ) continue;
            ConsiderPair(m[i], m[j]);
        }

    // New contacts: every overlap in key order, compared with the last step's in one merge walk.
    auto less = [](const PairKey& x, const PairKey& y) { return KeyLess(x.a, x.b, y.a, y.b); };
    std::sort(overlaps_.begin(), overlaps_.end(), less);
    if (!overlapsSorted_) std::sort(previousOverlaps_.begin(), previousOverlaps_.end(), less);
    const PairKey* previous = previousOverlaps_.begin();
    std::size_t old = 0;
    for (const PairKey& o : overlaps_) {
        while (old < previousOverlaps_.n && less(previous[old], o))
            ++old;
        if (old < previousOverlaps_.n && previous[old].a == o.a && previous[old].b == o.b)
            continue;
        NewContactFound(o, TimeOfContact(o.slotA, o.slotB));
    }
}

void PhysicsWorld::ConsiderPair(const Measured& first, const Measured& second) {
    if (!first.trigger && !second.trigger) return;
    if (first.maxX < second.minX || second.maxX < first.minX || first.maxY < second.minY || second.maxY < first.minY)
        return;
    if (first.object == second.object) return;
    if (first.body == second.body) return;  // neither has a body, or both move with the same one
    if (first.swept || second.swept) {
        float time;
        auto mover = [&](const Measured& m) {
            const ShapeCore& s = shapes_[m.slot];
            if (m.swept) return Mover{paths_[m.slot].from, paths_[m.slot].to, paths_[m.slot].radius, nullptr, false};
            if (s.IsSphere()) return Mover{s.center, s.center, s.radius, nullptr, false};
            return Mover{s.center, s.center, 0.f, &s, false};
        };
        if (!Contact(mover(first), mover(second), time)) return;
    } else if (!ShapesOverlap(shapes_[first.slot], shapes_[second.slot])) {
        return;
    }
    RecordOverlap(KeyOf(serials_[first.slot], first.slot, serials_[second.slot], second.slot));
}

// Worked out again for the few pairs that are new, from what the step recorded.
float PhysicsWorld::TimeOfContact(uint32_t slotA, uint32_t slotB) const {
    auto moving = [&](uint32_t slot) {
        const Path& p = paths_[slot];
        return p.step == static_cast<uint32_t>(step_) && !SameBits(p.from, p.to);
    };
    if (!moving(slotA) && !moving(slotB)) return 0.f;
    auto mover = [&](uint32_t slot) {
        const ShapeCore& s = shapes_[slot];
        if (moving(slot)) return Mover{paths_[slot].from, paths_[slot].to, paths_[slot].radius, nullptr, false};
        if (s.IsSphere()) return Mover{s.center, s.center, s.radius, nullptr, false};
        return Mover{s.center, s.center, 0.f, &s, false};
    };
    float time = 0.f;
    Contact(mover(slotA), mover(slotB), time);
    return time;
}

const Rigidbody* PhysicsWorld::BodyOf(const GameObject* object) const {
    if (bodies_.empty()) return nullptr;
    for (const Transform* t = object->transform(); t; t = t->parent())
        if (const Rigidbody* body = bodies_.Find(t->gameObject())) return body;
    return nullptr;
}

// ---------------------------------------------------------------- both

void PhysicsWorld::DropUnregistered() {
    auto live = [&](uint32_t slot) { return live_[slot] != nullptr; };
    for (List* list : {&triggers_, &solids_}) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list->size(); ++i)
            if (live(list->entries[i].slot)) {
                list->entries[kept] = list->entries[i];
                list->details[kept] = list->details[i];
                list->watch[kept] = list->watch[i];
                ++kept;
            }
        list->entries.resize(kept);
        list->details.resize(kept);
        list->watch.resize(kept);
    }
    incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(), [&](uint32_t s) { return !live(s); }),
                    incoming_.end());
    for (uint32_t slot : pendingFree_)
        proxies_.Release(slot);
    pendingFree_.clear();
}

bool PhysicsWorld::StillTouching(const NewContact& contact) const {
    const Proxy& a = proxies_[contact.slotA];
    const Proxy& b = proxies_[contact.slotB];
    return a.collider && b.collider && a.serial == contact.serialA && b.serial == contact.serialB;
}

void PhysicsWorld::Deliver(const NewContact& contact) {
    // Side A's components first, then side B's. Any callback may disable or deactivate either side,
    // which ends the contact there and then: liveness is checked before every single call.
    for (int side = 0; side < 2; ++side) {
        if (!StillTouching(contact)) return;
        Collider* self = proxies_[side == 0 ? contact.slotA : contact.slotB].collider;
        Collider* other = proxies_[side == 0 ? contact.slotB : contact.slotA].collider;
        GameObject* object = self->gameObject();
        // By index: a callback may add components to its own object.
        for (std::size_t k = 0;; ++k) {
            if (!StillTouching(contact)) return;
            const auto& components = object->components();
            if (k >= components.size()) break;
            components[k]->OnTriggerEnter(other);
        }
    }
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius) const {
    // Rare enough to measure every collider afresh: objects may have moved since the last step.
    std::vector<std::pair<uint64_t, Collider*>> hits;
    WorldShape probe = WorldShape::Sphere(center, radius);
    WorldShape shape;
    for (uint32_t slot = 0; slot < proxies_.capacity(); ++slot) {
        if (!proxies_.IsLive(slot)) continue;
        const Proxy& p = proxies_[slot];
        if (!p.collider) continue;
        p.collider->ComputeWorldShape(shape);
        if (shape.max.x < probe.min.x || probe.max.x < shape.min.x || shape.max.y < probe.min.y ||
            probe.max.y < shape.min.y || shape.max.z < probe.min.z || probe.max.z < shape.min.z)
            continue;
        if (ShapesOverlap(probe, shape)) hits.emplace_back(p.serial, p.collider);
    }
    std::sort(hits.begin(), hits.end());
    std::vector<Collider*> out;
    out.reserve(hits.size());
    for (const auto& [serial, collider] : hits)
        out.push_back(collider);
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius) {
    return Runtime::Current().System<PhysicsWorld>().OverlapSphere(center, radius);
}

}  // namespace Engine

#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace Engine {

namespace {

bool KeyLess(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // A level's worth, so the first steps of a run do not grow these one element at a time.
    proxies_.reserve(2048);
    entries_.reserve(2048);
    current_.reserve(1024);
    previous_.reserve(1024);
    newContacts_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered outlive the world only when a runtime is torn down out of order;
    // make sure they do not call back into freed memory.
    for (Proxy& p : proxies_)
        if (p.collider) {
            p.collider->world_ = nullptr;
            p.collider->slot_ = -1;
        }
    bodies_.ForEachBody([](Rigidbody* body) { body->world_ = nullptr; });
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Register(Collider* collider) {
    if (collider->slot_ >= 0) return;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[slot];
    p = Proxy{};
    p.collider = collider;
    p.object = collider->gameObject();
    p.serial = ++nextSerial_;
    collider->slot_ = static_cast<int32_t>(slot);
    collider->serial_ = p.serial;
    // Placed at the end; the next step measures it and the sort moves it to its place.
    entries_.push_back(Entry{0.f, 0.f, 0.f, 0.f, 0.f, 0.f, slot, false});
    ++liveCount_;
}

void PhysicsWorld::Unregister(Collider* collider) {
    if (collider->slot_ < 0) return;
    auto slot = static_cast<uint32_t>(collider->slot_);
    proxies_[slot].collider = nullptr;
    proxies_[slot].object = nullptr;
    // The slot's entry is still in the sweep list; it is reused only after the next step drops it.
    pendingFree_.push_back(slot);
    collider->slot_ = -1;
    --liveCount_;
}

void PhysicsWorld::AddBody(Rigidbody* body) { bodies_.Add(body->gameObject(), body); }

void PhysicsWorld::RemoveBody(Rigidbody* body, bool objectStays) {
    // While an object is being deleted its component list is coming apart and must not be read;
    // its other bodies are on their way out too.
    Rigidbody* replacement = nullptr;
    if (objectStays)
        for (const auto& c : body->gameObject()->components())
            if (auto* other = dynamic_cast<Rigidbody*>(c.get()); other && other != body && other->world_ == this)
                replacement = other;
    bodies_.Remove(body->gameObject(), body, replacement);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep() {
    ++step_;
    pairsExamined_ = 0;
    Refresh();
    if (broadphase == Broadphase::SweepAndPrune) {
        SortByZ();
        Sweep();
    } else {
        CheckAllPairs();
    }
    std::sort(current_.begin(), current_.end(),
              [](const Overlap& x, const Overlap& y) { return KeyLess(x.a, x.b, y.a, y.b); });
    CollectNewContacts();
    std::swap(previous_, current_);
    current_.clear();
    // Callbacks may enable, disable, create and destroy colliders; none of that touches the lists
    // above until the next step.
    for (std::size_t i = 0; i < newContacts_.size(); ++i)
        Deliver(newContacts_[i]);
    newContacts_.clear();
}

void PhysicsWorld::Refresh() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry e = entries_[i];
        Proxy& p = proxies_[e.slot];
        if (!p.collider) continue;
        p.collider->ComputeWorldShape(p.shape);
        const WorldShape& s = p.shape;
        e = Entry{s.min.z, s.max.z, s.min.x, s.max.x, s.min.y, s.max.y, e.slot, p.collider->isTrigger};
        // A shape that is not a number (a transform fed a NaN) would stop the sweep in the middle of
        // the list; park it at the end, where it overlaps nothing.
        if (!(e.minZ <= e.maxZ) || !(e.minX <= e.maxX) || !(e.minY <= e.maxY)) {
            e.minZ = e.maxZ = kInf;
            e.minX = e.minY = kInf;
            e.maxX = e.maxY = -kInf;
        }
        entries_[kept++] = e;
    }
    entries_.resize(kept);
    for (uint32_t slot : pendingFree_)
        freeSlots_.push_back(slot);
    pendingFree_.clear();
}

void PhysicsWorld::SortByZ() {
    Entry* e = entries_.data();
    const std::size_t n = entries_.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (!(e[i].minZ < e[i - 1].minZ)) continue;
        Entry moving = e[i];
        std::size_t j = i;
        do {
            e[j] = e[j - 1];
            --j;
        } while (j > 0 && moving.minZ < e[j - 1].minZ);
        e[j] = moving;
    }
}

void PhysicsWorld::Sweep() {
    const Entry* e = entries_.data();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& first = e[i];
        for (std::size_t j = i + 1; j < n && e[j].minZ <= first.maxZ; ++j) {
            ++pairsExamined_;
            Consider(first, e[j]);
        }
    }
}

void PhysicsWorld::CheckAllPairs() {
    const Entry* e = entries_.data();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            ++pairsExamined_;
            if (e[i].maxZ < e[j].minZ || e[j].maxZ < e[i].minZ) continue;
            Consider(e[i], e[j]);
        }
}

void PhysicsWorld::Consider(const Entry& first, const Entry& second) {
    // Cheapest tests first: most neighbours along z are two solid bricks side by side.
    if (!first.trigger && !second.trigger) return;
    if (first.maxX < second.minX || second.maxX < first.minX || first.maxY < second.minY || second.maxY < first.minY)
        return;
    Proxy& p = proxies_[first.slot];
    Proxy& q = proxies_[second.slot];
    if (p.object == q.object) return;
    const Rigidbody* bp = BodyOf(p);
    const Rigidbody* bq = BodyOf(q);
    if (bp == bq) return;  // neither has a body, or both move with the same one
    if (!ShapesOverlap(p.shape, q.shape)) return;
    if (p.serial < q.serial)
        current_.push_back(Overlap{p.serial, q.serial, p.collider, q.collider});
    else
        current_.push_back(Overlap{q.serial, p.serial, q.collider, p.collider});
}

const Rigidbody* PhysicsWorld::BodyOf(Proxy& proxy) {
    // Looked up at most once per step, and only for colliders that got past the box test; a body may
    // be added, or the collider moved under another parent, between steps.
    if (proxy.bodyStep != step_) {
        proxy.body = nullptr;
        if (!bodies_.empty())
            for (const Transform* t = proxy.object->transform(); t && !proxy.body; t = t->parent())
                proxy.body = bodies_.Find(t->gameObject());
        proxy.bodyStep = step_;
    }
    return proxy.body;
}

void PhysicsWorld::CollectNewContacts() {
    // Both lists are sorted: one merge walk finds the pairs that were not there in the last step.
    // A collider that left and came back has a new serial, so its pairs count as new.
    std::size_t old = 0;
    for (const Overlap& o : current_) {
        while (old < previous_.size() && KeyLess(previous_[old].a, previous_[old].b, o.a, o.b))
            ++old;
        if (old < previous_.size() && previous_[old].a == o.a && previous_[old].b == o.b) continue;
        newContacts_.push_back(NewContact{Ref<Collider>(o.colliderA), Ref<Collider>(o.colliderB), o.a, o.b});
    }
}

bool PhysicsWorld::StillTouching(const NewContact& contact) {
    const Collider* a = contact.a.Get();
    const Collider* b = contact.b.Get();
    return a && b && a->slot_ >= 0 && b->slot_ >= 0 && a->serial_ == contact.serialA && b->serial_ == contact.serialB;
}

void PhysicsWorld::Deliver(const NewContact& contact) {
    // Side A's components first, then side B's. Any callback may disable or deactivate either side,
    // which ends the contact there and then: liveness is checked before every single call.
    for (int side = 0; side < 2; ++side) {
        if (!StillTouching(contact)) return;
        Collider* self = side == 0 ? contact.a.Get() : contact.b.Get();
        Collider* other = side == 0 ? contact.b.Get() : contact.a.Get();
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
    for (const Proxy& p : proxies_) {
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

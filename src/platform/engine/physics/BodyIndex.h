#pragma once
// Which objects carry a body. The physics step asks this when a collider is new, moves under another
// parent or the set of bodies changed, walking up its parents, so a lookup is a hash and a probe or
// two: an open-addressed table keyed by the object's address. It grows only when bodies are added,
// never during a step. Each object holding a body has a small id, unique among the objects holding
// one at the same time, which the sweep compares instead of pointers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class GameObject;
class Rigidbody;

class BodyIndex {
public:
    void Add(const GameObject* object, Rigidbody* body);
    // `replacement` is another body on the same object, if it has one (two bodies on an object are
    // an authoring slip, but the object still counts as a body until the last one goes).
    void Remove(const GameObject* object, Rigidbody* body, Rigidbody* replacement);
    Rigidbody* Find(const GameObject* object) const {
        if (count_ == 0) return nullptr;
        for (std::size_t i = Home(object);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.object == object) return s.body;
            if (!s.object) return nullptr;
        }
    }
    // The id of the object's body, 0 when it has none.
    uint32_t FindId(const GameObject* object) const {
        if (count_ == 0) return 0;
        for (std::size_t i = Home(object);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.object == object) return s.id;
            if (!s.object) return 0;
        }
    }
    bool empty() const { return count_ == 0; }
    template <typename Fn>
    void ForEachBody(Fn&& fn) const {
        for (const Slot& s : slots_)
            if (s.object) fn(s.body);
    }

private:
    struct Slot {
        const GameObject* object = nullptr;
        Rigidbody* body = nullptr;
        uint32_t bodies = 0;  // bodies on the object
        uint32_t id = 0;
    };
    std::size_t Home(const GameObject* object) const {
        // Objects come from the heap at a steady stride; a plain multiply maps such a run onto a
        // handful of slots, so mix all the bits first and take the top ones.
        auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow();

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeIds_;  // of objects that no longer hold a body
    uint32_t lastId_ = 0;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace Engine

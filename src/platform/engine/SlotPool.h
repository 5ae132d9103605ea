#pragma once
// DESIGN: the engine's two shared containers for things that come and go while the frame walks them.
//
// SlotPool<T> — a generational slot allocator. Each live value sits in a numbered slot; a handle is
// the slot number plus the slot's generation at the time it was taken, so a handle to a value that
// has since been released (and its slot perhaps reused) reads as stale instead of reaching the new
// occupant. Routines and tweens hand such handles to game code (Coroutine, Tween).
//
//   - Slots never move: values live in fixed-size chunks, so a reference taken before a callback
//     stays good while the callback acquires more slots (a tween completion starting a tween).
//   - Release resets the value to T{} at once (lambdas let go of their captures now, not when the
//     slot is next used) and bumps the generation; freed slots are reused last-freed first, so a
//     steady working set allocates nothing once the pool has grown to it.
//   - Lookup by handle is two loads and a compare; the unchecked operator[] is for slot numbers the
//     owner already knows to be live.
//
// CompactingRegistry<T, IndexOf> (Registry.h) is the other one: a list of pointers in insertion
// order that is walked every frame and may lose members during the walk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

struct SlotHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

template <typename T>
class SlotPool {
public:
    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // A slot holding T{} (a reused slot was reset when it was released).
    SlotHandle Acquire() {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = capacity_++;
            if ((slot & kChunkMask) == 0) chunks_.push_back(std::make_unique<Entry[]>(kChunkSize));
        }
        Entry& e = EntryAt(slot);
        e.live = true;
        ++live_;
        return {slot, e.generation};
    }

    // Ends the value's life: later lookups with any handle to it find nothing. Releasing a slot
    // that is not live does nothing.
    void Release(uint32_t slot) {
        if (slot >= capacity_) return;
        Entry& e = EntryAt(slot);
        if (!e.live) return;
        e.live = false;
        ++e.generation;
        --live_;
        free_.push_back(slot);
        // Last: T's destructor may run code (a capture's destructor) that looks the slot up again.
        [[maybe_unused]] T old = std::exchange(e.value, T{});
    }

    // The value if the handle is still current, else null.
    T* Find(SlotHandle h) {
        if (h.slot >= capacity_) return nullptr;
        Entry& e = EntryAt(h.slot);
        return e.live && e.generation == h.generation ? &e.value : nullptr;
    }
    const T* Find(SlotHandle h) const { return const_cast<SlotPool*>(this)->Find(h); }
    bool IsCurrent(SlotHandle h) const { return Find(h) != nullptr; }
    bool IsLive(uint32_t slot) const { return slot < capacity_ && EntryAt(slot).live; }
    uint32_t GenerationOf(uint32_t slot) const { return EntryAt(slot).generation; }
    SlotHandle HandleOf(uint32_t slot) const { return {slot, EntryAt(slot).generation}; }

    // Unchecked: the slot must be below capacity().
    T& operator[](uint32_t slot) { return EntryAt(slot).value; }
    const T& operator[](uint32_t slot) const { return EntryAt(slot).value; }

    // Slots ever handed out (live or free); live slots are below this.
    uint32_t capacity() const { return capacity_; }
    std::size_t LiveCount() const { return live_; }

    // Calls fn(slot, value) for every live slot in slot order. Slots acquired during the walk may or
    // may not be visited; a slot released during the walk is not visited after its release.
    template <typename Fn>
    void ForEachLive(Fn&& fn) {
        for (uint32_t slot = 0; slot < capacity_; ++slot)
            if (EntryAt(slot).live) fn(slot, EntryAt(slot).value);
    }

    void ReserveFree(std::size_t n) { free_.reserve(n); }

private:
    static constexpr uint32_t kChunkBits = 6;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;

    struct Entry {
        T value{};
        uint32_t generation = 0;
        bool live = false;
    };

    Entry& EntryAt(uint32_t slot) { return chunks_[slot >> kChunkBits][slot & kChunkMask]; }
    const Entry& EntryAt(uint32_t slot) const { return chunks_[slot >> kChunkBits][slot & kChunkMask]; }

    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::vector<uint32_t> free_;
    uint32_t capacity_ = 0;
    std::size_t live_ = 0;
};

}  // namespace Engine

#pragma once
// DESIGN: the engine's two shared containers for things that come and go while the frame walks them.
//
// SlotPool<T> — a generational slot allocator. Each live value sits in a numbered slot; a handle is
// the slot number plus the slot's generation when it was taken (odd while the slot is live, even
// while it is free), so a handle to a value that has since been released (and its slot perhaps
// reused) reads as stale instead of reaching the new occupant. Routines and tweens hand such handles
// to game code (Coroutine, Tween).
//
//   - By default slots never move: values live in segments that double in size as the pool grows
//     (16 slots, then 32, 64…), so a reference taken before a callback stays good while the callback
//     acquires more slots (a tween completion starting a tween). SlotStorage::Flat keeps them in one
//     vector instead, for an owner that never holds a reference across code that may acquire (the
//     routine scheduler, whose walks over thousands of records measurably prefer plain indexing).
//   - Release remakes the value at once (lambdas let go of their captures now, not when the slot is
//     next used) and bumps the generation; freed slots are reused last-freed first, so a steady
//     working set allocates nothing once the pool has grown to it.
//   - T must be default-constructible with an initializer on every member: values are remade by
//     default-initialisation, which skips the zero-fill of T{} (a measurable cost for the routine
//     records, which are made and released by the thousand per frame).
//   - Lookup by handle is a bounds test, two loads and one compare; the unchecked operator[] is for
//     slot numbers the owner already knows to be live.
//
// CompactingRegistry<T, IndexOf> (Registry.h) is the other one: a list of pointers in insertion
// order that is walked every frame and may lose members during the walk.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Engine {

struct SlotHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

// Stable: values never move (segments). Flat: one vector, so a lookup is plain indexing, but values
// move when the pool grows: no reference to a value may be held across an Acquire, and T's destructor
// must not use the pool.
enum class SlotStorage { Stable, Flat };

template <typename T, SlotStorage kStorage = SlotStorage::Stable>
class SlotPool {
public:
    SlotPool() = default;
    ~SlotPool() {
        if constexpr (kStorage == SlotStorage::Flat) return;
        for (uint32_t i = 0; i < kSegments && segments_[i]; ++i) {
            std::destroy_n(segments_[i], SegmentSize(i));
            ::operator delete (segments_[i], std::align_val_t{kCacheLine});
        }
    }
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // A slot holding a freshly made T (a reused slot was remade when it was released).
    SlotHandle Acquire() {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = capacity_++;
            if constexpr (kStorage == SlotStorage::Flat) {
                flat_.emplace_back();
            } else {
                const uint32_t biased = slot + kFirstSize;
                if ((biased & (biased - 1)) == 0) AddSegment(SegmentOf(biased));  // the first slot of one
            }
        }
        Entry& e = EntryAt(slot);
        ++e.generation;  // odd: live
        ++live_;
        return {slot, e.generation};
    }

    // Ends the value's life: later lookups with any handle to it find nothing. Releasing a slot
    // that is not live does nothing.
    void Release(uint32_t slot) {
        if (slot >= capacity_) return;
        Entry& e = EntryAt(slot);
        if (!(e.generation & 1)) return;
        ++e.generation;  // even: free, and every handle to the old value is stale
        --live_;
        // The value is remade in place. Its destructor may run code (a capture's destructor) that
        // looks the slot up, which finds it released, or acquires slots, which cannot be this one:
        // it goes on the free list only once it holds a fresh T again.
        std::destroy_at(&e.value);
        ::new (static_cast<void*>(&e.value)) T;  // default-initialised: see the note on T above
        free_.push_back(slot);
    }

    // The value if the handle is still current, else null.
    T* Find(SlotHandle h) {
        if (h.slot >= capacity_) return nullptr;
        Entry& e = EntryAt(h.slot);
        return e.generation == h.generation && (h.generation & 1) ? &e.value : nullptr;
    }
    const T* Find(SlotHandle h) const { return const_cast<SlotPool*>(this)->Find(h); }
    bool IsCurrent(SlotHandle h) const { return Find(h) != nullptr; }
    bool IsLive(uint32_t slot) const { return slot < capacity_ && (EntryAt(slot).generation & 1); }
    uint32_t GenerationOf(uint32_t slot) const { return EntryAt(slot).generation; }
    SlotHandle HandleOf(uint32_t slot) const { return {slot, EntryAt(slot).generation}; }

    // Unchecked: the slot must be below capacity(). At also gives the slot's generation, in the same
    // lookup (each lookup is a dependent load through the chunk table, which hot loops notice).
    T& At(uint32_t slot, uint32_t& generation) {
        Entry& e = EntryAt(slot);
        generation = e.generation;
        return e.value;
    }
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
            if (EntryAt(slot).generation & 1) fn(slot, EntryAt(slot).value);
    }

    void ReserveFree(std::size_t n) { free_.reserve(n); }

private:
    // The check of a lookup comes first, in the same cache line as the start of the value.
    struct Entry {
        uint32_t generation = 0;  // odd while the slot is live
        T value{};
    };
    // Segment k holds kFirstSize << k slots and starts at slot kFirstSize * (2^k - 1), so 27 of them
    // cover every slot number a uint32_t can hold: the table sits in the pool itself, and finding a
    // slot is a bit count and one load, as cheap as indexing a vector (a growable table of chunks
    // adds a dependent load to every lookup, which the routine scheduler's walks notice).
    static constexpr uint32_t kFirstBits = 4;
    static constexpr uint32_t kFirstSize = 1u << kFirstBits;
    static constexpr uint32_t kSegments = 32 - kFirstBits;
    static constexpr std::size_t SegmentSize(uint32_t k) { return std::size_t{kFirstSize} << k; }
    static uint32_t SegmentOf(uint32_t biased) {
        return static_cast<uint32_t>(std::bit_width(biased)) - 1 - kFirstBits;
    }

    // Segments start on a cache line, so an entry of a line's size never straddles two.
    static constexpr std::size_t kCacheLine = 64;
    void AddSegment(uint32_t k) {
        void* raw = ::operator new (sizeof(Entry) * SegmentSize(k), std::align_val_t{kCacheLine});
        Entry* segment = static_cast<Entry*>(raw);
        std::uninitialized_value_construct_n(segment, SegmentSize(k));
        segments_[k] = segment;
    }

    Entry& EntryAt(uint32_t slot) { return const_cast<Entry&>(std::as_const(*this).EntryAt(slot)); }
    const Entry& EntryAt(uint32_t slot) const {
        if constexpr (kStorage == SlotStorage::Flat) return flat_[slot];
        const uint32_t biased = slot + kFirstSize;
        const uint32_t k = SegmentOf(biased);
        return segments_[k][biased - (kFirstSize << k)];
    }

    Entry* segments_[kSegments] = {};
    std::vector<Entry> flat_;
    std::vector<uint32_t> free_;
    uint32_t capacity_ = 0;
    std::size_t live_ = 0;
};

}  // namespace Engine

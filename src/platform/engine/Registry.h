#pragma once
// DESIGN: CompactingRegistry<T, IndexOf> — the engine's list of "everything of a kind that takes
// part in a step" (live objects, the components with an Update, the enabled animations, the
// graphics a raycast may hit), kept in insertion order and walked every frame.
//
//   - Each member stores its own position (IndexOf(member) is an int32_t field, -1 when out), so
//     removing is constant time: the entry is nulled, never erased, and a walk that is running
//     keeps its indexes. Walks skip the null entries.
//   - Compact() squeezes the holes out in one stable pass and rewrites the members' positions; the
//     owner calls it at a point where no walk is running (after its step, or when holes dominate).
//   - Insertion order is the walk order, which is what makes update order and hit order repeatable.
//
// SlotPool<T> (SlotPool.h) is the other shared container: owned values behind generational handles.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

template <typename T, int32_t& (*IndexOf)(T&)>
class CompactingRegistry {
public:
    // Adding a member that is already in does nothing.
    void Add(T* item) {
        int32_t& index = IndexOf(*item);
        if (index >= 0) return;
        index = static_cast<int32_t>(items_.size());
        // A registry that holds anything mostly holds a few (a transform's children): one block
        // for them instead of one per doubling.
        if (items_.capacity() == 0) items_.reserve(kFirstCapacity);
        items_.push_back(item);
    }

    // Leaves a hole (walks in progress keep their place); false when it was not in.
    bool Remove(T* item) {
        int32_t& index = IndexOf(*item);
        if (index < 0) return false;
        items_[static_cast<std::size_t>(index)] = nullptr;
        index = -1;
        ++holes_;
        return true;
    }

    static bool Contains(T& item) { return IndexOf(item) >= 0; }

    // Places a member (removing it first if it is in) at `position` of the compacted list, clamped
    // to the end. Costs the length of the list: for reordering, not for the per-frame path.
    void InsertAt(T* item, std::size_t position) {
        Remove(item);
        Compact();
        if (position > items_.size()) position = items_.size();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), item);
        for (std::size_t i = position; i < items_.size(); ++i)
            IndexOf(*items_[i]) = static_cast<int32_t>(i);
    }

    // Removes the holes, keeping the members' order.
    void Compact() {
        if (holes_ == 0) return;
        std::size_t out = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            T* item = items_[i];
            if (!item) continue;
            IndexOf(*item) = static_cast<int32_t>(out);
            items_[out++] = item;
        }
        items_.resize(out);
        holes_ = 0;
    }
    // Compacts once more than `minimum` holes make up more than half of the list: for lists that are
    // only searched, where a hole costs little and a compaction on every removal would cost a lot.
    void CompactIfSparse(std::size_t minimum) {
        if (holes_ > minimum && holes_ * 2 > items_.size()) Compact();
    }

    // Calls fn(member) for each member present when the walk began; members added during the walk
    // wait for the next one, members removed during it are skipped from then on.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = items_[i]) fn(item);
    }

    // Entry i, null for a hole.
    T* operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }  // entries, holes included
    std::size_t holes() const { return holes_; }
    std::size_t LiveCount() const { return items_.size() - holes_; }
    const std::vector<T*>& entries() const { return items_; }

    void Reserve(std::size_t n) { items_.reserve(n); }
    // Forgets every member without touching them (the owner is tearing down).
    void Clear() {
        items_.clear();
        holes_ = 0;
    }

private:
    static constexpr std::size_t kFirstCapacity = 4;
    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace Engine

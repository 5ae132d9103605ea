/*
 * Hash table with linear probing from an object to its body, a body count and an id. A search ends
 * at the first empty slot, so Add keeps free slots available and Remove leaves no hole inside a
 * run.
 */
#include "platform/engine/physics/BodyIndex.h"

#include <utility>

namespace Engine {

void BodyIndex::Add(const GameObject* object, Rigidbody* body) {
    // Keeps the table at most half full: with 64 slots, the 33rd object gives 66 > 64 and doubles
    // it.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (std::size_t i = Home(object);; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.object == object) {
            ++s.bodies;
            return;
        }
        if (!s.object) {
            uint32_t id;
            if (!freeIds_.empty()) {
                id = freeIds_.back();
                freeIds_.pop_back();
            } else {
                id = ++lastId_;
            }
            s = Slot{object, body, 1, id};
            ++count_;
            return;
        }
    }
}

void BodyIndex::Remove(const GameObject* object, Rigidbody* body, Rigidbody* replacement) {
    if (count_ == 0) return;
    std::size_t i = Home(object);
    while (slots_[i].object != object) {
        if (!slots_[i].object) return;
        i = (i + 1) & mask_;
    }
    Slot& found = slots_[i];
    if (--found.bodies > 0) {
        if (found.body == body) found.body = replacement;
        return;
    }
    freeIds_.push_back(found.id);
    found = Slot{};
    --count_;
    // Close the gap: later members of the run move back unless their home lies after the gap.
    for (std::size_t gap = i, j = (i + 1) & mask_; slots_[j].object; j = (j + 1) & mask_) {
        std::size_t home = Home(slots_[j].object);
        // An entry stays only if its home lies after the gap, up to j. With gap 5 and j 7, home 6
        // stays and home 5 moves; the second form handles a run wrapping past the end.
        bool homeInGap = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
        if (homeInGap) {
            slots_[gap] = slots_[j];
            slots_[j] = Slot{};
            gap = j;
        }
    }
}

void BodyIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    std::size_t size = old.empty() ? 64 : old.size() * 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64;
    // Leaves Home the top log2(size) bits: 64 slots give shift 58, so indices 0 to 63.
    for (std::size_t s = size; s > 1; s >>= 1)
        --shift_;
    count_ = 0;
    for (const Slot& s : old)
        if (s.object) {
            for (std::size_t i = Home(s.object);; i = (i + 1) & mask_)
                if (!slots_[i].object) {
                    slots_[i] = s;
                    break;
                }
            ++count_;
        }
}

}  // namespace Engine

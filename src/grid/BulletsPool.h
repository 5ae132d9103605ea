#pragma once
// Ready projectiles, one first-in-first-out queue per bullet level, filled one bullet per frame.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/Inspector.h"
#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class Bullet;

// One level's ready bullets, oldest first: a ring over storage that only grows, so that a run which
// takes and returns bullets all the time reaches no heap once the queue has held its largest count
// (a std::deque frees a block at the front and takes a new one at the back every few dozen bullets).
class BulletQueue {
public:
    BulletQueue() = default;
    // `count` empty entries, as the editor's list form makes them.
    explicit BulletQueue(std::size_t count) : slots_(count), size_(count) {}

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The i-th oldest.
    Engine::Ref<Bullet>& operator[](std::size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const Engine::Ref<Bullet>& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    Engine::Ref<Bullet>& front() { return (*this)[0]; }

    void push_back(Engine::Ref<Bullet> bullet);
    template <typename... Args>
    void emplace_back(Args&&... args) {
        push_back(Engine::Ref<Bullet>(std::forward<Args>(args)...));
    }
    void pop_front();
    // Room for `count` bullets without growing again.
    void reserve(std::size_t count);

private:
    void Grow(std::size_t atLeast);

    std::vector<Engine::Ref<Bullet>> slots_;
    std::size_t head_ = 0, size_ = 0;
};

class BulletsPool : public Engine::MonoBehaviour {
public:
    // The pool in use: set by a pool that wakes while none (or the previous level's) is registered.
    static inline Engine::Ref<BulletsPool> Instance;

    std::map<int32_t, BulletQueue> pools;
    int32_t defaultSize = 100;

    void CreateNewPool(int32_t level);
    Bullet* GetBullet(int32_t level);
    void ReturnBullet(Bullet* bullet);
    void DiscardBullet(Bullet* bullet);
    Engine::Routine FillPool(int32_t poolType, int32_t size);

    // Bullets queued for a level (0 without a queue).
    int32_t QueuedCount(int32_t level) const;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;

private:
    // Bullets the fills have made per level: every one of them may be queued at once, so the queue
    // makes room for them when they are made, and later returns never grow it mid-run.
    std::map<int32_t, std::size_t> made_;
};

}  // namespace Tesslin

// Inspected as a list: `pools[7][0]` is the oldest bullet of level 7, `pools[7].length` their count.
template <>
struct Engine::IsVector<Tesslin::BulletQueue> : std::true_type {};

#pragma once
// Ready projectiles, one first-in-first-out queue per bullet level, filled one bullet per frame.

#include <cstdint>
#include <deque>
#include <map>

#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class Bullet;

class BulletsPool : public Engine::MonoBehaviour {
public:
    // The pool in use: set by a pool that wakes while none (or the previous level's) is registered.
    static inline Engine::Ref<BulletsPool> Instance;

    std::map<int32_t, std::deque<Engine::Ref<Bullet>>> pools;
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
};

}  // namespace Tesslin

#include "grid/BulletsPool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/GameManager.h"
#include "grid/Bullet.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"

namespace Tesslin {

void BulletQueue::Grow(std::size_t atLeast) {
    // Unrolled into the new storage, oldest first; at least twice the size, so growing stays rare.
    std::vector<Engine::Ref<Bullet>> grown(std::max({std::size_t{16}, slots_.size() * 2, atLeast}));
    for (std::size_t i = 0; i < size_; ++i)
        grown[i] = std::move((*this)[i]);
    slots_ = std::move(grown);
    head_ = 0;
}

void BulletQueue::reserve(std::size_t count) {
    if (count > slots_.size()) Grow(count);
}

void BulletQueue::push_back(Engine::Ref<Bullet> bullet) {
    if (size_ == slots_.size()) Grow(size_ + 1);
    slots_[(head_ + size_) % slots_.size()] = std::move(bullet);
    ++size_;
}

void BulletQueue::pop_front() {
    if (size_ == 0) return;
    // The slot lets its bullet go now: a queue keeps no handle to what it has given out.
    front() = nullptr;
    head_ = (head_ + 1) % slots_.size();
    --size_;
}

static const Engine::AppStatics::Reset kResetStatics{[] { BulletsPool::Instance = nullptr; }};

using namespace Engine;

void BulletsPool::Awake() {
    // The previous level's pool is gone with its scene; its handle reads as empty then.
    if (!Instance) Instance = this;
}

void BulletsPool::CreateNewPool(int32_t level) {
    pools.try_emplace(level);
    StartCoroutine(FillPool(level, defaultSize));
}

Bullet* BulletsPool::GetBullet(int32_t level) {
    auto it = pools.find(level);
    if (it == pools.end()) return nullptr;
    auto& queue = it->second;
    // A queued bullet may have been destroyed behind the pool's back; those entries are dropped.
    auto takeLive = [&queue]() -> Bullet* {
        while (!queue.empty()) {
            Ref<Bullet> oldest = std::move(queue.front());
            queue.pop_front();
            if (Bullet* bullet = oldest.Get()) return bullet;
        }
        return nullptr;
    };
    if (Bullet* bullet = takeLive()) return bullet;
    // The fill queues its first bullet before it waits for the first time, so this shot is served now.
    StartCoroutine(FillPool(level, 10));
    return takeLive();
}

void BulletsPool::ReturnBullet(Bullet* bullet) {
    if (!bullet) return;
    auto it = pools.find(bullet->Level());
    if (it == pools.end()) {
        DiscardBullet(bullet);
        return;
    }
    bullet->DisableMeshAndCollider();
    it->second.emplace_back(bullet);
}

void BulletsPool::DiscardBullet(Bullet* bullet) {
    if (!bullet) return;
    bullet->gameObject()->SetActive(false);
    bullet->transform()->SetParent(transform());
}

Routine BulletsPool::FillPool(int32_t poolType, int32_t size) {
    GameManager* game = GameManager::instance.Get();
    if (!game) co_return;
    Bullet* made = game->GetNewBullet(poolType);
    if (!made) co_return;  // no template for the level; GetNewBullet has said so
    Ref<Bullet> prefab = made;
    made->transform()->SetParent(transform());
    made->DisableMeshAndCollider();
    pools[poolType].reserve(++made_[poolType]);
    for (int32_t k = 0; k < size; ++k) {
        Bullet* original = prefab.Get();
        if (!original) co_return;
        if (Bullet* copy = original->Clone(transform())) {
            BulletQueue& queue = pools[poolType];
            queue.reserve(++made_[poolType]);
            queue.emplace_back(copy);
        }
        co_await WaitForEndOfFrame{};
    }
    if (prefab) pools[poolType].push_back(prefab);
}

int32_t BulletsPool::QueuedCount(int32_t level) const {
    auto it = pools.find(level);
    return it == pools.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void BulletsPool::Inspect(Inspector& in) {
    in.Property("Instance", [] { return Instance; });
    // `pools[7]` is the queue of level 7, `pools[7].length` its bullets, `pools.length` the queues.
    in.Field("pools", pools);
    in.Field("defaultSize", defaultSize);
    in.Property("poolCount", [this] { return static_cast<int32_t>(pools.size()); });
    // One count per queue: "queued7" is the number of level 7 bullets ready.
    for (const auto& [level, queue] : pools) {
        const std::string name = "queued" + std::to_string(level);
        in.Property(name, [this, level = level] { return QueuedCount(level); });
    }
    in.Property("IsInstance", [this] { return Instance.Get() == this; });
    in.Operation("CreateNewPool", [this](int level) { CreateNewPool(level); });
}

}  // namespace Tesslin

/*
 * Walks the runtime's live objects and compares two counts with the lowest seen so far. LevelDone
 * carries each kept object's age in level ends from one call to the next, and BoardUp takes the
 * scene's own objects as all, less the kept ones, less the bullets. Both return the breach as text
 * and otherwise lower the stored minimum. Each call to LevelDone counts as a level end, so it must
 * be made once per level.
 */
#include "autoplay/ObjectBound.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Autoplay {

int ObjectBound::KeptObjects(const Engine::Runtime& runtime) {
    int kept = 0;
    runtime.ForEachObject([&](Engine::GameObject* o) {
        if (o->transform()->root()->gameObject()->surviveLoads()) ++kept;
    });
    return kept;
}

int ObjectBound::SubtreeObjects(const Engine::Runtime& runtime, const std::string& path) {
    Engine::GameObject* top = runtime.FindObject(path);
    if (!top) return 0;
    const Engine::Transform* holder = top->transform();
    int n = 0;
    runtime.ForEachObject([&](Engine::GameObject* o) {
        // The walk starts at the object itself, so the holder is counted along with its
        // descendants.
        for (const Engine::Transform* t = o->transform(); t; t = t->parent())
            if (t == holder) {
                ++n;
                break;
            }
    });
    return n;
}

std::optional<std::string> ObjectBound::LevelDone(const Engine::Runtime& runtime, int level) {
    // The kept objects of the last level's end that still live, by where they are.
    std::unordered_map<const Engine::GameObject*, int> before;
    // Objects that have died drop out here, so a new object at a reused address starts again at 1.
    for (const Kept& k : kept_)
        if (const Engine::GameObject* o = k.object.Get()) before.emplace(o, k.ends);
    std::vector<Kept> now;
    runtime.ForEachObject([&](Engine::GameObject* o) {
        if (!o->transform()->root()->gameObject()->surviveLoads()) return;
        auto it = before.find(o);
        now.push_back({Engine::Ref<Engine::GameObject>(o), it != before.end() ? it->second + 1 : 1});
    });
    kept_ = std::move(now);
    if (++levelEnds_ < kLevelEnds) return std::nullopt;
    settled_ = static_cast<int>(
        std::count_if(kept_.begin(), kept_.end(), [](const Kept& k) { return k.ends >= kLevelEnds; }));
    // A breach leaves the minimum alone: with settled counts of 5, 4, 5 the third is reported
    // against 4.
    if (lowestSettled_ >= 0 && settled_ > lowestSettled_)
        return fmt::format(
            "{} kept objects after level {} that were there at the ends of the {} levels before too, {} at the "
            "lowest before (kept across scene loads, from level to level)",
            settled_, level, kLevelEnds - 1, lowestSettled_);
    lowestSettled_ = lowestSettled_ < 0 ? settled_ : std::min(lowestSettled_, settled_);
    return std::nullopt;
}

bool ObjectBound::BoardDue(const Engine::Runtime& runtime) const { return runtime.sceneLoads() != measuredLoad_; }

std::optional<std::string> ObjectBound::BoardUp(const Engine::Runtime& runtime, int level,
                                                const std::string& bulletsHolder, int boardCells) {
    // Marked before the early return, so that BoardDue turns false for an unmeasured load too.
    measuredLoad_ = runtime.sceneLoads();
    if (boardCells <= 0) return std::nullopt;  // no board, or a run already under way
    int all = 0;
    runtime.ForEachObject([&](Engine::GameObject*) { ++all; });
    // Assumes the holder is not under a kept root, or its objects would be subtracted twice.
    int own = all - KeptObjects(runtime) - SubtreeObjects(runtime, bulletsHolder);
    lastSceneOwn_ = own;
    auto [it, first] = sceneFewest_.try_emplace(boardCells, own);
    if (first) return std::nullopt;
    // With 120 as the fewest, 160 still passes and 161 is reported.
    if (own > it->second + kSceneSlack)
        return fmt::format(
            "the gameplay scene holds {} objects after level {}'s load (its own, the board's bullets left out), "
            "{} at the fewest before for a board of {} cells",
            own, level, it->second, boardCells);
    it->second = std::min(it->second, own);
    return std::nullopt;
}

}  // namespace Autoplay

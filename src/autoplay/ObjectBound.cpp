#include "autoplay/ObjectBound.h"

#include <fmt/format.h>

#include <algorithm>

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
        for (const Engine::Transform* t = o->transform(); t; t = t->parent())
            if (t == holder) {
                ++n;
                break;
            }
    });
    return n;
}

void ObjectBound::Frame(const Engine::Runtime& runtime) {
    int kept = KeptObjects(runtime);
    levelFewest_ = levelFewest_ < 0 ? kept : std::min(levelFewest_, kept);
}

std::optional<std::string> ObjectBound::LevelDone(int level) {
    int fewest = levelFewest_;
    int before = previousFewest_;
    previousFewest_ = fewest;
    levelFewest_ = -1;
    if (fewest < 0) return std::nullopt;  // no frame of the gameplay scene in it
    if (before < 0) return std::nullopt;  // the first level of this launch: nothing to span yet
    int window = std::min(before, fewest);
    windowFewest_ = window;
    if (lowestWindow_ >= 0 && window > lowestWindow_)
        return fmt::format(
            "{} kept objects after level {} at the fewest over it and the level before, {} at the fewest over "
            "two levels before (kept across scene loads, from level to level)",
            window, level, lowestWindow_);
    lowestWindow_ = lowestWindow_ < 0 ? window : std::min(lowestWindow_, window);
    return std::nullopt;
}

bool ObjectBound::BoardDue(const Engine::Runtime& runtime) const { return runtime.sceneLoads() != measuredLoad_; }

std::optional<std::string> ObjectBound::BoardUp(const Engine::Runtime& runtime, int level,
                                                const std::string& bulletsHolder, int boardCells) {
    measuredLoad_ = runtime.sceneLoads();
    int all = 0;
    runtime.ForEachObject([&](Engine::GameObject*) { ++all; });
    int own = all - KeptObjects(runtime) - SubtreeObjects(runtime, bulletsHolder);
    lastSceneOwn_ = own;
    auto [it, first] = sceneFewest_.try_emplace(boardCells, own);
    if (first) return std::nullopt;
    if (own > it->second + kSceneSlack)
        return fmt::format(
            "the gameplay scene holds {} objects after level {}'s load (its own, the board's bullets left out), "
            "{} at the fewest before for a board of {} cells",
            own, level, it->second, boardCells);
    it->second = std::min(it->second, own);
    return std::nullopt;
}

}  // namespace Autoplay

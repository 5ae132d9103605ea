#pragma once
// What a set of scenes hands the host: its scenes, and what the scenario driver's player actions aim
// at in them. The host knows no game: the game's scene set (src/scenes/) and the engine's own test
// scenes each register here, and the driver asks whichever set owns the loaded scene where "cell
// (2, 0)" or "the bin" is. A set that can play itself (an autoplay bot) registers how to start it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneManager.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine

namespace Engine::Host {

// An object the finger can aim at, or why there is none ("no board in this scene", "cell (9, 9) is
// outside the 5 by 5 board").
struct DriverTarget {
    GameObject* object = nullptr;
    std::string missing;
};

// Implemented by a scene set for its scenes.
class DriverTargets {
public:
    virtual ~DriverTargets() = default;
    // The board cell (x, y), for `tap-cell`, `drag-cell`, `press-cell`, `move-to-cell`.
    virtual DriverTarget Cell(const Runtime& runtime, int x, int y) const = 0;
    // Where `drag-cell … to-bin` and `move-to-bin` drop.
    virtual DriverTarget Bin(const Runtime& runtime) const = 0;
    // Where `hold` puts the finger down: inside the steering area, in screen pixels.
    virtual Vector2 SteeringPoint(const Runtime& runtime) const = 0;
};

class HostRegistration;

// What `--autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]` asks for.
struct AutoplayRequest {
    int levels = 1;
    uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;  // none: a fresh folder, removed afterwards
    std::optional<std::filesystem::path> faults;   // a fault profile of the simulated outside world
    std::function<uint64_t()> allocations;         // heap allocations so far, where they are counted
};
// Plays the request, printing to the stream; the process's exit status.
using AutoplayFn = std::function<int(const HostRegistration&, const AutoplayRequest&, std::ostream&)>;

class HostRegistration {
public:
    explicit HostRegistration(SceneRegistry& scenes) : scenes_(scenes) {}
    HostRegistration(const HostRegistration&) = delete;
    HostRegistration& operator=(const HostRegistration&) = delete;

    SceneRegistry& scenes() { return scenes_; }
    const SceneRegistry& scenes() const { return scenes_; }

    // The targets of the scenes at `sceneIndices` (a later registration for an index replaces one).
    void AddDriverTargets(const std::vector<int>& sceneIndices, std::shared_ptr<const DriverTargets> targets) {
        for (int index : sceneIndices)
            targets_[index] = targets;
    }
    // nullptr when the scene's set registered none.
    const DriverTargets* DriverTargetsOf(int sceneIndex) const {
        auto it = targets_.find(sceneIndex);
        return it == targets_.end() ? nullptr : it->second.get();
    }

    // How the registered game plays itself; empty when no set registered a bot.
    void SetAutoplay(AutoplayFn autoplay) { autoplay_ = std::move(autoplay); }
    const AutoplayFn& autoplay() const { return autoplay_; }

private:
    SceneRegistry& scenes_;
    AutoplayFn autoplay_;
    std::map<int, std::shared_ptr<const DriverTargets>> targets_;
};

}  // namespace Engine::Host

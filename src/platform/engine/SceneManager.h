#pragma once
// Scenes are built by index from functions. Loading one is carried out at the start of the next
// frame: the old scene's objects are disabled and destroyed, except those marked to survive loads,
// then the new scene is built and wakes.

#include <functional>
#include <map>
#include <string>

namespace Engine {

class GameObject;

struct SceneDefinition {
    std::string name;
    std::function<void()> build;
};

// The scenes an app consists of; the host picks the set (the game's, or the engine's test scenes).
class SceneRegistry {
public:
    void Add(int index, std::string name, std::function<void()> build) {
        scenes_[index] = SceneDefinition{std::move(name), std::move(build)};
    }
    const SceneDefinition* Find(int index) const {
        auto it = scenes_.find(index);
        return it == scenes_.end() ? nullptr : &it->second;
    }
    const std::map<int, SceneDefinition>& All() const { return scenes_; }

    // What exists before a scene other than the first is started directly (a test that launches the
    // gameplay scene without going through start-up): the objects that start-up leaves behind.
    void SetDirectLaunchPrelude(std::function<void()> prelude) { prelude_ = std::move(prelude); }
    const std::function<void()>& DirectLaunchPrelude() const { return prelude_; }

private:
    std::map<int, SceneDefinition> scenes_;
    std::function<void()> prelude_;
};

struct Scene {
    int buildIndex = -1;
    std::string name;
};

class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static Scene GetActiveScene();
};

// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine

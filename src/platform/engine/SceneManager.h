#pragma once
// Scenes are built by index from functions. Loading one is carried out at the start of the next
// frame: the old scene's objects are disabled and destroyed, except those marked to survive loads,
// then the new scene is built and wakes.

#include <functional>
#include <map>
#include <string>

namespace Engine {

class GameObject;

// How an app launched straight into a scene begins: most scenes find what start-up leaves behind
// (the direct-launch prelude, values already fetched); a scene that replaces the first one starts
// from nothing, as the first one does.
enum class SceneStart { AfterStartUp, FromScratch };

struct SceneDefinition {
    std::string name;
    std::function<void()> build;
    SceneStart start = SceneStart::AfterStartUp;
};

// The scenes an app consists of; the host picks the set (the game's, or the engine's test scenes).
class SceneRegistry {
public:
    void Add(int index, std::string name, std::function<void()> build, SceneStart start = SceneStart::AfterStartUp) {
        scenes_[index] = SceneDefinition{std::move(name), std::move(build), start};
    }
    // Whether launching straight into the scene begins as after start-up (the first scene never does).
    bool StartsAfterStartUp(int index) const {
        const SceneDefinition* scene = Find(index);
        return index != 0 && (!scene || scene->start == SceneStart::AfterStartUp);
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

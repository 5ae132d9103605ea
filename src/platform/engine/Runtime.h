#pragma once
// DESIGN: the engine's state for one launch of the app: the clock, the random generator, the objects
// and their lifecycle, routines, delayed calls, scenes, and the frame loop that drives them in order
// (Runtime::Frame reads as the frame order: scene load, starts, fixed steps, input and Update, delayed
// calls and routines, tweens and animations and LateUpdate, rendering and end-of-frame routines,
// destroys). Game code reaches it through the static views (Time, Random, SceneManager, PlayerPrefs…).
//
// Ownership and containers:
//   - The runtime owns every GameObject (and each object its components). The live objects, and the
//     components with an Update, a LateUpdate or a FixedUpdate, are CompactingRegistry lists
//     (Registry.h): creation order is update order, removal during a walk leaves a hole, and the holes
//     are squeezed out after the walk (objects: once they make up most of the list). A transform's
//     children are such a list too, so siblings destroyed one by one each cost a constant.
//   - Routines live in the RoutineScheduler (a SlotPool of records, one list per owner); tweens in the
//     TweenSystem (a SlotPool); both hand out generational handles that go stale with the thing.
//   - Engine facilities with a place in the frame (physics, event system, tweens, animation, audio) are
//     FrameSystems, made on first use and called by the frame loop at their step.
//   - Destruction happens at the end of the frame (or at a scene load or quit): disable the whole tree,
//     then OnDestroy, then stop any routine those handlers started, then the handles read empty and the
//     memory goes. Objects the old scene's handlers make during a scene load belong to the old scene.
//   - kTimeSlack (Time.h) is the one tolerance for comparing sums of frame times.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace Engine {

class MonoBehaviour;

// An engine facility with its own place in the frame (physics, the event system, tweens…).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void FixedStep() {}     // after FixedUpdate: the physics step
    virtual void BeforeUpdate() {}  // input: read before scripts update
    virtual void Animate() {}       // after routines and delayed calls, before LateUpdate
    virtual void Render() {}        // after LateUpdate (desktop host)
};

// The finger (or mouse) as the host reports it, in screen pixels with the origin at the bottom left.
// The host sets it before a frame; the per-frame edges are cleared when the frame ends.
struct PointerState {
    bool isDown = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vector2 position;
    Vector2 delta;  // movement since the previous frame

    void Press(Vector2 at) {
        isDown = pressedThisFrame = true;
        delta = {};
        position = at;
    }
    void MoveTo(Vector2 at) {
        delta += at - position;
        position = at;
    }
    void Release() {
        isDown = false;
        releasedThisFrame = true;
    }
    void EndFrame() {
        pressedThisFrame = releasedThisFrame = false;
        delta = {};
    }
};

struct RuntimeSettings {
    uint64_t seed = 1;
    std::string dataPath;
};

class Runtime {
public:
    Runtime(const SceneRegistry& scenes, RuntimeSettings settings = {});
    ~Runtime();  // the app dies silently: no notices, nothing more is saved
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    Clock clock;
    Rng random;
    RoutineScheduler routines{clock};
    const RuntimeSettings settings;

    // Called when a tree of objects has been assembled (a scene build, the direct-launch prelude, a
    // template copy) and before anything in it wakes: the host sets editor values here.
    std::function<void()> onAssembled;

    // ---- the frame ----
    void Frame(float frameTime);
    // Real time passes while no frame runs (the app is in the background, a full-screen ad shows).
    void AdvanceRealtime(double seconds) { clock.realtime += seconds; }

    // ---- app life ----
    void SetFocus(bool focused);
    bool focused() const { return focused_; }
    // The normal end of the app: quit notices, then every object is disabled and destroyed.
    void Quit();
    bool quitRequested = false;
    int targetFrameRate = -1;
    bool multiTouchEnabled = true;
    std::vector<std::string> openedUrls;
    std::string skybox;

    // ---- scenes ----
    void LoadScene(int index) { pendingScene_ = index; }
    // Builds what start-up leaves alive before a scene other than the first is started directly
    // (the scene set's prelude), with the editor values applied before anything in it wakes.
    void BuildDirectLaunchPrelude();
    Scene ActiveScene() const;
    // Scene loads carried out so far (the first scene's included).
    int sceneLoads() const { return sceneLoads_; }

    // ---- objects ----
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject* object, float delay = 0.f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    // Live objects in creation order (skips destroyed slots).
    template <typename Fn>
    void ForEachObject(Fn&& fn) const {
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (GameObject* o = objects_[i]; o && !o->destroyQueued_) fn(o);
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindObject(std::string_view nameOrPath) const;
    std::size_t ObjectCount() const { return objects_.LiveCount(); }

    // Holds waking back while a tree of objects is assembled (scene builds, template copies).
    class BuildScope {
    public:
        explicit BuildScope(Runtime& runtime) : runtime_(runtime) { ++runtime_.buildDepth_; }
        ~BuildScope() { runtime_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Runtime& runtime_;
    };

    // ---- delayed calls ----
    void Invoke(MonoBehaviour* target, std::string_view method, float seconds);
    void CancelInvoke(const MonoBehaviour* target, std::optional<std::string_view> method);
    bool IsInvoking(const MonoBehaviour* target, std::string_view method) const;

    // ---- engine facilities ----
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args);
    template <typename T>
    T* GetSystem() const;
    // The facility of that kind, made on first use (a collider asks for the physics world). A
    // facility that wants its runtime takes it in its constructor.
    template <typename T>
    T& System() {
        if (T* existing = GetSystem<T>()) return *existing;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            return AddSystem<T>(*this);
        else
            return AddSystem<T>();
    }

    // ---- the device ----
    int screenWidth = 1080;  // pixels, portrait
    int screenHeight = 1920;
    PointerState pointer;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct DelayedCall {
        Ref<MonoBehaviour> target;
        std::string method;
        double due;
        uint64_t frame;
        uint64_t order;
    };
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };
    enum Phase { kUpdatePhase, kLatePhase, kFixedPhase, kPhaseCount };
    // Where each member keeps its place in the registries below.
    static int32_t& ObjectSlot(GameObject& o) { return o.registryIndex_; }
    template <Phase P>
    static int32_t& PhaseSlot(Component& c) {
        return c.slots_[P];
    }
    template <Phase P>
    using PhaseList = CompactingRegistry<Component, &PhaseSlot<P>>;

    void Attach(GameObject* object, Component* component);
    void OnActiveChanged(GameObject* object);
    void Propagate(GameObject* object, bool parentActive);
    void WakeObject(GameObject* object);
    void SetLive(Component* component, bool live);
    void Register(Component* component);
    void Unregister(Component* component);
    template <Phase P>
    void RunPhase(PhaseList<P>& list);
    void RunPendingStarts();
    void RunDelayedCalls();
    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void CollectTree(GameObject* root, std::vector<GameObject*>& out) const;
    void CarryOutSceneLoad();
    void EndBuild();
    void NotifyAll(const std::function<void(Component*)>& notice);
    // By index: a step may create the first facility of another kind (a trigger callback that
    // starts the first tween), which grows the list under the walk.
    template <typename Fn>
    void ForEachSystem(Fn&& fn) {
        for (std::size_t i = 0; i < systems_.size(); ++i)
            fn(*systems_[i].second);
    }
    void TearDown();

    const SceneRegistry& scenes_;
    std::optional<int> pendingScene_;
    int activeScene_ = -1;
    int sceneLoads_ = 0;
    bool firstWakeDone_ = false;
    bool focused_ = true;
    int buildDepth_ = 0;

    CompactingRegistry<GameObject, &ObjectSlot> objects_;  // owned, in creation order
    std::vector<Ref<GameObject>> pendingWake_;
    std::vector<Ref<Component>> pendingStarts_, startScratch_;
    PhaseList<kUpdatePhase> updateList_;  // components with an Update, a LateUpdate, a FixedUpdate
    PhaseList<kLatePhase> lateList_;
    PhaseList<kFixedPhase> fixedList_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedCall> readyCalls_;  // this frame's batch, while it runs
    std::size_t nextReadyCall_ = 0;        // the first call of the batch not yet run
    uint64_t delayedOrder_ = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<FrameSystem>>> systems_;
};

template <typename T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (GameObject* o : objects_.entries()) {
        if (!o || o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* o : objects_.entries()) {
        if (!o || o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* c : o->GetComponents<T>())
            out.push_back(c);
    }
    return out;
}

template <typename T, typename... Args>
T& Runtime::AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
    return ref;
}

template <typename T>
T* Runtime::GetSystem() const {
    for (const auto& [type, system] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
    return nullptr;
}

// Free functions in the engine's usual names.
inline void Destroy(GameObject* object, float delay = 0.f) { Runtime::Current().Destroy(object, delay); }
inline void Destroy(Component* component) { Runtime::Current().Destroy(component); }
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace Engine

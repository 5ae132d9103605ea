#include "platform/engine/Runtime.h"

#include <algorithm>
#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/KillPoint.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;
constexpr std::size_t kComponentsPerObject = 4;
}  // namespace

Runtime::Runtime(const SceneRegistry& scenes, RuntimeSettings s)
    : random(s.seed), settings(std::move(s)), scenes_(scenes) {
    g_current = this;
    MainThread::Adopt();
    // Typical sizes of a level, so the first frames do not grow these one element at a time.
    objects_.Reserve(1024);
    updateList_.Reserve(256);
    lateList_.Reserve(256);
    fixedList_.Reserve(256);
    pendingStarts_.reserve(256);
    startScratch_.reserve(256);
}

Runtime::~Runtime() {
    TearDown();
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        Debug::LogError("no runtime: the engine was used before the app was launched");
        std::abort();
    }
    return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::TearDown() {
    // Frames of routines hold handles and locals: end them while every object still exists.
    routines.StopEverything();
    delayedCalls_.clear();
    timedDestroys_.clear();
    pendingStarts_.clear();
    pendingWake_.clear();
    updateList_.Clear();
    lateList_.Clear();
    fixedList_.Clear();
    for (GameObject* o : objects_.entries())
        if (o) {
            o->MarkDead();
            for (auto& c : o->components_)
                c->MarkDead();
        }
    for (GameObject* o : objects_.entries())
        delete o;
    objects_.Clear();
    systems_.clear();
}

// ---------------------------------------------------------------- the frame

void Runtime::Frame(float frameTime) {
    KillPoint::FrameBegins();
    ++clock.frameCount;
    float capped = std::min(frameTime, clock.maximumDeltaTime);
    clock.unscaledDeltaTime = capped;
    clock.deltaTime = capped * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += capped;
    clock.realtime += frameTime;

    // 1. A scene load requested in the previous frame.
    if (pendingScene_) CarryOutSceneLoad();

    // 2. Pending starts.
    RunPendingStarts();

    // 3. Fixed steps, as many as fit into the game time that has passed.
    float frameDelta = clock.deltaTime;
    while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + kTimeSlack) {
        clock.fixedTime += clock.fixedDeltaTime;
        clock.inFixedStep = true;
        clock.deltaTime = clock.fixedDeltaTime;
        RunPhase<kFixedPhase>(fixedList_);
        ForEachSystem([](FrameSystem& s) { s.FixedStep(); });
        routines.ResumeFixedStep();
        clock.inFixedStep = false;
        clock.deltaTime = frameDelta;
        RunPendingStarts();
    }

    // 4. Input, then Update.
    ForEachSystem([](FrameSystem& s) { s.BeforeUpdate(); });
    // What the outside world sent since the last frame (SDK answers marshalled to this thread).
    MainThread::FramePoint(clock.realtime);
    RunPhase<kUpdatePhase>(updateList_);

    // 5. Delayed calls and routines whose wait is over.
    RunDelayedCalls();
    routines.ResumeFrame();
    if (!timedDestroys_.empty()) {
        for (std::size_t i = 0; i < timedDestroys_.size();) {
            if (clock.time + kTimeSlack >= timedDestroys_[i].due) {
                if (GameObject* o = timedDestroys_[i].object.Get()) Destroy(o);
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    // 6. Animations and tweens, then LateUpdate.
    ForEachSystem([](FrameSystem& s) { s.Animate(); });
    RunPhase<kLatePhase>(lateList_);

    // 7. Rendering, then routines waiting for the end of the frame.
    ForEachSystem([](FrameSystem& s) { s.Render(); });
    routines.ResumeEndOfFrame();

    // 8. Destroys requested during the frame.
    ProcessDestroys();
    pointer.EndFrame();
}

template <Runtime::Phase P>
void Runtime::RunPhase(PhaseList<P>& list) {
    constexpr uint8_t bit = P == kUpdatePhase ? Component::kUpdate
                            : P == kLatePhase ? Component::kLateUpdate
                                              : Component::kFixedUpdate;
    // Components registered during the walk wait for the next frame.
    list.ForEach([&](Component* c) {
        if constexpr (P == kUpdatePhase)
            c->Update();
        else if constexpr (P == kLatePhase)
            c->LateUpdate();
        else
            c->FixedUpdate();
        // The base class's empty version clears the bit: this class has no such call.
        if (!(c->phases_ & bit)) list.Remove(c);
    });
    list.Compact();
}

void Runtime::Register(Component* c) {
    if (c->phases_ & Component::kUpdate) updateList_.Add(c);
    if (c->phases_ & Component::kLateUpdate) lateList_.Add(c);
    if (c->phases_ & Component::kFixedUpdate) fixedList_.Add(c);
}

void Runtime::Unregister(Component* c) {
    updateList_.Remove(c);
    lateList_.Remove(c);
    fixedList_.Remove(c);
}

void Runtime::RunPendingStarts() {
    // A Start may create objects whose own Start belongs in the same pass.
    while (!pendingStarts_.empty()) {
        startScratch_.clear();
        std::swap(startScratch_, pendingStarts_);
        for (Ref<Component>& ref : startScratch_) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroyQueued_) continue;
            c->started_ = true;
            c->Start();
            if (c->live_) Register(c);
        }
    }
    startScratch_.clear();
}

// ---------------------------------------------------------------- lifecycle

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto* object = new GameObject(*this, std::move(name));
    objects_.Add(object);
    // Room for the transform and the few components most objects carry, taken in one go.
    object->components_.reserve(kComponentsPerObject);
    auto transform = std::unique_ptr<Transform>(new Transform());
    Transform* t = transform.get();
    t->gameObject_ = object;
    t->awoken_ = t->started_ = t->live_ = true;
    t->phases_ = 0;
    object->transform_ = t;
    object->components_.push_back(std::move(transform));
    if (parent) {
        t->parent_ = parent;
        parent->children_.Add(t);
    }
    object->activeInHierarchy_ = parent ? parent->gameObject()->activeInHierarchy_ : true;
    if (object->activeInHierarchy_) {
        if (buildDepth_ > 0) pendingWake_.emplace_back(object);
    }
    return object;
}

void Runtime::Attach(GameObject* object, Component* c) {
    c->gameObject_ = object;
    if (!object->activeInHierarchy_) return;
    if (buildDepth_ > 0) {
        pendingWake_.emplace_back(object);
        return;
    }
    c->awoken_ = true;
    c->Awake();
    if (object->activeInHierarchy_ && !c->destroyQueued_) SetLive(c, c->enabled_);
}

void Runtime::EndBuild() {
    if (--buildDepth_ > 0) return;
    if (onAssembled) onAssembled();
    // Everything assembled in the scope wakes now, in creation order. The list is taken first: an
    // Awake that copies a template (a board making its cells) opens and closes a scope of its own,
    // which must wake only what it made, not the rest of this scope around the Awake still running.
    std::vector<Ref<GameObject>> waking;
    waking.swap(pendingWake_);
    for (std::size_t i = 0; i < waking.size(); ++i) {
        GameObject* o = waking[i].Get();
        if (o && o->activeInHierarchy_ && !o->destroyQueued_) WakeObject(o);
    }
    if (pendingWake_.empty()) {
        waking.clear();
        pendingWake_.swap(waking);  // keep the capacity for the next build
    }
}

void Runtime::WakeObject(GameObject* o) {
    // Indexes, not iterators: an Awake may add components to its own object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyQueued_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!o->activeInHierarchy_) return;  // the Awake deactivated its own object
        SetLive(c, c->enabled_);
    }
}

void Runtime::SetLive(Component* c, bool live) {
    if (live == c->live_) return;
    if (live) {
        c->live_ = true;
        c->OnEnable();
        if (!c->live_) return;
        if (!c->started_) {
            if (!c->startQueued_) {
                c->startQueued_ = true;
                pendingStarts_.emplace_back(c);
            }
        } else {
            Register(c);
        }
    } else {
        c->live_ = false;
        Unregister(c);
        c->OnDisable();
    }
}

void Runtime::OnActiveChanged(GameObject* object) {
    Transform* parent = object->transform_->parent_;
    Propagate(object, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void Runtime::Propagate(GameObject* o, bool parentActive) {
    bool now = o->activeSelf_ && parentActive;
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    if (now) {
        if (buildDepth_ > 0)
            pendingWake_.emplace_back(o);
        else
            WakeObject(o);
    } else {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            SetLive(c, false);
            c->OnObjectDeactivated();
        }
    }
    // By index and re-read: a handler may re-parent a child away (its entry goes null) or add one.
    const auto& children = o->transform_->children_;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (Transform* child = children[i]) Propagate(child->gameObject(), o->activeInHierarchy_);
}

void Runtime::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyQueued_) return;
    if (delay > 0.f) {
        timedDestroys_.push_back({Ref<GameObject>(object), clock.time + delay});
        return;
    }
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Destroying the transform component is not permitted; destroy the object instead.");
        return;
    }
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform_->parent_) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object->name);
        return;
    }
    object->surviveLoads_ = true;
}

void Runtime::ProcessDestroys() {
    // OnDestroy handlers may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (!componentDestroyQueue_.empty()) {
            auto components = std::move(componentDestroyQueue_);
            componentDestroyQueue_.clear();
            for (Ref<Component>& c : components)
                if (c) DestroyComponentNow(c.Get());
        }
        if (!destroyQueue_.empty()) {
            auto objects = std::move(destroyQueue_);
            destroyQueue_.clear();
            // A child queued beside its parent is gone (its handle empty) once the parent went.
            for (Ref<GameObject>& o : objects)
                if (o) DestroyNow(o.Get());
        }
    }
}

void Runtime::CollectTree(GameObject* root, std::vector<GameObject*>& out) const {
    out.push_back(root);
    for (Transform* child : root->transform_->children_.entries())
        if (child) CollectTree(child->gameObject(), out);
}

void Runtime::DestroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* o : tree) {
        o->destroyQueued_ = true;
        for (auto& c : o->components_) {
            SetLive(c.get(), false);
            c->OnObjectDeactivated();
        }
    }
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_ && c.get() != o->transform_) c->OnDestroy();
    root->transform_->DetachFromParent();
    // Objects created under the tree by the handlers above go with it.
    tree.clear();
    CollectTree(root, tree);
    // The tree still read as active to the handlers above, so one of them may have started a routine
    // on it: stop those too, before their owners go.
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            o->components_[i]->OnObjectDeactivated();
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            Unregister(c.get());
            c->MarkDead();
        }
        o->MarkDead();
        objects_.Remove(o);
    }
    // Children are deleted with the tree; detach them first so no destructor walks a freed parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->transform_->children_.Clear();
        delete *it;
    }
    // The registry is searched, not walked per frame: holes are cheap until they dominate.
    objects_.CompactIfSparse(64);
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* o = c->gameObject_;
    SetLive(c, false);
    c->OnObjectDeactivated();
    if (c->awoken_) c->OnDestroy();
    c->OnObjectDeactivated();  // a routine its own OnDestroy started
    Unregister(c);
    c->MarkDead();
    auto& list = o->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

// ---------------------------------------------------------------- scenes

void Runtime::BuildDirectLaunchPrelude() {
    if (!scenes_.DirectLaunchPrelude()) return;
    BuildScope scope(*this);
    scenes_.DirectLaunchPrelude()();
}

Scene Runtime::ActiveScene() const {
    Scene s;
    s.buildIndex = activeScene_;
    if (const SceneDefinition* d = scenes_.Find(activeScene_)) s.name = d->name;
    return s;
}

void Runtime::CarryOutSceneLoad() {
    int index = *pendingScene_;
    pendingScene_.reset();
    const SceneDefinition* scene = scenes_.Find(index);
    if (!scene) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // The old scene: disabled first, then destroyed; survivors stay as they are. Roots that its
    // OnDisable and OnDestroy handlers make meanwhile belong to the old scene too (unless marked to
    // survive), so they go in a further round.
    std::vector<GameObject*> leaving, tree;
    for (;;) {
        leaving.clear();
        for (GameObject* o : objects_.entries())
            if (o && !o->destroyQueued_ && !o->transform_->parent_ && !o->surviveLoads_) leaving.push_back(o);
        if (leaving.empty()) break;
        for (GameObject* o : leaving) {
            tree.clear();
            CollectTree(o, tree);
            for (GameObject* t : tree)
                for (std::size_t i = 0; i < t->components_.size(); ++i) {
                    Component* c = t->components_[i].get();
                    SetLive(c, false);
                    c->OnObjectDeactivated();
                }
        }
        for (GameObject* o : leaving) {
            o->destroyQueued_ = true;
            destroyQueue_.emplace_back(o);
        }
        ProcessDestroys();
    }

    activeScene_ = index;
    {
        BuildScope scope(*this);
        scene->build();
    }
    ++sceneLoads_;
    if (!firstWakeDone_) {
        firstWakeDone_ = true;
        NotifyAll([](Component* c) { c->OnApplicationPause(false); });
    }
}

// ---------------------------------------------------------------- delayed calls

void Runtime::Invoke(MonoBehaviour* target, std::string_view method, float seconds) {
    if (!target) return;
    delayedCalls_.push_back({Ref<MonoBehaviour>(target), std::string(method), clock.time + std::max(0.f, seconds),
                             clock.frameCount, delayedOrder_++});
}

void Runtime::CancelInvoke(const MonoBehaviour* target, std::optional<std::string_view> method) {
    auto matches = [&](const DelayedCall& call) {
        return call.target.Get() == target && (!method || call.method == *method);
    };
    std::erase_if(delayedCalls_, matches);
    // Calls of this frame's batch that have not run yet are cancelled too.
    for (std::size_t i = nextReadyCall_; i < readyCalls_.size(); ++i)
        if (matches(readyCalls_[i])) readyCalls_[i].target = nullptr;
}

bool Runtime::IsInvoking(const MonoBehaviour* target, std::string_view method) const {
    auto matches = [&](const DelayedCall& call) { return call.target.Get() == target && call.method == method; };
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), matches) ||
           std::any_of(readyCalls_.begin() + static_cast<std::ptrdiff_t>(nextReadyCall_), readyCalls_.end(), matches);
}

void Runtime::RunDelayedCalls() {
    if (delayedCalls_.empty()) return;
    readyCalls_.clear();
    std::erase_if(delayedCalls_, [&](DelayedCall& call) {
        if (!call.target) return true;  // its object is gone: the call never runs
        if (call.frame >= clock.frameCount || clock.time + kTimeSlack < call.due) return false;
        readyCalls_.push_back(std::move(call));
        return true;
    });
    std::sort(readyCalls_.begin(), readyCalls_.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The batch stays where CancelInvoke and IsInvoking see it; a call made during it is scheduled
    // in delayedCalls_ and runs in a later frame, so nothing grows the batch under the walk.
    struct EndBatch {
        Runtime& runtime;
        ~EndBatch() {
            runtime.readyCalls_.clear();
            runtime.nextReadyCall_ = 0;
        }
    } endBatch{*this};
    for (std::size_t i = 0; i < readyCalls_.size(); ++i) {
        nextReadyCall_ = i + 1;
        const DelayedCall& call = readyCalls_[i];
        MonoBehaviour* target = call.target.Get();
        if (!target) continue;  // destroyed or cancelled by an earlier call of this frame
        FindInspector find(call.method, /*fields=*/false);
        target->Inspect(find);
        if (!find.operation) {
            Debug::LogError("Trying to Invoke method: " + std::string(target->ClassName()) + "." + call.method +
                            " couldn't be called.");
            continue;
        }
        find.operation(std::nullopt);
    }
}

// ---------------------------------------------------------------- app life

void Runtime::NotifyAll(const std::function<void(Component*)>& notice) {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i];
        if (!o || o->destroyQueued_ || !o->activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->live_) notice(c);
        }
    }
}

void Runtime::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        NotifyAll([](Component* c) { c->OnApplicationPause(false); });
        NotifyAll([](Component* c) { c->OnApplicationFocus(true); });
    } else {
        NotifyAll([](Component* c) { c->OnApplicationFocus(false); });
        NotifyAll([](Component* c) { c->OnApplicationPause(true); });
    }
}

void Runtime::Quit() {
    NotifyAll([](Component* c) { c->OnApplicationQuit(); });
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_.entries())
        if (o && !o->transform_->parent_) roots.push_back(o);
    for (GameObject* o : roots)
        Destroy(o);
    ProcessDestroys();
}

}  // namespace Engine

namespace Engine {

GameObject* Runtime::FindObject(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* o : objects_.entries()) {
        if (!o || o->destroyQueued_) continue;
        if (slash == std::string_view::npos) {
            if (o->name == nameOrPath) return o;
        } else if (!o->transform_->parent_ && o->name == first) {
            if (Transform* t = o->transform_->Find(nameOrPath.substr(slash + 1))) return t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace Engine

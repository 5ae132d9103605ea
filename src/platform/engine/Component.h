#pragma once
// A component is a piece of behaviour or data attached to a GameObject. The runtime drives its
// lifecycle: Awake, OnEnable, Start before the first update, Update/LateUpdate/FixedUpdate,
// OnDisable, OnDestroy, and the application notices (pause, focus, quit).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace Engine {

class Collider;
class GameObject;
class Transform;
class Inspector;
class Runtime;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Active in the hierarchy, enabled, and woken.
    bool isActiveAndEnabled() const { return live_; }
    // Destroy was called on it (or its object); it goes at the end of the frame.
    bool IsDestroyQueued() const;
    // Awake has run: editor values are set before it, never after.
    bool hasAwoken() const { return awoken_; }

    template <typename T>
    T* GetComponent() const;  // defined in GameObject.h
    bool CompareTag(std::string_view tag) const;

    // The class name without namespaces ("GameManager"), the way scripts and paths name it.
    std::string_view ClassName() const;

    // Lists the component's named fields and operations for the scenario driver, the editor
    // overrides and delayed calls by name.
    virtual void Inspect(Inspector&) {}

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults of the per-frame calls tell the runtime that this class has none, so that
    // components without an Update cost nothing per frame.
    virtual void Update() { phases_ &= ~kUpdate; }
    virtual void LateUpdate() { phases_ &= ~kLateUpdate; }
    virtual void FixedUpdate() { phases_ &= ~kFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Begin-contact of a trigger pair, sent during the physics step to every component of both
    // objects, disabled ones included; `other` is the collider on the far side.
    virtual void OnTriggerEnter(Collider* /*other*/) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class PhysicsWorld;

    // The object went inactive in the hierarchy or is being destroyed (routines end here).
    virtual void OnObjectDeactivated() {}

    static constexpr uint8_t kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable delivered and no OnDisable since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    uint8_t phases_ = kUpdate | kLateUpdate | kFixedUpdate;
    int32_t slots_[3] = {-1, -1, -1};  // positions in the runtime's update, late and fixed lists
};

}  // namespace Engine

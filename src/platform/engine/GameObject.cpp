/*
 * Creates and finds objects through the current runtime, and reports active changes and new
 * components to the runtime that owns the object.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Runtime.h"

namespace Engine {

GameObject::GameObject(Runtime& runtime, std::string n) : name(std::move(n)), runtime_(&runtime) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return Runtime::Current().FindObject(nameOrPath); }

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // While the registry index is negative, only the flag is kept and the runtime is not told.
    if (registryIndex_ >= 0) runtime_->OnActiveChanged(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    components_.push_back(std::move(component));
    // The object owns the component before the runtime hears of it.
    runtime_->Attach(this, raw);
}

}  // namespace Engine

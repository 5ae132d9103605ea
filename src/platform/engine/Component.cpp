/*
 * Answers a component's questions through the GameObject it is attached to, and tells the runtime
 * when the enabled flag changes what is live.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"

namespace Engine {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
bool Component::IsDestroyQueued() const { return destroyQueued_ || gameObject_->destroyQueued_; }

std::string_view Component::ClassName() const { return ClassNameOf(typeid(*this)); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake, on an inactive object or once destruction is queued, only the flag is stored.
    if (awoken_ && gameObject_->activeInHierarchy() && !destroyQueued_) gameObject_->runtime().SetLive(this, value);
}

}  // namespace Engine

#pragma once
// Finds a component of exactly one class by comparing type ids, which is cheaper than a dynamic_cast
// on every component of every object the UI looks through. Only for final classes (rect transforms,
// canvases, canvas groups), where the exact type is the only one there is. The hot paths keep what
// they find (see UiStructure.h) rather than looking again.

#include <type_traits>
#include <typeinfo>

#include "platform/engine/GameObject.h"

namespace Engine {

template <typename T>
T* ExactComponent(const GameObject& object) {
    static_assert(std::is_final_v<T>, "only a final class can be found by its exact type");
    for (const auto& c : object.components())
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace Engine

#pragma once
// Queries against the current runtime's physics world, in the engine's usual names.

#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

class Collider;

class Physics {
public:
    // The enabled colliders of active objects touching the sphere, triggers included.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius);
};

}  // namespace Engine

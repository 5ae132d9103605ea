#pragma once
// A sphere in the object's own frame. A sphere stays a sphere under uneven scale: its radius grows
// with the largest scale component, the usual engines' rule.

#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vector3 center;  // in the object's local space
    float radius = 0.5f;

    void Inspect(Inspector& in) override;

    // The shape for a transform at that world placement (the physics step places colliders of
    // objects without a parent straight from their local values).
    WorldShape ShapeAt(Vector3 position, Quaternion rotation, Vector3 scale) const;

protected:
    void ComputeWorldShape(WorldShape& out) const override;
};

}  // namespace Engine

#pragma once
// A sphere in the object's own frame. A sphere stays a sphere under uneven scale: its radius grows
// with the largest scale component, the usual engines' rule.

#include <algorithm>
#include <cmath>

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
    WorldShape ShapeAt(Vector3 position, Quaternion rotation, Vector3 scale) const {
        Vector3 worldCenter;
        float worldRadius;
        PlaceAt(position, rotation, scale, worldCenter, worldRadius);
        return WorldShape::Sphere(worldCenter, worldRadius);
    }
    // Only the centre and the radius (not yet made positive) of that shape.
    void PlaceAt(Vector3 position, Quaternion rotation, Vector3 scale, Vector3& worldCenter, float& worldRadius) const {
        worldCenter = position;
        if (center != Vector3::Zero()) worldCenter += rotation * Vector3::Scale(scale, center);
        worldRadius = radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    }

protected:
    void ComputeWorldShape(WorldShape& out) const override;
};

}  // namespace Engine

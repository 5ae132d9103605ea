#pragma once
// A box in the object's own frame: scaled by the transform's lossy scale and turned with it.

#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 center;                 // in the object's local space
    Vector3 size = Vector3::One();  // before scaling

    void Inspect(Inspector& in) override;

    // The shape for a transform at that world placement (the physics step places colliders of
    // objects without a parent straight from their local values).
    WorldShape ShapeAt(Vector3 position, Quaternion rotation, Vector3 scale) const;

protected:
    void ComputeWorldShape(WorldShape& out) const override;
};

}  // namespace Engine

/*
 * Turns a box's local centre and size into a world shape, using the transform's current placement.
 */
#include "platform/engine/physics/BoxCollider.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"

namespace Engine {

WorldShape BoxCollider::ShapeAt(Vector3 position, Quaternion rotation, Vector3 scale) const {
    Vector3 worldCenter = position;
    // Scaled before turning, since center is in local space: x 1 at scale 2 shifts 2 units along
    // the turned axis.
    if (center != Vector3::Zero()) worldCenter += rotation * Vector3::Scale(scale, center);
    return WorldShape::Box(worldCenter, Vector3::Scale(scale, size) * 0.5f, rotation);
}

void BoxCollider::ComputeWorldShape(WorldShape& out) const {
    const Transform* t = transform();
    out = ShapeAt(t->position(), t->rotation(), t->lossyScale());
}

void BoxCollider::Inspect(Inspector& in) {
    Collider::Inspect(in);
    in.Field("center", center);
    in.Field("size", size);
}

}  // namespace Engine

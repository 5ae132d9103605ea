/*
 * Measures a sphere from its transform's world position, rotation and lossy scale through ShapeAt,
 * and shows its centre and radius after the base collider's fields.
 */
#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"

namespace Engine {

void SphereCollider::ComputeWorldShape(WorldShape& out) const {
    const Transform* t = transform();
    out = ShapeAt(t->position(), t->rotation(), t->lossyScale());
}

void SphereCollider::Inspect(Inspector& in) {
    Collider::Inspect(in);
    in.Field("center", center);
    in.Field("radius", radius);
}

}  // namespace Engine

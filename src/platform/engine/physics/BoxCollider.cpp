#include "platform/engine/physics/BoxCollider.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"

namespace Engine {

void BoxCollider::ComputeWorldShape(WorldShape& out) const {
    const Transform* t = transform();
    Vector3 scale = t->lossyScale();
    Quaternion rotation = t->rotation();
    Vector3 worldCenter = t->position();
    if (center != Vector3::Zero()) worldCenter += rotation * Vector3::Scale(scale, center);
    out = WorldShape::Box(worldCenter, Vector3::Scale(scale, size) * 0.5f, rotation);
}

void BoxCollider::Inspect(Inspector& in) {
    Collider::Inspect(in);
    in.Field("center", center);
    in.Field("size", size);
}

}  // namespace Engine

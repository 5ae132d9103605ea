#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"

namespace Engine {

WorldShape SphereCollider::ShapeAt(Vector3 position, Quaternion rotation, Vector3 scale) const {
    Vector3 worldCenter = position;
    if (center != Vector3::Zero()) worldCenter += rotation * Vector3::Scale(scale, center);
    float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return WorldShape::Sphere(worldCenter, radius * largest);
}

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

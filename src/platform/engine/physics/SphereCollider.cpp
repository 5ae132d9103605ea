#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"

namespace Engine {

void SphereCollider::ComputeWorldShape(WorldShape& out) const {
    const Transform* t = transform();
    Vector3 scale = t->lossyScale();
    Vector3 worldCenter = t->position();
    if (center != Vector3::Zero()) worldCenter += t->rotation() * Vector3::Scale(scale, center);
    float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    out = WorldShape::Sphere(worldCenter, radius * largest);
}

void SphereCollider::Inspect(Inspector& in) {
    Collider::Inspect(in);
    in.Field("center", center);
    in.Field("radius", radius);
}

}  // namespace Engine

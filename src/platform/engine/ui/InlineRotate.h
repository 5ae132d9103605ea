#pragma once
// Quaternion × vector where the compiler can see it: the hit test and the world poses of the UI run
// it for every element of every raycast, and the engine's own operator is out of line.

#include "platform/engine/Math.h"

namespace Engine {

inline Vector3 InlineRotate(const Quaternion& q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace Engine

#pragma once
// A half line from an origin along a unit direction.

#include "platform/engine/Math.h"

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine

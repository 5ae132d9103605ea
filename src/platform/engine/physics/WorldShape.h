#pragma once
// A collider's shape placed in the world for one physics step, and the exact overlap tests the
// step runs once the broadphase has paired two boxes up. Boxes keep their own axes: the hexagons
// on the track stand rotated, and their axis-aligned box is a good deal larger than they are.

#include <cstdint>

#include "platform/engine/Math.h"

namespace Engine {

struct WorldShape {
    enum class Kind : uint8_t { Sphere, Box };

    Kind kind = Kind::Box;
    Vector3 center;
    float radius = 0.f;                                                       // sphere
    Vector3 halfExtents;                                                      // box, along its own axes
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box, unit and right-handed
    Vector3 min, max;                                                         // the world axis-aligned box

    static WorldShape Sphere(Vector3 center, float radius);
    static WorldShape Box(Vector3 center, Vector3 halfExtents, Quaternion rotation);
};

// Touching counts as overlapping, so a bullet grazing a brick still hits it.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace Engine

#pragma once
// A collider's shape placed in the world for one physics step, and the exact overlap tests the
// step runs once the broadphase has paired two boxes up. Boxes keep their own axes: the hexagons
// on the track stand rotated, and their axis-aligned box is a good deal larger than they are.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Math.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Engine {

// What the exact tests read, in one cache line: the physics step keeps one of these per collider
// and reads two of them for every pair whose boxes meet.
struct alignas(64) ShapeCore {
    Vector3 center;
    float radius = -1.f;                                                      // sphere; a box has -1
    Vector3 halfExtents;                                                      // box, along its own axes
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box, unit and right-handed

    // By the sign bit, so that a sphere whose radius is not a number is still a sphere.
    bool IsSphere() const { return !std::signbit(radius); }
};
static_assert(sizeof(ShapeCore) == 64);

struct WorldShape : ShapeCore {
    Vector3 min, max;  // the world axis-aligned box

    static WorldShape Sphere(Vector3 center, float radius) {
        WorldShape s;
        s.center = center;
        s.radius = std::fabs(radius);
        Vector3 reach{s.radius, s.radius, s.radius};
        s.min = center - reach;
        s.max = center + reach;
        return s;
    }
    static WorldShape Box(Vector3 center, Vector3 halfExtents, Quaternion rotation);
};

bool BoxesOverlap(const ShapeCore& a, const ShapeCore& b);

inline bool SpheresTouch(Vector3 centerA, float radiusA, Vector3 centerB, float radiusB) {
    float reach = radiusA + radiusB;
    return (centerA - centerB).SqrMagnitude() <= reach * reach;
}

// max(0, x), a NaN read as 0, as one maximum instruction where there is one: left to itself the
// compiler turns it into a branch, and whether a bullet is within a brick's reach along an axis is
// a coin toss.
inline float NotBelowZero(float x) {
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(x), _mm_setzero_ps()));
#else
    return std::max(0.f, x);
#endif
}

inline bool SphereTouchesBox(Vector3 center, float radius, const ShapeCore& box) {
    // Distance from the sphere's centre to the nearest point of the box, measured in the box's frame.
    Vector3 d = center - box.center;
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float outside = 0.f;
    for (int i = 0; i < 3; ++i) {
        float along = Vector3::Dot(d, box.axes[i]);
        float excess = NotBelowZero(std::fabs(along) - half[i]);
        outside += excess * excess;
    }
    return outside <= radius * radius;
}

// Touching counts as overlapping, so a bullet grazing a brick still hits it.
inline bool ShapesOverlap(const ShapeCore& a, const ShapeCore& b) {
    const bool sa = a.IsSphere(), sb = b.IsSphere();
    if (sa && sb) return SpheresTouch(a.center, a.radius, b.center, b.radius);
    if (sa) return SphereTouchesBox(a.center, a.radius, b);
    if (sb) return SphereTouchesBox(b.center, b.radius, a);
    return BoxesOverlap(a, b);
}

// A sphere moving along a straight line in one step, from `from` to `to`, tested against a box
// standing still: the earliest fraction of the way (0 at `from`, 1 at `to`) at which it touches,
// or false when it never does. At either end it decides exactly as SphereTouchesBox does there, so
// a sphere that has not moved is tested just as any other.
bool PathTouchesBox(Vector3 from, Vector3 to, float radius, const ShapeCore& box, float& time);

// Two spheres moving along straight lines at once (one standing still has from == to): the earliest
// fraction of the step at which they touch. At either end it decides exactly as SpheresTouch does.
bool PathsTouch(Vector3 fromA, Vector3 toA, float radiusA, Vector3 fromB, Vector3 toB, float radiusB, float& time);

}  // namespace Engine

#include "platform/engine/physics/WorldShape.h"

#include <cmath>

namespace Engine {

// Separating axes of two oriented boxes: the three face normals of each and their nine cross
// products. Everything is worked out in a's frame.
bool BoxesOverlap(const ShapeCore& a, const ShapeCore& b) {
    // Nearly parallel edges make a cross product close to zero; the slack keeps that axis from
    // reporting a separation that is only rounding.
    constexpr float kSlack = 1e-6f;
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kSlack;
        }
    Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};

    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(dist) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

WorldShape WorldShape::Box(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
    WorldShape s;
    s.center = center;
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    const Vector3& h = s.halfExtents;
    // Most bricks stand square to the track: their box is their bounds.
    if (rotation == Quaternion::Identity()) {
        s.min = center - h;
        s.max = center + h;
        return s;
    }
    s.axes[0] = rotation * Vector3::Right();
    s.axes[1] = rotation * Vector3::Up();
    s.axes[2] = rotation * Vector3::Forward();
    // Each world axis gets the reach of all three box axes projected onto it.
    Vector3 reach{
        std::fabs(s.axes[0].x) * h.x + std::fabs(s.axes[1].x) * h.y + std::fabs(s.axes[2].x) * h.z,
        std::fabs(s.axes[0].y) * h.x + std::fabs(s.axes[1].y) * h.y + std::fabs(s.axes[2].y) * h.z,
        std::fabs(s.axes[0].z) * h.x + std::fabs(s.axes[1].z) * h.y + std::fabs(s.axes[2].z) * h.z,
    };
    s.min = center - reach;
    s.max = center + reach;
    return s;
}

}  // namespace Engine

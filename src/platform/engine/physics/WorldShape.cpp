#include "platform/engine/physics/WorldShape.h"

#include <cmath>
#include <utility>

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

namespace {

// The first t in [lo, hi] where a·t² + b·t + c <= 0, for a >= 0 (a sum of squares).
bool FirstWithin(double a, double b, double c, double lo, double hi, double& t) {
    if (a * lo * lo + b * lo + c <= 0.0) {
        t = lo;
        return true;
    }
    if (a == 0.0) {
        if (!(b < 0.0)) return false;  // not falling: it never gets below zero after lo
        const double root = -c / b;
        if (!(root <= hi)) return false;
        t = root > lo ? root : lo;
        return true;
    }
    const double disc = b * b - 4.0 * a * c;
    if (!(disc >= 0.0)) return false;
    const double q = std::sqrt(disc);
    const double first = (-b - q) / (2.0 * a), last = (-b + q) / (2.0 * a);
    if (first > hi || last < lo) return false;
    t = first > lo ? first : lo;
    return true;
}

}  // namespace

// The squared distance from the moving centre to the box is convex along the way and, between the
// moments the centre crosses one of the box's face planes, a plain quadratic in the fraction of the
// way: the pieces are walked in order and the first one that gets within the radius gives the
// moment of contact.
bool PathTouchesBox(Vector3 from, Vector3 to, float radius, const ShapeCore& box, float& time) {
    if (SphereTouchesBox(from, radius, box)) {
        time = 0.f;
        return true;
    }
    const Vector3 d0 = from - box.center, d1 = to - box.center;
    const double half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    double start[3], way[3];
    for (int i = 0; i < 3; ++i) {
        start[i] = Vector3::Dot(d0, box.axes[i]);
        way[i] = Vector3::Dot(d1, box.axes[i]) - start[i];
    }
    // A quick no for a way that passes the box by more than the radius: it misses the box grown by
    // the radius along each axis (grown a little more, so that rounding never turns a yes into a no).
    {
        const double grown = static_cast<double>(radius) * (1.0 + 1e-5) + 1e-6;
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 3; ++i) {
            const double reach = half[i] + grown;
            if (way[i] == 0.0) {
                if (std::fabs(start[i]) > reach) lo = 2.0;
                continue;
            }
            double t0 = (-reach - start[i]) / way[i], t1 = (reach - start[i]) / way[i];
            if (t0 > t1) std::swap(t0, t1);
            lo = t0 > lo ? t0 : lo;
            hi = t1 < hi ? t1 : hi;
        }
        if (!(lo <= hi)) {
            if (!SphereTouchesBox(to, radius, box)) return false;
            time = 1.f;
            return true;
        }
    }
    double cuts[8];
    int n = 0;
    cuts[n++] = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (way[i] == 0.0) continue;
        for (double side : {-half[i], half[i]}) {
            const double t = (side - start[i]) / way[i];
            if (t > 0.0 && t < 1.0) cuts[n++] = t;
        }
    }
    cuts[n++] = 1.0;
    for (int k = 2; k + 1 < n; ++k)  // at most six cuts between the ends
        for (int j = k; j > 1 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    const double r2 = static_cast<double>(radius) * static_cast<double>(radius);
    for (int k = 0; k + 1 < n; ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (!(hi > lo)) continue;
        // Which face planes the centre is beyond on this piece, judged in its middle.
        const double mid = 0.5 * (lo + hi);
        double a = 0.0, b = 0.0, c = -r2;
        for (int i = 0; i < 3; ++i) {
            const double at = start[i] + mid * way[i];
            const double sign = at > half[i] ? 1.0 : at < -half[i] ? -1.0 : 0.0;
            if (sign == 0.0) continue;
            const double u = sign * start[i] - half[i], w = sign * way[i];
            a += w * w;
            b += 2.0 * u * w;
            c += u * u;
        }
        double t;
        if (FirstWithin(a, b, c, lo, hi, t)) {
            time = static_cast<float>(t);
            return true;
        }
    }
    // Rounding in the pieces must not lose a contact the test where it stands would find.
    if (SphereTouchesBox(to, radius, box)) {
        time = 1.f;
        return true;
    }
    return false;
}

bool PathsTouch(Vector3 fromA, Vector3 toA, float radiusA, Vector3 fromB, Vector3 toB, float radiusB, float& time) {
    if (SpheresTouch(fromA, radiusA, fromB, radiusB)) {
        time = 0.f;
        return true;
    }
    // B stands still and A moves by the difference of their ways.
    const Vector3 p = fromA - fromB, q = toA - toB;
    const double px = p.x, py = p.y, pz = p.z;
    const double vx = static_cast<double>(q.x) - px, vy = static_cast<double>(q.y) - py,
                 vz = static_cast<double>(q.z) - pz;
    const double reach = static_cast<double>(radiusA) + static_cast<double>(radiusB);
    double t;
    if (FirstWithin(vx * vx + vy * vy + vz * vz, 2.0 * (px * vx + py * vy + pz * vz),
                    px * px + py * py + pz * pz - reach * reach, 0.0, 1.0, t)) {
        time = static_cast<float>(t);
        return true;
    }
    if (SpheresTouch(toA, radiusA, toB, radiusB)) {
        time = 1.f;
        return true;
    }
    return false;
}

}  // namespace Engine

/*
 * Builds, reads back and applies rotations, and steps a damped spring. Euler and EulerAngles are a
 * pair: a change of rotation order in one must be made in the other. Angles are degrees at the
 * interface and radians inside.
 */
#include "platform/engine/Math.h"

namespace Engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion holds half the angle, as rotating a vector applies it twice: 90 degrees about
    // up gives (0, 0.707, 0, 0.707).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(d.x, Vector3::Right());
    Quaternion qy = AngleAxis(d.y, Vector3::Up());
    Quaternion qz = AngleAxis(d.z, Vector3::Forward());
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() above (rotation matrix R = Ry * Rx * Rz).
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push this slightly past 1, where asin returns NaN.
    sinX = Mathf::Clamp(sinX, -1.f, 1.f);
    float ax, ay, az;
    // Within about 0.8 degrees of straight up or down the pitch snaps to 90. Euler(90, 50, 20)
    // reads back as (90, 30, 0), the same rotation.
    if (std::fabs(sinX) > 0.9999f) {
        // Gimbal lock: fold the roll into the yaw.
        ax = std::copysign(90.f, sinX);
        ay = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * Mathf::Rad2Deg;
        az = 0.f;
    } else {
        ax = std::asin(sinX) * Mathf::Rad2Deg;
        ay = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * Mathf::Rad2Deg;
        az = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    // fmod keeps the sign of its argument, so -90 needs the added turn to become 270.
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        return a < 0.f ? a + 360.f : a;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

// Equals q * v * inverse(q) for a unit quaternion, with fewer multiplications. A 90 degree turn
// about up takes (1, 0, 0) to (0, 0, -1).
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 0.3683 against 0.3679.
    float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    // Passing the target, or starting on it without moving beyond, pins the value there and leaves
    // velocity at 0.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.f ? (output - target) / deltaTime : 0.f;
    }
    return output;
}

}  // namespace Engine

#include "run/CameraCorrecter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Inspector.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Tesslin {

using namespace Engine;

namespace {

// The rotation a share `t` of the way from `from` to no rotation, along the shorter arc.
Quaternion TowardsIdentity(Quaternion from, float t) {
    // q and -q are the same rotation; the shorter way to identity has w >= 0.
    if (from.w < 0.f) from = {-from.x, -from.y, -from.z, -from.w};
    const float cosAngle = std::min(1.f, from.w);
    const float angle = std::acos(cosAngle);
    if (angle < 1e-5f) return Quaternion::Identity();
    const float sinAngle = std::sin(angle);
    const float a = std::sin((1.f - t) * angle) / sinAngle;
    const float b = std::sin(t * angle) / sinAngle;
    return {from.x * a, from.y * a, from.z * a, from.w * a + b};
}

}  // namespace

void CameraCorrecter::LateUpdate() {
    const float share = std::min(Time::deltaTime() * sensitivity, 1.f);
    Transform* camera = transform();
    camera->localPosition = Vector3::Lerp(camera->localPosition, Vector3{}, share);
    camera->localRotation = TowardsIdentity(camera->localRotation, share);
}

void CameraCorrecter::Inspect(Inspector& in) { in.Field("sensitivity", sensitivity); }

}  // namespace Tesslin

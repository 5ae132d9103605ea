/*
 * Projects points between world, viewport and screen space, builds picking rays, and keeps each
 * runtime's list of enabled cameras. OnEnable and OnDisable maintain that list, and the tag search
 * for the main camera walks it. Projection goes through one pair of helpers, WorldToViewport and
 * ViewportToWorld; the screen versions only add the step between viewport fractions and the pixels
 * of pixelRect. Nothing is cached: each call reads the transform, the lens fields and the screen
 * size again, so a change to them shows at the next call.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// The live cameras of one runtime, in creation order, so that "the main camera" does not depend on
// the order in which objects happened to be enabled.
class CameraRegistry : public FrameSystem {
public:
    std::vector<Camera*> cameras;

    // A binary search by instance ID finds the slot, so with IDs 3 and 9 present a camera with ID
    // 5 goes between them. A camera already listed is found at its own slot and not added twice.
    void Add(Camera* camera) {
        auto at = std::lower_bound(cameras.begin(), cameras.end(), camera, [](const Camera* a, const Camera* b) {
            return a->GetInstanceID() < b->GetInstanceID();
        });
        if (at == cameras.end() || *at != camera) cameras.insert(at, camera);
    }
    void Remove(Camera* camera) { std::erase(cameras, camera); }
};

// The projection runs in double precision: a round trip screen → world → screen then loses no more
// than the float rounding of its ends.
struct D3 {
    double x, y, z;
};

D3 ToD(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToF(D3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Rotates v by q, or by its inverse, which for a unit quaternion is the same one with x, y and z
// negated. Normalizing first keeps a drifted quaternion from scaling the result, and an all-zero
// one leaves v unchanged. Example: q = (0, 0.707, 0, 0.707), a quarter turn about y, takes (0, 0,
// 1) to (1, 0, 0).
D3 Rotate(const Quaternion& q, D3 v, bool inverse) {
    double qx = inverse ? -q.x : q.x, qy = inverse ? -q.y : q.y, qz = inverse ? -q.z : q.z, qw = q.w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n > 0.0) qx /= n, qy /= n, qz /= n, qw /= n;
    // v + 2w (u × v) + 2 u × (u × v)
    double tx = 2.0 * (qy * v.z - qz * v.y), ty = 2.0 * (qz * v.x - qx * v.z), tz = 2.0 * (qx * v.y - qy * v.x);
    return {v.x + qw * tx + (qy * tz - qz * ty), v.y + qw * ty + (qz * tx - qx * tz),
            v.z + qw * tz + (qx * ty - qy * tx)};
}

// Half the view's width and height at unit depth (perspective) or in world units (orthographic).
struct Extent {
    double halfWidth, halfHeight;
};

// The vertical size is the given one and the width follows from the aspect. A 60 degree field of
// view gives tan(30°) = 0.577 for the half height, and at 16:9 a half width of about 1.026.
Extent ViewExtent(const Camera& camera) {
    double aspect = camera.aspect();
    double halfHeight = camera.orthographic
                            ? static_cast<double>(camera.orthographicSize)
                            : std::tan(static_cast<double>(camera.fieldOfView) * 0.5 * std::numbers::pi / 180.0);
    return {halfHeight * aspect, halfHeight};
}

}  // namespace

// This is the registry's own vector, not a copy: enabling or disabling a camera while walking it
// changes the list under the loop.
const std::vector<Camera*>& Camera::AllCameras(Runtime& runtime) { return runtime.System<CameraRegistry>().cameras; }
const std::vector<Camera*>& Camera::allCameras() { return AllCameras(Runtime::Current()); }

Camera* Camera::Main(Runtime& runtime) {
    for (Camera* camera : AllCameras(runtime))
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}
Camera* Camera::main() { return Main(Runtime::Current()); }

void Camera::OnEnable() { gameObject()->runtime().System<CameraRegistry>().Add(this); }

void Camera::OnDisable() {
    // Unlike OnEnable, this accepts that the runtime may have no registry, and then there is
    // nothing to remove.
    if (auto* registry = gameObject()->runtime().GetSystem<CameraRegistry>()) registry->Remove(this);
}

Rect Camera::pixelRect() const {
    const Runtime& runtime = gameObject()->runtime();
    float w = static_cast<float>(runtime.screenWidth), h = static_cast<float>(runtime.screenHeight);
    // The edges are clamped rather than the width, so x = -0.25 with width 1 on an 800 pixel
    // screen covers pixels 0 to 600.
    float x0 = Mathf::Clamp01(rect.x), x1 = Mathf::Clamp01(rect.x + rect.width);
    float y0 = Mathf::Clamp01(rect.y), y1 = Mathf::Clamp01(rect.y + rect.height);
    // A negative width or height yields an empty rect here, not one with its edges swapped.
    return Rect::MinMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // The fallback avoids a division by zero and keeps the half width usable as a divisor in
    // WorldToViewport.
    return r.width > 0.f && r.height > 0.f ? r.width / r.height : 1.f;
}

namespace {

// Moves the point into camera space, divides by depth in perspective, and maps -half … +half to 0
// … 1. With an orthographic half width of 10, a local x of 5 gives 0.75. The returned z is the
// unscaled depth, negative behind the camera, where a perspective image is also mirrored.
D3 WorldToViewport(const Camera& camera, Vector3 world) {
    D3 from = ToD(camera.transform()->position());
    D3 p = ToD(world);
    D3 local = Rotate(camera.transform()->rotation(), {p.x - from.x, p.y - from.y, p.z - from.z}, /*inverse=*/true);
    Extent e = ViewExtent(camera);
    double scale = 1.0;
    if (!camera.orthographic) {
        // A point in the camera's own plane has no image; keep the sign so it stays on its side.
        double z = std::fabs(local.z) < 1e-12 ? std::copysign(1e-12, local.z) : local.z;
        scale = 1.0 / z;
    }
    return {0.5 + 0.5 * local.x * scale / e.halfWidth, 0.5 + 0.5 * local.y * scale / e.halfHeight, local.z};
}

// Undoes WorldToViewport step by step: 0.75 with a half width of 10 becomes a local x of 5. In
// perspective the offset grows with depth, so at depth 0 every viewport point lands on the
// camera's position.
Vector3 ViewportToWorld(const Camera& camera, double vx, double vy, double depth) {
    Extent e = ViewExtent(camera);
    double scale = camera.orthographic ? 1.0 : depth;
    D3 local{(2.0 * vx - 1.0) * e.halfWidth * scale, (2.0 * vy - 1.0) * e.halfHeight * scale, depth};
    D3 offset = Rotate(camera.transform()->rotation(), local, /*inverse=*/false);
    D3 from = ToD(camera.transform()->position());
    return ToF({from.x + offset.x, from.y + offset.y, from.z + offset.z});
}

// Screen pixels to viewport fractions; the middle of an empty viewport.
std::pair<double, double> ScreenToViewport(const Rect& r, Vector3 screen) {
    return {r.width > 0.f ? (static_cast<double>(screen.x) - r.x) / r.width : 0.5,
            r.height > 0.f ? (static_cast<double>(screen.y) - r.y) / r.height : 0.5};
}

}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ToF(WorldToViewport(*this, world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ViewportToWorld(*this, viewport.x, viewport.y, viewport.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Rect r = pixelRect();
    D3 v = WorldToViewport(*this, world);
    return ToF({r.x + v.x * r.width, r.y + v.y * r.height, v.z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    auto [vx, vy] = ScreenToViewport(pixelRect(), screen);
    return ViewportToWorld(*this, vx, vy, screen.z);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    auto [vx, vy] = ScreenToViewport(pixelRect(), screen);
    Extent e = ViewExtent(*this);
    // The point's offset from the view axis: at unit depth in perspective, in world units when
    // orthographic.
    double sx = (2.0 * vx - 1.0) * e.halfWidth, sy = (2.0 * vy - 1.0) * e.halfHeight;
    const Quaternion rotation = transform()->rotation();
    D3 from = ToD(transform()->position());
    double n = nearClipPlane;
    // Orthographic rays are parallel: the screen point moves the origin and the direction stays
    // the camera's forward.
    if (orthographic) {
        D3 offset = Rotate(rotation, {sx, sy, n}, false);
        return {ToF({from.x + offset.x, from.y + offset.y, from.z + offset.z}),
                ToF(Rotate(rotation, {0, 0, 1}, false))};
    }
    double length = std::sqrt(sx * sx + sy * sy + 1.0);
    D3 direction = Rotate(rotation, {sx / length, sy / length, 1.0 / length}, false);
    // Scaling the undivided offset by n puts the origin on the near plane, not at distance n along
    // the ray. With sx = 1, sy = 0 and n = 0.3 the local origin is (0.3, 0, 0.3) and the direction
    // (0.707, 0, 0.707).
    D3 offset = Rotate(rotation, {sx * n, sy * n, n}, false);
    return {ToF({from.x + offset.x, from.y + offset.y, from.z + offset.z}), ToF(direction)};
}

void Camera::Inspect(Inspector& in) {
    in.Field("orthographic", orthographic);
    in.Field("fieldOfView", fieldOfView);
    in.Field("orthographicSize", orthographicSize);
    in.Field("nearClipPlane", nearClipPlane);
    in.Field("farClipPlane", farClipPlane);
    in.Field("depth", depth);
}

}  // namespace Engine

#pragma once
// Where the world is seen from and how it lands on the screen. A camera looks along its object's
// forward (+z) with the object's up as screen up; screen points are pixels with the origin at the
// bottom left, and their z is the depth along the view direction, so that
// ScreenToWorldPoint(WorldToScreenPoint(p)) gives p back. The scale of the camera's object is ignored.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ray.h"
#include "platform/engine/Rect.h"

namespace Engine {

class Runtime;

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees
    float orthographicSize = 5.f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Rect rect{0.f, 0.f, 1.f, 1.f};  // viewport, as fractions of the screen
    float depth = 0.f;              // a camera with a higher depth draws later, on top of the others

    // The first live camera, in creation order, whose object is tagged "MainCamera"; none without one.
    static Camera* main();
    static Camera* Main(Runtime& runtime);
    // Every live camera of the runtime, in creation order.
    static const std::vector<Camera*>& allCameras();
    static const std::vector<Camera*>& AllCameras(Runtime& runtime);

    // The viewport in screen pixels (the normalized rect clipped to the screen).
    Rect pixelRect() const;
    // Width over height of the viewport; 1 for an empty viewport.
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // From the near plane through the screen point (its z is ignored), with a unit direction.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0.f}); }

    void Inspect(Inspector& in) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

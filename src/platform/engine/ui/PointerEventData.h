#pragma once
// What the event system tells a handler about the finger: where it is, where it went down, what it
// pressed, what is being dragged and what is under it now. One record follows the finger from press
// to release; handlers receive it by reference and may read it at any time during the gesture.

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

class Graphic;

// One raycast target under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Camera> eventCamera;  // the camera of a world-space canvas; empty for an overlay
    Vector3 worldPosition;    // where the pointer meets the element
    Vector2 screenPosition;
    float distance = 0.f;  // depth along the event camera's view; 0 for an overlay
    int sortingOrder = 0;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 delta;          // movement during this frame
    Vector2 pressPosition;  // where the finger went down

    Ref<GameObject> rawPointerPress;  // the topmost raycast target at the press
    Ref<GameObject> pointerPress;     // the object that took the press: the first click handler up from it
    Ref<GameObject> pointerDrag;      // the drag origin: the first drag handler up from the press
    RaycastResult pointerPressRaycast;
    RaycastResult pointerCurrentRaycast;  // what is under the finger now

    bool dragging = false;
    bool eligibleForClick = false;

    GameObject* pointerEnter() const { return pointerCurrentRaycast.gameObject.Get(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
};

}  // namespace Engine

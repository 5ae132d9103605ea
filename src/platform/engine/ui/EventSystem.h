#pragma once
// Turns the finger into UI events. Each frame, before scripts update, it lays the interface out,
// reads the runtime's pointer and raycasts the live raycast targets (graphics with raycastTarget on,
// inside a live canvas, not under a canvas group that lets rays through; world-space canvases
// through their event camera) to find the topmost one under the finger (see Canvas.h for the
// order). Then, for the one pointer the game uses:
//
// - Press: the pressed object is the first object up the hierarchy from the topmost hit that
//   handles clicks (failing that, pointer-down, then pointer-up); pointer-down goes to the first
//   pointer-down handler up from the hit. The drag origin is the first drag handler up from the hit.
// - Move: once the finger is dragThreshold reference pixels from the press, begin-drag and the first
//   drag go to the drag origin in that frame; after that every frame with movement sends a drag.
// - Release: pointer-up to the pressed object; a click to it if the first click handler under the
//   finger is the pressed object and no drag started from another object; then, if a drag is on,
//   the drop to the first drop handler up from the object under the finger, and only then the
//   end-drag to the drag origin. The drop handler still sees the origin in pointerDrag.
//
// Only active and enabled handler components receive events. The threshold counts pixels of
// referenceResolution (scaled to the real screen with matchWidthOrHeight, as a scale-with-screen-size
// canvas is), so a drag feels the same on every screen size.
//
// For the scenario driver, which taps and drags at real screen positions: RaycastAll/Raycast say
// what lies under a point, RectTransform::ScreenCenter/ScreenRect where an element is, ProbeButton/
// ProbeTap whether a tap at an element's centre would reach it (and what is in the way), and
// lastGesture what the last press actually reached. A tap is a frame with pointer.Press(centre) and
// then a frame with pointer.Release(); a drag presses, moves over several frames and releases.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/PointerEventData.h"

namespace Engine {

class Button;
class Canvas;
class Graphic;
class RectTransform;

// What the last press led to. Reset by each press; complete once `released` is set.
struct PointerGesture {
    Ref<GameObject> pressHit;    // the topmost raycast target under the press
    Ref<GameObject> pressed;     // the object that took the press
    Ref<GameObject> dragOrigin;  // set when a drag began
    Ref<GameObject> dropTarget;  // the object whose drop handler received the drop
    Ref<GameObject> clicked;     // the object whose click handler received the click; for a button,
                                 // only if it was interactable (its listeners ran)
    Vector2 pressPosition, releasePosition;
    uint64_t pressFrame = 0, releaseFrame = 0;
    bool dragged = false;
    bool released = false;
};

enum class TapVerdict {
    Reachable,        // a tap at the screen point reaches the target
    Missing,          // no button calls that operation
    Hidden,           // the target or its button is not active and enabled
    NotInteractable,  // the button does not react
    OffScreen,        // the target's centre is not on the screen (or behind its camera)
    NothingHit,       // no raycast target lies under the centre
    Covered,          // something else takes the tap there
};
const char* ToString(TapVerdict verdict);

struct TapProbe {
    TapVerdict verdict = TapVerdict::Missing;
    Ref<GameObject> target;
    Ref<GameObject> topmost;  // what the raycast at the point hit first
    Button* button = nullptr;
    Vector2 screenPoint;  // where to put the finger
    std::string Describe() const;
    bool reachable() const { return verdict == TapVerdict::Reachable; }
};

class EventSystem : public FrameSystem {
public:
    EventSystem();
    // The runtime's event system, made on first use.
    static EventSystem& Of(Runtime& runtime);
    static EventSystem& current();

    float dragThreshold = 10.f;  // reference pixels
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    // The threshold in pixels of the actual screen.
    float pixelDragThreshold() const;

    void BeforeUpdate() override;

    // Every raycast target under the screen point, topmost first; nothing for a point off the screen.
    // The list is reused by the next call.
    const std::vector<RaycastResult>& RaycastAll(Vector2 screenPoint);
    // The topmost raycast target under the point, or none.
    GameObject* Raycast(Vector2 screenPoint);

    // Whether a tap at the centre of the element would reach it: for a button, that the first click
    // handler under its centre is the button and that it is interactable; for any other object, that
    // the topmost hit there is the object or lies inside it (a board cell and its pictures).
    TapProbe ProbeTap(Button& button);
    TapProbe ProbeTap(GameObject& target);
    // Looks at every button (active or not) whose listener is the operation (with the argument, if
    // given): the first one a tap would reach, or else the reason the most likely one cannot be tapped.
    TapProbe ProbeButton(std::string_view operation, std::optional<int> argument = std::nullopt);

    const PointerEventData& pointerEventData() const { return data_; }
    bool pointerPressed() const { return pressActive_; }
    bool dragging() const { return data_.dragging; }
    const PointerGesture& lastGesture() const { return gesture_; }

    // Lays out every live rect transform (done each frame before input).
    void LayOutAll();

    // ---- kept up to date by the graphics and rect transforms themselves ----
    void AddGraphic(Graphic* graphic);
    void RemoveGraphic(Graphic* graphic);
    void AddRect(RectTransform* rect);
    void RemoveRect(RectTransform* rect);
    std::size_t graphicCount() const { return graphics_.LiveCount(); }

private:
    struct Candidate {
        Graphic* graphic;
        Canvas* sortCanvas;  // the canvas whose sorting order applies
        Camera* camera;      // the event camera; none for an overlay
        bool overlay;
        float cameraDepth;
        int sortingOrder;
        float canvasDistance;  // of the sorting canvas from the camera
        float distance;
        Vector3 worldPosition;
    };
    struct CameraView {
        Camera* camera;
        bool contains;
        Ray ray;
        Vector3 position, forward;
    };

    void Gather(Vector2 screenPoint);
    bool HitTest(Graphic* graphic, Vector2 screenPoint, Candidate& out);
    static bool ChainIsCurrent(const Graphic& graphic);
    static void RebuildChain(Graphic& graphic);
    const CameraView* ViewOf(Camera* camera, Vector2 screenPoint);
    static bool Above(const Candidate& a, const Candidate& b);
    static bool DrawsAfter(const Transform* a, const Transform* b);
    RaycastResult ToResult(const Candidate& c, Vector2 screenPoint) const;
    const Candidate* Topmost() const;
    void UpdateCurrentRaycast(Vector2 screenPoint);

    void ProcessPress(const PointerState& pointer);
    void ProcessMove(const PointerState& pointer);
    void ProcessRelease(Vector2 position);
    template <typename Handler>
    bool Execute(GameObject* target, void (Handler::*method)(PointerEventData&));

    static int32_t& SlotOf(Graphic& graphic);
    static int32_t& SlotOf(RectTransform& rect);

    Runtime* runtime_ = nullptr;
    // In the order they were enabled; compacted before each walk (nothing removes them during one).
    CompactingRegistry<Graphic, &EventSystem::SlotOf> graphics_;
    CompactingRegistry<RectTransform, &EventSystem::SlotOf> rects_;
    std::vector<Candidate> candidates_;
    std::vector<CameraView> cameraViews_;
    std::vector<RaycastResult> results_;
    std::vector<Ref<Component>> handlers_;  // receivers of the event being sent; reused
    uint64_t layoutPass_ = 0;

    PointerEventData data_;
    PointerGesture gesture_;
    bool pressActive_ = false;
};

}  // namespace Engine

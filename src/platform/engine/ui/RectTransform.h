#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle by anchors, pivot and size.
//
// It sits beside the object's Transform rather than replacing it. The Transform's local position
// stays the truth for where the object is, so that game code, tweens and SetParent can move UI
// objects as they move anything else; the layout keeps the two in step whenever it runs (every frame
// before input, and on every rectangle query): when the Transform was moved since the last layout,
// anchoredPosition is worked out from it; otherwise the Transform is placed from anchoredPosition.
// So after a parent is resized an element keeps its place relative to its anchors, and a write to
// either side is honoured. If both were written between two layouts the Transform wins.
//
// The anchors are fractions of the parent's rectangle (both at the centre by default); sizeDelta is
// the size beyond the distance between the anchors (the plain size when they coincide); the pivot is
// the fraction of the element's own rectangle that sits at anchoredPosition, and the origin of the
// object's local space. A parent without a RectTransform counts as an empty rectangle at its origin.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rect.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.f, 100.f};
    Vector2 anchoredPosition;

    // The element's rectangle in its own local space (the pivot at the origin), laid out now.
    Rect rect();
    Vector2 size() { return rect().size(); }
    // Sets sizeDelta so that the rectangle gets this size with the current anchors.
    void SetSize(Vector2 size);
    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners();
    // Lays out this element and the chain of rectangles above it.
    void ForceUpdate() { LayOut(0); }

    // The nearest canvas at or above this element, and the outermost one (which decides how the
    // elements are shown: overlay or world space, and through which camera).
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Where the element appears on the screen, in pixels: through an overlay canvas directly, through
    // the event camera of a world-space canvas. The rect is the bounding box of the four corners; the
    // centre is the image of the rectangle's own centre. None outside a canvas, without a camera, or
    // with a corner behind the camera.
    std::optional<Rect> ScreenRect();
    std::optional<Vector2> ScreenCenter();

    void Inspect(Inspector& in) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class EventSystem;
    friend class Canvas;

    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
    };

    // Lays out once per `pass` (0: always): the event system lays many elements out in one pass and
    // each shares the chain above it with its siblings.
    const Rect& LayOut(uint64_t pass);
    // Where the object is in the world, once per pass, composed from the parent's pose: the
    // Transform's own getters walk up again for every part they give.
    const Pose& WorldPose(uint64_t pass);
    void RefreshLinks();
    static RectTransform* Of(const GameObject& object);
    bool WorldToScreen(Vector3 world, Vector2& screen);

    Rect rect_;
    Vector2 applied_;  // the Transform's local x, y as the last layout left them
    bool laidOut_ = false;
    uint64_t pass_ = 0, posePass_ = 0;
    Pose pose_;
    // The parent's rectangle and this object's canvas, as of linkGeneration_ and linkedParent_.
    Ref<RectTransform> parentRect_;
    Ref<Canvas> ownCanvas_;
    const Transform* linkedParent_ = nullptr;
    uint64_t linkGeneration_ = 0;
    int32_t registryIndex_ = -1;
};

}  // namespace Engine

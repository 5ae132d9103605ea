/*
 * Keeps a UI element's anchors and its Transform in agreement, and answers where the element is in
 * its own space, in the world and on the screen. LayOut does the placing: it lays out the parent's
 * rectangle first, then derives this one and reconciles the local position. Corner and screen
 * queries start from rect(), which lays out afresh, so they read a Transform that has just been
 * placed. WorldPose does not lay out; it takes the local position as it finds it.
 */
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/ComponentLookup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InlineRotate.h"
#include "platform/engine/ui/UiStructure.h"

namespace Engine {

RectTransform* RectTransform::Of(const GameObject& object) { return ExactComponent<RectTransform>(object); }

// The structure count starts at 1 and linkGeneration_ at 0, so the first call looks both links up.
// The parent is compared too, because the count follows components coming and going, not a move to
// another parent.
void RectTransform::RefreshLinks() {
    const Transform* parent = transform()->parent();
    if (linkGeneration_ == UiStructure::generation() && linkedParent_ == parent) return;
    linkGeneration_ = UiStructure::generation();
    linkedParent_ = parent;
    parentRect_ = parent ? Of(*parent->gameObject()) : nullptr;
    ownCanvas_ = ExactComponent<Canvas>(*gameObject());
}

const Rect& RectTransform::LayOut(uint64_t pass) {
    // Pass 0 never matches and is handed on to the parents, so a query lays out the whole chain
    // again. It also overwrites the stored pass, so a later call within a running pass lays this
    // element out once more.
    if (pass != 0 && pass_ == pass) return rect_;
    pass_ = pass;
    RefreshLinks();
    if (Canvas* own = ownCanvas_.Get(); own && own->PlacesItsRect()) {
        own->PlaceOverlay(*this);
        return rect_;
    }
    Rect parent;
    Transform* t = transform();
    if (RectTransform* parentRect = parentRect_.Get()) parent = parentRect->LayOut(pass);

    // For a parent starting at x -200 and 400 wide, anchors 0 and 1 and sizeDelta.x -20, low is
    // -200, high 200, the span 400 and the width 380. A pivot of 0.5 puts the reference at 0, and
    // rect_ then starts at x -190.
    Vector2 low{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 high{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 span = high - low;
    Vector2 size = span + sizeDelta;
    Vector2 reference{low.x + span.x * pivot.x, low.y + span.y * pivot.y};

    Vector2 local{t->localPosition.x, t->localPosition.y};
    // Before the first layout a transform that was placed while anchoredPosition is untouched keeps
    // its place (a template positioned by code before it wakes).
    bool transformMoved = laidOut_ ? local != applied_ : anchoredPosition == Vector2{} && local != Vector2{};
    // A later move shows as a difference from applied_: with reference 50 and local 70,
    // anchoredPosition becomes 20. On the first layout a non-zero anchoredPosition wins instead.
    if (transformMoved) {
        anchoredPosition = local - reference;
    } else {
        t->localPosition.x = reference.x + anchoredPosition.x;
        t->localPosition.y = reference.y + anchoredPosition.y;
    }
    // Taken after either branch, so the next layout sees a difference only if something else moved
    // the Transform.
    applied_ = {t->localPosition.x, t->localPosition.y};
    laidOut_ = true;
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return rect_;
}

const RectTransform::Pose& RectTransform::WorldPose(uint64_t pass) {
    if (pass != 0 && posePass_ == pass) return pose_;
    posePass_ = pass;
    RefreshLinks();
    const Transform* t = transform();
    Pose parent;
    if (RectTransform* parentRect = parentRect_.Get())
        parent = parentRect->WorldPose(pass);
    else if (const Transform* p = t->parent())
        parent = {p->position(), p->rotation(), p->lossyScale()};
    // The parent's scale applies before its rotation, and its position is added last.
    pose_.position = parent.position + InlineRotate(parent.rotation, Vector3::Scale(parent.scale, t->localPosition));
    pose_.rotation = parent.rotation * t->localRotation;
    pose_.scale = Vector3::Scale(parent.scale, t->localScale);
    return pose_;
}

Rect RectTransform::rect() { return LayOut(0); }

void RectTransform::SetSize(Vector2 size) {
    Rect parent;
    if (Transform* p = transform()->parent())
        if (RectTransform* parentRect = Of(*p->gameObject())) parent = parentRect->rect();
    // With anchors 0 and 1 in a parent 400 wide, a width of 380 needs a sizeDelta.x of -20. The
    // new size takes effect at the next layout.
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parent.width,
                 size.y - (anchorMax.y - anchorMin.y) * parent.height};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    // Must come before the TransformPoint calls, since the layout may move the Transform.
    Rect r = rect();
    const Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0.f}), t->TransformPoint({r.xMin(), r.yMax(), 0.f}),
            t->TransformPoint({r.xMax(), r.yMax(), 0.f}), t->TransformPoint({r.xMax(), r.yMin(), 0.f})};
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = ExactComponent<Canvas>(*t->gameObject())) return c;
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

bool RectTransform::WorldToScreen(Vector3 world, Vector2& screen) {
    Canvas* root = rootCanvas();
    if (!root) return false;
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) {
        screen = {world.x, world.y};
        return true;
    }
    Camera* camera = root->eventCamera();
    if (!camera) return false;
    Vector3 p = camera->WorldToScreenPoint(world);
    // A depth of zero or less is not in front of the camera; `screen` is then left unwritten.
    if (p.z <= 0.f) return false;
    screen = {p.x, p.y};
    return true;
}

std::optional<Rect> RectTransform::ScreenRect() {
    auto corners = GetWorldCorners();
    Vector2 low, high;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Vector2 s;
        if (!WorldToScreen(corners[i], s)) return std::nullopt;
        // The first corner seeds both bounds; starting from zero would stretch the box to the
        // screen's origin.
        low = i == 0 ? s : Vector2{std::min(low.x, s.x), std::min(low.y, s.y)};
        high = i == 0 ? s : Vector2{std::max(high.x, s.x), std::max(high.y, s.y)};
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

std::optional<Vector2> RectTransform::ScreenCenter() {
    Vector2 c = rect().center();
    Vector2 s;
    if (!WorldToScreen(transform()->TransformPoint({c.x, c.y, 0.f}), s)) return std::nullopt;
    return s;
}

void RectTransform::Awake() { UiStructure::Changed(); }
void RectTransform::OnDestroy() { UiStructure::Changed(); }

void RectTransform::OnEnable() {
    EventSystem::Of(gameObject()->runtime()).AddRect(this);
    LayOut(0);
}

void RectTransform::OnDisable() {
    if (auto* events = gameObject()->runtime().GetSystem<EventSystem>()) events->RemoveRect(this);
}

void RectTransform::Inspect(Inspector& in) {
    in.Field("anchorMin", anchorMin);
    in.Field("anchorMax", anchorMax);
    in.Field("pivot", pivot);
    in.Field("sizeDelta", sizeDelta);
    in.Field("anchoredPosition", anchoredPosition);
    in.Property("width", [this] { return rect().width; });
    in.Property("height", [this] { return rect().height; });
}

}  // namespace Engine

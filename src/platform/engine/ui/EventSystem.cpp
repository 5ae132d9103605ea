/*
 * Turns the runtime's pointer state into down, up, click, drag and drop calls on components, and
 * works out what a tap at a given point would reach. Both jobs rest on Gather, which tests the
 * registered graphics against one point and fills candidates_, and on Above, which ranks those
 * hits. BeforeUpdate lays out the rects and then runs press, move and release in that order, while
 * data_ and gesture_ carry the state from frame to frame. Every Gather starts a new layout pass
 * and replaces the candidates, so a pointer from Topmost is good only until the next raycast.
 */
#include "platform/engine/ui/EventSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ComponentLookup.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/InlineRotate.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiStructure.h"

namespace Engine {

namespace {

// The handler interfaces are not derived from Component, so a dynamic_cast has to cross from one
// base of the object to another; a static_cast would not compile.
template <typename Handler>
bool HasLiveHandler(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The start object itself counts, and a null start gives null. For a label inside a button, the
// label has no click handler, so the walk moves on and returns the button. An inactive object or a
// disabled handler is passed over and does not end the search.
template <typename Handler>
GameObject* FindHandlerUp(GameObject* start) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        if (HasLiveHandler<Handler>(*t->gameObject())) return t->gameObject();
    return nullptr;
}

// Counts the parents above t, so a root has depth 0. t must not be null, because its parent is
// read at once.
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent())
        ++depth;
    return depth;
}

// Both ray-to-plane divisions below use a divisor that nears zero when the element is seen edge
// on. Under this limit the element counts as missed, which keeps the quotient from becoming huge
// or infinite.
constexpr float kEdgeOn = 1e-6f;

}  // namespace

// ---------------------------------------------------------------- set-up

EventSystem::EventSystem() : runtime_(Runtime::HasCurrent() ? &Runtime::Current() : nullptr) {
    graphics_.Reserve(256);
    rects_.Reserve(256);
    // Starting sizes, not limits: the vectors grow when needed and keep their storage when
    // cleared, so later raycasts seldom allocate.
    candidates_.reserve(32);
    results_.reserve(32);
    handlers_.reserve(8);
}

// The constructor takes whichever runtime is current, which may be none or a different one, so the
// pointer is set again on each call.
EventSystem& EventSystem::Of(Runtime& runtime) {
    EventSystem& events = runtime.System<EventSystem>();
    events.runtime_ = &runtime;
    return events;
}

EventSystem& EventSystem::current() { return Of(Runtime::Current()); }

// Without a runtime there is no screen to scale to and the plain threshold is returned. With a
// scale of 2, the default 10 reference pixels become 20 screen pixels.
float EventSystem::pixelDragThreshold() const {
    if (!runtime_) return dragThreshold;
    Vector2 screen{static_cast<float>(runtime_->screenWidth), static_cast<float>(runtime_->screenHeight)};
    return dragThreshold * ScaleForReference(screen, referenceResolution, matchWidthOrHeight);
}

int32_t& EventSystem::SlotOf(Graphic& graphic) { return graphic.registryIndex_; }
int32_t& EventSystem::SlotOf(RectTransform& rect) { return rect.registryIndex_; }

void EventSystem::AddGraphic(Graphic* graphic) { graphics_.Add(graphic); }
void EventSystem::RemoveGraphic(Graphic* graphic) { graphics_.Remove(graphic); }
void EventSystem::AddRect(RectTransform* rect) { rects_.Add(rect); }
void EventSystem::RemoveRect(RectTransform* rect) { rects_.Remove(rect); }

// The pass number rises before the walk, so every rect is laid out under a number that no earlier
// pass has used.
void EventSystem::LayOutAll() {
    ++layoutPass_;
    rects_.Compact();
    rects_.ForEach([this](RectTransform* rect) { rect->LayOut(layoutPass_); });
}

// ---------------------------------------------------------------- raycasting

const EventSystem::CameraView* EventSystem::ViewOf(Camera* camera, Vector2 point) {
    // The views are keyed by camera alone, although each also depends on the point. That holds
    // because Gather empties the list before it tests a new point.
    for (const CameraView& view : cameraViews_)
        if (view.camera == camera) return &view;
    const Transform* t = camera->transform();
    cameraViews_.push_back(
        {camera, camera->pixelRect().Contains(point), camera->ScreenPointToRay(point), t->position(), t->forward()});
    // This points into the vector, and a later push_back may move the elements. HitTest is done
    // with the view before the next graphic can add another.
    return &cameraViews_.back();
}

// A changed generation rejects the chain at once. The walk then compares each parent with the
// stored list, which catches a graphic or an ancestor that now hangs elsewhere.
bool EventSystem::ChainIsCurrent(const Graphic& graphic) {
    const Graphic::Chain& chain = graphic.chain_;
    if (chain.generation != UiStructure::generation()) return false;
    std::size_t i = 0;
    for (const Transform* t = graphic.transform(); t; t = t->parent(), ++i)
        if (i >= chain.ancestors.size() || chain.ancestors[i] != t) return false;
    // The path may match as far as it goes and still be shorter than the stored one, as when the
    // old root was detached, so the lengths must agree too.
    return i == chain.ancestors.size();
}

void EventSystem::RebuildChain(Graphic& graphic) {
    Graphic::Chain& chain = graphic.chain_;
    chain.generation = UiStructure::generation();
    chain.ancestors.clear();
    chain.canvases.clear();
    chain.groups.clear();
    chain.rect = ExactComponent<RectTransform>(*graphic.gameObject());
    // Goes upward from the graphic, so canvases and groups are stored nearest first. HitTest
    // relies on this order to find the root canvas and to stop at a group that ignores its
    // parents.
    for (const Transform* t = graphic.transform(); t; t = t->parent()) {
        chain.ancestors.push_back(t);
        if (Canvas* canvas = ExactComponent<Canvas>(*t->gameObject())) chain.canvases.emplace_back(canvas);
        if (CanvasGroup* group = ExactComponent<CanvasGroup>(*t->gameObject())) chain.groups.emplace_back(group);
    }
}

// Runs the cheap flag and hierarchy checks before the geometry. A false return may leave out
// partly filled, so its contents count only on true.
bool EventSystem::HitTest(Graphic* graphic, Vector2 point, Candidate& out) {
    if (!graphic->raycastTarget) return false;
    if (!ChainIsCurrent(*graphic)) RebuildChain(*graphic);
    const Graphic::Chain& chain = graphic->chain_;
    RectTransform* rect = chain.rect.Get();
    if (!rect) return false;
    // The canvases that show the graphic, and the groups that may let rays through.
    Canvas* root = nullptr;
    Canvas* sortCanvas = nullptr;
    // Walking outward leaves root at the outermost canvas, which decides the render mode and the
    // camera, while sortCanvas stays at the nearest one that overrides sorting. A single disabled
    // canvas along the way rules the graphic out.
    for (const Ref<Canvas>& ref : chain.canvases) {
        Canvas* canvas = ref.Get();
        if (!canvas) continue;
        if (!canvas->isActiveAndEnabled()) return false;
        root = canvas;
        if (!sortCanvas && canvas->overrideSorting) sortCanvas = canvas;
    }
    if (!root) return false;  // outside any canvas nothing is drawn
    if (!sortCanvas) sortCanvas = root;
    // A disabled group has no say, not even through ignoreParentGroups. A group's own
    // blocksRaycasts is tested before the break, so cutting off its parents does not exempt it
    // from its own setting.
    for (const Ref<CanvasGroup>& ref : chain.groups) {
        CanvasGroup* group = ref.Get();
        if (!group || !group->isActiveAndEnabled()) continue;
        if (!group->blocksRaycasts) return false;
        if (group->ignoreParentGroups) break;
    }

    const Rect& area = rect->LayOut(layoutPass_);
    const RectTransform::Pose& pose = rect->WorldPose(layoutPass_);
    const Vector3 position = pose.position;
    const Quaternion rotation = pose.rotation;
    const Vector3 scale = pose.scale;
    Vector3 normal = InlineRotate(rotation, Vector3::Forward());

    out = {};
    out.graphic = graphic;
    out.sortCanvas = sortCanvas;
    out.sortingOrder = sortCanvas->sortingOrder;
    Vector3 hit;
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) {
        // Overlay space is screen pixels: the finger is the line through (x, y) along z.
        if (std::fabs(normal.z) < kEdgeOn) return false;
        // Solves the plane equation normal · (hit - position) = 0 for z. With normal (0.6, 0,
        // 0.8), position (100, 100, 0) and point (180, 100), z is 0 - 0.6 * 80 / 0.8 = -60. An
        // unrotated element simply keeps its own z.
        float z = position.z - (normal.x * (point.x - position.x) + normal.y * (point.y - position.y)) / normal.z;
        hit = {point.x, point.y, z};
        out.overlay = true;
    } else {
        Camera* camera = root->eventCamera();
        if (!camera || !camera->isActiveAndEnabled()) return false;
        const CameraView* view = ViewOf(camera, point);
        if (!view->contains) return false;
        float facing = Vector3::Dot(view->ray.direction, normal);
        if (std::fabs(facing) < kEdgeOn) return false;
        // How far along the ray the element's plane is met. A negative value means the plane lies
        // behind the ray's origin, where the finger cannot reach it.
        float along = Vector3::Dot(position - view->ray.origin, normal) / facing;
        if (along < 0.f) return false;
        hit = view->ray.GetPoint(along);
        // Measured along the camera's forward axis and not along the ray, because the clip planes
        // are. A hit 20 units out on a ray 60 degrees off the axis has a depth of 10.
        float depth = Vector3::Dot(hit - view->position, view->forward);
        if (depth < camera->nearClipPlane || depth > camera->farClipPlane) return false;
        out.camera = camera;
        out.cameraDepth = camera->depth;
        out.distance = depth;
        // Taken from the canvas and not from the hit, so all graphics sorted by one canvas share
        // the value and stay together in the ranking.
        out.canvasDistance = Vector3::Dot(sortCanvas->transform()->position() - view->position, view->forward);
    }
    // Guards the divisions below; an element with a zero scale has no area to hit.
    if (scale.x == 0.f || scale.y == 0.f) return false;
    // Undoes the pose step by step: position, then rotation, then scale. With position (100, 50),
    // no rotation and scale 2, a hit at (140, 70) becomes (40, 20) and then (20, 10), which is
    // compared with the unscaled area.
    Vector3 local = InlineRotate(rotation.Inverse(), hit - position);
    if (!area.Contains({local.x / scale.x, local.y / scale.y})) return false;
    out.worldPosition = hit;
    return true;
}

// Tells whether a comes later than b in hierarchy order and so lies over it. The deeper one climbs
// to the other's level first; meeting the other on the way means that one is an ancestor of the
// other.
bool EventSystem::DrawsAfter(const Transform* a, const Transform* b) {
    if (a == b) return false;
    int da = Depth(a), db = Depth(b);
    for (; da > db; --da) {
        a = a->parent();
        if (a == b) return true;  // a child draws over its parent
    }
    for (; db > da; --db) {
        b = b->parent();
        if (b == a) return false;
    }
    // Here a and b differ and are equally deep, so climbing in step ends at two children of one
    // parent or at two separate roots, whose parents are both null.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    // Two roots have no common parent to order them, so the higher instance id counts as the later
    // one.
    if (!a->parent()) return a->GetInstanceID() > b->GetInstanceID();
    return a->GetSiblingIndex() > b->GetSiblingIndex();
}

// The first key that differs decides. Of two camera canvases with equal camera depth and sorting
// orders 3 and 1, the one with 3 wins even if it is farther away.
bool EventSystem::Above(const Candidate& a, const Candidate& b) {
    // Everything up to the canvas is a key of the canvas alone, and hierarchy order is a total order
    // inside one canvas, so this is a strict weak order fit for sorting.
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.sortCanvas != b.sortCanvas) {
        if (!a.overlay && a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
        // Settles a full tie between two canvases, so that their graphics do not mix in the sorted
        // list.
        return a.sortCanvas->GetInstanceID() > b.sortCanvas->GetInstanceID();
    }
    return DrawsAfter(a.graphic->transform(), b.graphic->transform());
}

void EventSystem::Gather(Vector2 point) {
    // A raycast gets a pass number of its own, since scripts or handlers may have moved elements
    // after the frame's layout.
    ++layoutPass_;
    // Cleared before the screen check, so a point off the screen yields an empty list and not the
    // hits of the previous raycast.
    candidates_.clear();
    cameraViews_.clear();
    // Nothing is drawn off the screen, and no finger gets there.
    if (!runtime_ || point.x < 0.f || point.y < 0.f || point.x >= static_cast<float>(runtime_->screenWidth) ||
        point.y >= static_cast<float>(runtime_->screenHeight))
        return;
    graphics_.Compact();
    Candidate candidate{};
    graphics_.ForEach([&](Graphic* graphic) {
        if (HitTest(graphic, point, candidate)) candidates_.push_back(candidate);
    });
}

// One scan is enough when only the winner matters, so the list is left unsorted. Returns null if
// nothing was hit.
const EventSystem::Candidate* EventSystem::Topmost() const {
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates_)
        if (!best || Above(c, *best)) best = &c;
    return best;
}

// For an overlay hit the camera is null and the distance 0, because HitTest clears the candidate
// and sets those two only for camera canvases.
RaycastResult EventSystem::ToResult(const Candidate& c, Vector2 point) const {
    RaycastResult r;
    r.gameObject = c.graphic->gameObject();
    r.graphic = c.graphic;
    r.eventCamera = c.camera;
    r.worldPosition = c.worldPosition;
    r.screenPosition = point;
    r.distance = c.distance;
    r.sortingOrder = c.sortingOrder;
    return r;
}

const std::vector<RaycastResult>& EventSystem::RaycastAll(Vector2 point) {
    Gather(point);
    std::sort(candidates_.begin(), candidates_.end(), &EventSystem::Above);
    results_.clear();
    for (const Candidate& c : candidates_)
        results_.push_back(ToResult(c, point));
    return results_;
}

GameObject* EventSystem::Raycast(Vector2 point) {
    Gather(point);
    const Candidate* top = Topmost();
    return top ? top->graphic->gameObject() : nullptr;
}

// A miss stores an empty result, so the object last under the finger does not linger in the event
// data.
void EventSystem::UpdateCurrentRaycast(Vector2 point) {
    Gather(point);
    const Candidate* top = Topmost();
    data_.pointerCurrentRaycast = top ? ToResult(*top, point) : RaycastResult{};
}

// ---------------------------------------------------------------- events

template <typename Handler>
bool EventSystem::Execute(GameObject* target, void (Handler::*method)(PointerEventData&)) {
    if (!target || !target->activeInHierarchy()) return false;
    // The receivers are taken first: a handler may add components to its object or switch others off.
    const std::size_t first = handlers_.size();
    // Receivers are added behind those already listed, so an event sent from inside a handler uses
    // the tail of the same vector and leaves the outer event's entries alone.
    for (const auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) handlers_.emplace_back(c.get());
    bool delivered = false;
    // Walks by index because a nested event may grow the vector and invalidate iterators.
    for (std::size_t i = first; i < handlers_.size(); ++i) {
        Component* c = handlers_[i].Get();
        // Checked again just before the call, since an earlier receiver may have destroyed or
        // disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        (dynamic_cast<Handler*>(c)->*method)(data_);
        delivered = true;
    }
    // Drops only this call's receivers, which brings the list back to the length an outer Execute
    // expects.
    handlers_.resize(first);
    return delivered;
}

void EventSystem::BeforeUpdate() {
    if (!runtime_) return;
    graphics_.Compact();  // once a frame, so graphics switched on and off keep the list short
    LayOutAll();
    const PointerState& pointer = runtime_->pointer;
    if (pointer.pressedThisFrame) {
        // A press while another is still on (a release the host never reported) ends the old one.
        if (pressActive_) ProcessRelease(data_.position);
        ProcessPress(pointer);
    }
    if (pressActive_) ProcessMove(pointer);
    // Comes after press and move, so a pointer that goes down and up within one frame still gets
    // its whole sequence in order.
    if (pointer.releasedThisFrame && pressActive_) ProcessRelease(pointer.position);
}

void EventSystem::ProcessPress(const PointerState& pointer) {
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = pointer.position;
    UpdateCurrentRaycast(pointer.position);
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    GameObject* hit = data_.pointerCurrentRaycast.gameObject.Get();
    GameObject* down = FindHandlerUp<IPointerDownHandler>(hit);
    // The click handler is preferred over the pointer-down one because the release compares this
    // object with the click handler then under the finger.
    GameObject* pressed = FindHandlerUp<IPointerClickHandler>(hit);
    if (!pressed) pressed = down;
    if (!pressed) pressed = FindHandlerUp<IPointerUpHandler>(hit);
    data_.rawPointerPress = hit;
    data_.pointerPress = pressed;
    data_.pointerDrag = FindHandlerUp<IDragHandler>(hit);
    data_.eligibleForClick = true;
    pressActive_ = true;

    gesture_ = PointerGesture{};
    gesture_.pressHit = hit;
    gesture_.pressed = pressed;
    gesture_.pressPosition = pointer.position;
    gesture_.pressFrame = runtime_->clock.frameCount;

    // Sent last, once the event data and the gesture are filled in, so a handler that reads them
    // sees this press and not the one before.
    Execute(down, &IPointerDownHandler::OnPointerDown);
}

void EventSystem::ProcessMove(const PointerState& pointer) {
    data_.position = pointer.position;
    data_.delta = pointer.delta;
    bool moving = pointer.delta != Vector2{};
    // A resting finger keeps its last raycast result, even if the interface changes beneath it;
    // the release casts again in any case.
    if (moving) UpdateCurrentRaycast(pointer.position);
    if (data_.dragging) {
        if (moving) Execute(data_.pointerDrag.Get(), &IDragHandler::OnDrag);
        return;
    }
    GameObject* origin = data_.pointerDrag.Get();
    // Measures the straight line from the press, not the path travelled. With a threshold of 20
    // and a press at (100, 100), a finger at (112, 116) is exactly 20 away, and the drag begins.
    if (!origin || Vector2::Distance(data_.position, data_.pressPosition) < pixelDragThreshold()) return;
    if (!HasLiveHandler<IDragHandler>(*origin)) return;  // switched off since the press: nothing to drag
    data_.dragging = true;
    gesture_.dragged = true;
    gesture_.dragOrigin = origin;
    Execute(origin, &IBeginDragHandler::OnBeginDrag);
    // The origin is read from its handle again, because the begin-drag handler may have destroyed
    // it.
    Execute(data_.pointerDrag.Get(), &IDragHandler::OnDrag);
}

void EventSystem::ProcessRelease(Vector2 position) {
    data_.position = position;
    UpdateCurrentRaycast(position);
    // Objects are read from their handles after every delivery: a handler may end the app at once.
    Execute(data_.pointerPress.Get(), &IPointerUpHandler::OnPointerUp);

    GameObject* pressed = data_.pointerPress.Get();
    GameObject* under = data_.pointerCurrentRaycast.gameObject.Get();
    // A drag that started on another object, such as a list around the pressed button, cancels the
    // click. If the pressed object is itself the drag origin, the click can still follow.
    bool dragFromOther = data_.dragging && gesture_.dragOrigin.Get() != pressed;
    if (pressed && data_.eligibleForClick && !dragFromOther && FindHandlerUp<IPointerClickHandler>(under) == pressed) {
        // A button that does not react still takes the click (nothing behind it gets one), but the
        // record says whether the tap did anything, which is what the driver checks.
        Button* button = pressed->GetComponent<Button>();
        // Asked before the click is sent, because the button's own listeners may switch it off.
        bool reacts = !button || button->IsInteractable();
        if (Execute(pressed, &IPointerClickHandler::OnPointerClick) && reacts) gesture_.clicked = data_.pointerPress;
    }

    if (data_.dragging) {
        if (GameObject* target = FindHandlerUp<IDropHandler>(data_.pointerCurrentRaycast.gameObject.Get())) {
            gesture_.dropTarget = target;
            Execute(target, &IDropHandler::OnDrop);
        }
        Execute(data_.pointerDrag.Get(), &IEndDragHandler::OnEndDrag);
    }

    // The state is cleared only after the last delivery, so the drop and end-drag handlers still
    // find dragging set and the drag origin in place.
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    pressActive_ = false;
    gesture_.released = true;
    gesture_.releasePosition = position;
    gesture_.releaseFrame = runtime_->clock.frameCount;
}

// ---------------------------------------------------------------- probing taps

const char* ToString(TapVerdict verdict) {
    switch (verdict) {
        case TapVerdict::Reachable:
            return "reachable";
        case TapVerdict::Missing:
            return "no such button";
        case TapVerdict::Hidden:
            return "hidden";
        case TapVerdict::NotInteractable:
            return "not interactable";
        case TapVerdict::OffScreen:
            return "off the screen";
        case TapVerdict::NothingHit:
            return "nothing under it takes the pointer";
        case TapVerdict::Covered:
            return "covered";
    }
    // Reached only by a value outside the enumeration, since each named verdict returns above.
    return "?";
}

// Builds texts such as "'Play' covered by 'Popup' at (540.0, 960.0)". The point is added only for
// verdicts that come from a raycast at it, apart from a button that does not react.
std::string TapProbe::Describe() const {
    if (verdict == TapVerdict::Missing && !target) return "no button calls that operation";
    std::string out = target ? "'" + target->name + "' " : std::string("the button ");
    out += ToString(verdict);
    if (verdict == TapVerdict::Covered && topmost) out += " by '" + topmost->name + "'";
    if (verdict == TapVerdict::Reachable || verdict == TapVerdict::Covered || verdict == TapVerdict::NothingHit) {
        out += fmt::format(" at ({:.1f}, {:.1f})", screenPoint.x, screenPoint.y);
    }
    return out;
}

TapProbe EventSystem::ProbeTap(GameObject& target) {
    TapProbe probe;
    probe.target = &target;
    if (!target.activeInHierarchy()) {
        probe.verdict = TapVerdict::Hidden;
        return probe;
    }
    RectTransform* rect = ExactComponent<RectTransform>(target);
    std::optional<Vector2> centre = rect ? rect->ScreenCenter() : std::nullopt;
    // No rect, no centre and no runtime all count as off the screen. The far edges are excluded,
    // as in Gather: on a screen 1080 wide, x = 1079.9 is inside and x = 1080 is not.
    const bool onScreen = centre && runtime_ && centre->x >= 0.f && centre->y >= 0.f &&
                          centre->x < static_cast<float>(runtime_->screenWidth) &&
                          centre->y < static_cast<float>(runtime_->screenHeight);
    if (!onScreen) {
        probe.verdict = TapVerdict::OffScreen;
        return probe;
    }
    probe.screenPoint = *centre;
    GameObject* top = Raycast(*centre);
    probe.topmost = top;
    if (!top)
        probe.verdict = TapVerdict::NothingHit;
    else if (!top->transform()->IsChildOf(target.transform()))
        probe.verdict = TapVerdict::Covered;
    else
        probe.verdict = TapVerdict::Reachable;
    return probe;
}

// Starts from the probe of the button's object and refines its verdict. A disabled button is
// reported as hidden first, even if its object is active.
TapProbe EventSystem::ProbeTap(Button& button) {
    if (!button.isActiveAndEnabled()) {
        TapProbe probe;
        probe.target = button.gameObject();
        probe.button = &button;
        probe.verdict = TapVerdict::Hidden;
        return probe;
    }
    TapProbe probe = ProbeTap(*button.gameObject());
    probe.button = &button;
    if (probe.verdict == TapVerdict::Reachable || probe.verdict == TapVerdict::Covered) {
        // A button inside the hit's chain may still lose the tap to a nearer one (a button in a button).
        GameObject* taker = FindHandlerUp<IPointerClickHandler>(probe.topmost.Get());
        probe.verdict = taker == button.gameObject() ? TapVerdict::Reachable : TapVerdict::Covered;
    }
    // Tested last, so this verdict means that the tap would arrive but do nothing. A covered
    // button that also does not react is reported as covered.
    if (probe.verdict == TapVerdict::Reachable && !button.IsInteractable()) probe.verdict = TapVerdict::NotInteractable;
    return probe;
}

// Without a runtime or a matching button, the default verdict, Missing, is returned.
TapProbe EventSystem::ProbeButton(std::string_view operation, std::optional<int> argument) {
    TapProbe best;
    if (!runtime_) return best;
    for (Button* button : runtime_->FindObjectsOfType<Button>(/*includeInactive=*/true)) {
        if (!button->onClick.Calls(operation, argument)) continue;
        TapProbe probe = ProbeTap(*button);
        if (probe.reachable()) return probe;
        // An active button that cannot be tapped explains more than a hidden one.
        if (best.verdict == TapVerdict::Missing ||
            (best.verdict == TapVerdict::Hidden && probe.verdict != TapVerdict::Hidden))
            best = probe;
    }
    // Holds the first match that was not hidden, or else the first hidden one. Verdicts of hidden,
    // covered and off the screen, in that order, give covered.
    return best;
}

}  // namespace Engine

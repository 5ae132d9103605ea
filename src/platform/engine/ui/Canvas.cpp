/*
 * Works out a canvas's scale and event camera, and fits an overlay canvas to the screen. Nested
 * canvases take both answers from the outermost canvas above them, found by walking the parents on
 * each call. PlaceOverlay uses that scale to write the rect transform's layout fields and the
 * object's transform together, so the two agree.
 */
#include "platform/engine/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/ComponentLookup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiStructure.h"

namespace Engine {

float ScaleForReference(Vector2 screen, Vector2 reference, float matchWidthOrHeight) {
    // A zero or negative size has no usable ratio or logarithm, so the scale falls back to 1.
    if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    // Blending logarithms treats doubling and halving as equal and opposite: 2160x960 against
    // 1080x1920 gives 1 and -1, which at match 0.5 blend to 0, a scale of 1. Averaging the ratios
    // 2 and 0.5 would give 1.25.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

void Canvas::Awake() {
    UiStructure::Changed();
    if (!RectTransform::Of(*gameObject())) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnDestroy() { UiStructure::Changed(); }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (ExactComponent<Canvas>(*t->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Starts from this canvas, so one with no canvas above is its own root, and doesn't stop at
    // the first match, so the outermost wins.
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = ExactComponent<Canvas>(*t->gameObject())) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // Recurses one level at most, since the root's own root is itself.
    if (root != this) return root->scaleFactor();
    if (renderMode == RenderMode::WorldSpace) return 1.f;
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
    const Runtime& runtime = gameObject()->runtime();
    Vector2 screen{static_cast<float>(runtime.screenWidth), static_cast<float>(runtime.screenHeight)};
    return ScaleForReference(screen, referenceResolution, matchWidthOrHeight);
}

Camera* Canvas::eventCamera() const {
    // A nested canvas's own renderMode and worldCamera play no part here.
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::WorldSpace) return nullptr;
    if (Camera* camera = root->worldCamera.Get()) return camera;
    return Camera::Main(gameObject()->runtime());
}

// On a 720x1600 screen with the default reference and match 0, the scale is 2/3, the size
// 1080x2400 and the position (360, 800).
void Canvas::PlaceOverlay(RectTransform& rect) {
    const Runtime& runtime = gameObject()->runtime();
    float width = static_cast<float>(runtime.screenWidth), height = static_cast<float>(runtime.screenHeight);
    float scale = scaleFactor();
    Vector2 size{width / scale, height / scale};
    rect.anchorMin = rect.anchorMax = Vector2{};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.anchoredPosition = {width * 0.5f, height * 0.5f};
    Transform* t = transform();
    t->SetPosition({width * 0.5f, height * 0.5f, 0.f});
    t->SetRotation(Quaternion::Identity());
    // Dividing by the parent's scale cancels it, leaving the canvas at its own factor; an axis the
    // parent scales to 0 gets 0 instead of a division by zero.
    Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::One();
    auto divide = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    t->localScale = {divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)};
    rect.rect_ = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    // Read back after SetPosition, because under a parent the local position can differ from the
    // middle of the screen.
    rect.applied_ = {t->localPosition.x, t->localPosition.y};
    rect.laidOut_ = true;
}

void Canvas::Inspect(Inspector& in) {
    in.Field("renderMode", renderMode);
    in.Field("worldCamera", worldCamera);
    in.Field("sortingOrder", sortingOrder);
    in.Field("overrideSorting", overrideSorting);
    in.Field("scaleMode", scaleMode);
    in.Field("referenceResolution", referenceResolution);
    in.Field("matchWidthOrHeight", matchWidthOrHeight);
    in.Property("scaleFactor", [this] { return scaleFactor(); });
}

}  // namespace Engine

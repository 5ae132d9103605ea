#pragma once
// The root of a piece of interface: how its elements are shown and sorted against other canvases.
//
// A screen-space overlay canvas covers the screen and is drawn over everything else. Its space is
// screen pixels: the canvas object is placed at the middle of the screen, scaled by scaleFactor, and
// its rectangle is the screen divided by that factor, so that children are laid out in pixels of
// the reference resolution. With ScaleWithScreenSize the factor follows the screen against
// referenceResolution; the default matches the width (matchWidthOrHeight = 0): the game is
// portrait, its layouts are made for the width, and a taller or shorter phone adds or removes room
// at the top and bottom. 1 matches the height, values in between blend the two geometrically.
//
// A world-space canvas is a rectangle in the scene (its RectTransform and Transform place it)
// seen through worldCamera, which is also the camera through which its elements are hit by the
// pointer; without one the main camera serves.
//
// Sorting, topmost first: overlay canvases above world-space ones; among world-space canvases the
// camera with the higher depth; then the higher sortingOrder; then the nearer canvas (world space);
// then the later-created canvas. Inside one canvas, later siblings and children draw over earlier
// ones and over their parents. A nested canvas sorts with its root unless overrideSorting is set.

#include <span>

#include "platform/engine/Component.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
inline std::span<const EnumName> EnumNames(RenderMode) {
    static const EnumName names[] = {{0, "ScreenSpaceOverlay"}, {1, "WorldSpace"}};
    return names;
}

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline std::span<const EnumName> EnumNames(ScaleMode) {
    static const EnumName names[] = {{0, "ConstantPixelSize"}, {1, "ScaleWithScreenSize"}};
    return names;
}

// How much bigger the screen is than a reference resolution: the width ratio at match 0, the height
// ratio at 1, a geometric blend in between.
float ScaleForReference(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    int sortingOrder = 0;
    bool overrideSorting = false;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    float constantScaleFactor = 1.f;  // the factor of ConstantPixelSize

    // Overlay: screen pixels per canvas unit. World space: 1. A nested canvas takes its root's.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera through which a world-space canvas is seen and hit; none for an overlay.
    Camera* eventCamera() const;

    void Inspect(Inspector& in) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RectTransform;
    bool PlacesItsRect() const { return renderMode == RenderMode::ScreenSpaceOverlay && isRootCanvas(); }
    void PlaceOverlay(RectTransform& rect);
};

}  // namespace Engine

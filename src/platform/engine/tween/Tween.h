#pragma once
// The tween library as game code uses it:
//
//     Tweens::MoveZ(carrier, carrier->position().z - 20.f, 3.f)
//         .SetDelay(0.25f)
//         .OnComplete([this] { ContinueMovement(); });
//     Tweens::Float(fill, goal, 0.25f, [this](float v) { UpdateFillAmount(v); }).SetTarget(gameObject());
//     Tweens::ShakeRotation(camera, 0.5f, {0.f, intensity, 0.f});
//
// A tween runs in the Animate step of the frame on game time (unless unscaled), waits out its delay,
// reads its start value when the delay ends, then per step applies its value, calls OnUpdate and on
// the last step OnComplete. It dies with its target object, without OnComplete.

#include <cstdint>
#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/tween/Ease.h"

namespace Engine {

class Component;
class GameObject;
class Transform;
class TweenSystem;

// A handle to a tween. Reads as inactive once the tween has completed or been killed; setting options
// on an inactive handle does nothing. Options are meant to be set right after creation, before the
// tween's first step. A handle is good for as long as the runtime that made it.
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);  // shakes keep their own swing and ignore it
    // Unscaled time keeps running while the game's time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    // Ties the tween's life to an object: a float tween on a component's value dies with that component's
    // object. Moves and shakes are already tied to the object they move.
    Tween& SetTarget(GameObject* target);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    bool IsActive() const;
    // With `complete`, the tween jumps to its end value and calls OnUpdate and OnComplete first.
    void Kill(bool complete = false);

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint32_t slot, uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// Factories on the current runtime's tween system.
struct Tweens {
    static Tween Move(Transform* target, Vector3 to, float duration);
    static Tween MoveX(Transform* target, float x, float duration);
    static Tween MoveY(Transform* target, float y, float duration);
    static Tween MoveZ(Transform* target, float z, float duration);
    static Tween LocalMove(Transform* target, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* target, float x, float duration);
    static Tween LocalMoveY(Transform* target, float y, float duration);
    static Tween LocalMoveZ(Transform* target, float z, float duration);

    // From `from` to `to`, handing each intermediate value to `onValue`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // From whatever `getter` gives when the delay ends to `to`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

    // Shakes the local rotation about the axes with a strength in degrees per axis, and ends back at the
    // start angles. `vibrato` is the number of swings per second (at least two swings in all).
    static Tween ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                               bool fadeOut = true);
    static Tween ShakeRotation(Transform* target, float duration, float strength, int vibrato = 10,
                               bool fadeOut = true);

    // Kills every tween of that object; returns how many there were.
    static int Kill(const GameObject* target, bool complete = false);
    static int Kill(const Component* target, bool complete = false);
};

}  // namespace Engine

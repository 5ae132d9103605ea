#pragma once
// Runs every tween of the runtime in the Animate step. Tweens live in the slots of a SlotPool (a Tween
// handle is a slot and its generation): once the pool has grown to the game's working set, starting,
// running and ending tweens allocates nothing beyond what the callbacks themselves capture.
//
// Time rule: a tween counts the game time of every Animate step it sees, including the frame it was
// made in when it was made before that frame's Animate (in Update, a routine, a delayed call). So a
// 0.25 s delay started in Update ends one frame before a 0.25 s routine wait or delayed call started in
// the same Update, which count from the next frame (see RoutineScheduler.h).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SlotPool.h"
#include "platform/engine/tween/Ease.h"
#include "platform/engine/tween/Tween.h"

namespace Engine {

class TweenSystem : public FrameSystem {
public:
    enum Axis : uint8_t { kX = 1, kY = 2, kZ = 4, kXYZ = 7 };
    enum class Space { World, Local };

    TweenSystem();  // on the current runtime, for Runtime::System<TweenSystem>()
    explicit TweenSystem(Runtime& runtime);
    ~TweenSystem() override;

    // Moves the chosen axes of the position to those of `to`; the other axes are left as they are.
    Tween Move(Transform* target, Vector3 to, float duration, Space space, uint8_t axes = kXYZ);
    Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    Tween ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato, bool fadeOut);

    int Kill(const GameObject* target, bool complete = false);
    void KillAll();
    // Tweens waiting out their delay or running.
    int ActiveCount() const;

    void Animate() override;

private:
    friend class Tween;
    enum class Kind : uint8_t { Move, Float, Shake };
    enum class State : uint8_t { Free, Waiting, Running, Ended };

    // What the per-frame walk reads, kept apart from the callbacks: with them a slot spans four cache
    // lines of which a move touches one or two, and the walk measurably pays for the rest.
    struct Slot {
        State state = State::Free;
        Kind kind = Kind::Move;
        Ease ease = Ease::OutExpo;
        Space space = Space::World;
        uint8_t axes = kXYZ;
        bool unscaled = false;
        bool tied = false;  // has a target whose destruction kills the tween
        bool fadeOut = true;
        float delay = 0.f;
        float duration = 0.f;
        double elapsed = 0.0;
        Ref<GameObject> target;
        Transform* transform = nullptr;
        Vector3 from, to;  // moves; floats use x; shakes keep the start angles in `from`, the strength in `to`
        bool hasUpdate = false, hasComplete = false;  // so the walk looks at the callbacks only when set
        int segments = 0, segment = -1;
        Quaternion startRotation;
        Vector3 swingFrom, swingTo;  // the current shake segment's offsets
    };
    struct Callbacks {
        std::function<float()> getter;
        std::function<void(float)> onValue;
        std::function<void()> onUpdate, onComplete;
    };

    Slot* Find(uint32_t slot, uint32_t generation);
    std::pair<Slot*, Tween> Allocate(Kind kind, float duration);
    void Begin(uint32_t index, Slot& s);
    void Apply(uint32_t index, Slot& s, float t);
    void Finish(uint32_t index, bool complete);
    void Release(uint32_t index);
    float SegmentEnd(const Slot& s, int segment) const;
    Vector3 SwingOffset(const Slot& s, int segment);

    Runtime& runtime_;
    // A tween has the same slot number in both pools: they are only ever acquired and released
    // together, so their free lists match. The hot slots are flat (the walk indexes them plainly) and
    // move when a callback starts a tween, so no reference to one is held across a callback; the
    // callbacks stay in place, as one may be running while it starts another tween.
    SlotPool<Slot, SlotStorage::Flat> slots_;
    SlotPool<Callbacks> callbacks_;
    std::vector<uint32_t> active_;
};

}  // namespace Engine

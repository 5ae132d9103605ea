#include "platform/engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
// Frame times add up in single precision steps; without a little slack a 0.25 s delay made of 15 frames
// of 1/60 s could wait one frame more than it says.
constexpr double kSlack = 1e-6;

float& AxisOf(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
}  // namespace

TweenSystem::TweenSystem() : TweenSystem(Runtime::Current()) {}

TweenSystem::TweenSystem(Runtime& runtime) : runtime_(runtime) {
    slots_.ReserveFree(256);
    callbacks_.ReserveFree(256);
    active_.reserve(256);
}

TweenSystem::~TweenSystem() = default;

// ---------------------------------------------------------------- creation

std::pair<TweenSystem::Slot*, Tween> TweenSystem::Allocate(Kind kind, float duration) {
    const SlotHandle handle = slots_.Acquire();
    [[maybe_unused]] const SlotHandle paired = callbacks_.Acquire();
    assert(paired.slot == handle.slot);
    Slot& s = slots_[handle.slot];
    s.state = State::Waiting;
    s.kind = kind;
    s.duration = std::max(0.f, duration);
    active_.push_back(handle.slot);
    return {&s, Tween(this, handle.slot, handle.generation)};
}

Tween TweenSystem::Move(Transform* target, Vector3 to, float duration, Space space, uint8_t axes) {
    if (!target) {
        Debug::LogWarning("A move tween was asked for without a target; nothing moves.");
        return {};
    }
    auto [s, handle] = Allocate(Kind::Move, duration);
    s->transform = target;
    s->target = target->gameObject();
    s->tied = true;
    s->space = space;
    s->axes = axes & kXYZ;
    s->to = to;
    return handle;
}

Tween TweenSystem::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    auto [s, handle] = Allocate(Kind::Float, duration);
    s->from.x = from;
    s->to.x = to;
    callbacks_[handle.slot_].onValue = std::move(onValue);
    return handle;
}

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    auto [s, handle] = Allocate(Kind::Float, duration);
    Callbacks& c = callbacks_[handle.slot_];
    c.getter = std::move(getter);
    s->to.x = to;
    c.onValue = std::move(setter);
    return handle;
}

Tween TweenSystem::ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato, bool fadeOut) {
    if (!target) {
        Debug::LogWarning("A shake was asked for without a target; nothing shakes.");
        return {};
    }
    auto [s, handle] = Allocate(Kind::Shake, duration);
    s->transform = target;
    s->target = target->gameObject();
    s->tied = true;
    s->to = {std::fabs(strength.x), std::fabs(strength.y), std::fabs(strength.z)};
    s->fadeOut = fadeOut;
    s->segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * s->duration));
    // Shakes swing between their own waypoints; an overall curve would only bunch the swings up.
    s->ease = Ease::Linear;
    return handle;
}

// ---------------------------------------------------------------- the step

void TweenSystem::Begin(uint32_t index, Slot& s) {
    switch (s.kind) {
        case Kind::Move:
            s.from = s.space == Space::World ? s.transform->position() : s.transform->localPosition;
            break;
        case Kind::Float:
            if (auto& getter = callbacks_[index].getter) {
                const float from = getter();
                slots_[index].from.x = from;  // the getter may have started tweens and moved the slots
            }
            break;
        case Kind::Shake:
            s.startRotation = s.transform->localRotation;
            s.from = s.startRotation.EulerAngles();
            s.segment = -1;
            break;
    }
}

float TweenSystem::SegmentEnd(const Slot& s, int segment) const {
    const double n = s.segments;
    if (segment >= s.segments - 1) return s.duration;
    if (!s.fadeOut) return static_cast<float>(s.duration * (segment + 1) / n);
    // Segment i lasts in proportion to i + 1: the swings slow down as they die away.
    const double total = n * (n + 1.0) * 0.5;
    const double upTo = (segment + 1.0) * (segment + 2.0) * 0.5;
    return static_cast<float>(s.duration * upTo / total);
}

Vector3 TweenSystem::SwingOffset(const Slot& s, int segment) {
    if (segment >= s.segments - 1) return {};  // the last swing goes home
    const float fraction = s.fadeOut ? static_cast<float>(s.segments - segment) / static_cast<float>(s.segments) : 1.f;
    Vector3 offset;
    Vector3 strength = s.to;
    for (int axis = 0; axis < 3; ++axis) {
        const float limit = AxisOf(strength, axis);
        const float sign = runtime_.random.Range(0, 2) == 0 ? -1.f : 1.f;
        AxisOf(offset, axis) = Mathf::Clamp(sign * limit * fraction, -limit, limit);
    }
    return offset;
}

void TweenSystem::Apply(uint32_t index, Slot& s, float t) {
    const bool end = t >= s.duration;
    const float e = Easing::Evaluate(s.ease, t, s.duration);
    switch (s.kind) {
        case Kind::Move: {
            Transform& tr = *s.transform;
            Vector3 p = s.space == Space::World ? tr.position() : tr.localPosition;
            for (int axis = 0; axis < 3; ++axis) {
                if (!(s.axes & (1u << axis))) continue;
                const float a = AxisOf(s.from, axis), b = AxisOf(s.to, axis);
                AxisOf(p, axis) = end ? b : a + (b - a) * e;
            }
            if (s.space == Space::World)
                tr.SetPosition(p);
            else
                tr.localPosition = p;
            break;
        }
        case Kind::Float:
            if (auto& onValue = callbacks_[index].onValue) onValue(end ? s.to.x : s.from.x + (s.to.x - s.from.x) * e);
            break;
        case Kind::Shake: {
            if (end) {
                s.transform->localRotation = s.startRotation;
                break;
            }
            while (s.segment < 0 || t >= SegmentEnd(s, s.segment)) {
                if (s.segment >= s.segments - 1) break;
                ++s.segment;
                s.swingFrom = s.segment == 0 ? Vector3{} : s.swingTo;
                s.swingTo = SwingOffset(s, s.segment);
            }
            const float start = s.segment == 0 ? 0.f : SegmentEnd(s, s.segment - 1);
            const float k = Easing::Evaluate(Ease::OutQuad, t - start, SegmentEnd(s, s.segment) - start);
            s.transform->localRotation = Quaternion::Euler(s.from + s.swingFrom + (s.swingTo - s.swingFrom) * k);
            break;
        }
    }
}

void TweenSystem::Animate() {
    const Clock& clock = runtime_.clock;
    // Tweens started by the callbacks below take their first step in the next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        // Hot slots are flat and move when a callback starts a tween: `s` is fetched again after each.
        Slot* p = &slots_[index];
        Slot& s = *p;
        if (s.state != State::Waiting && s.state != State::Running) continue;
        if (s.tied && !s.target) {
            s.state = State::Ended;  // the target is gone: killed, no completion
            continue;
        }
        s.elapsed += s.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        if (s.state == State::Waiting) {
            if (s.elapsed + kSlack < s.delay) continue;
            s.elapsed = std::max(0.0, s.elapsed - std::max(0.f, s.delay));
            s.state = State::Running;
            Begin(index, s);
            p = &slots_[index];
            if (p->state != State::Running) continue;  // a getter killed it
        }
        const bool last = p->elapsed + kSlack >= p->duration;
        Apply(index, *p, last ? p->duration : static_cast<float>(p->elapsed));
        p = &slots_[index];
        if (p->state != State::Running) continue;
        if (p->hasUpdate) {
            callbacks_[index].onUpdate();
            p = &slots_[index];
        }
        if (p->state != State::Running || !last) continue;
        p->state = State::Ended;
        if (p->hasComplete) callbacks_[index].onComplete();
    }

    std::size_t out = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        if (slots_[index].state == State::Ended)
            Release(index);
        else
            active_[out++] = index;
    }
    active_.resize(out);
}

// ---------------------------------------------------------------- ending

void TweenSystem::Finish(uint32_t index, bool complete) {
    Slot& s = slots_[index];
    if (s.state != State::Waiting && s.state != State::Running) return;
    const bool wasWaiting = s.state == State::Waiting;
    // Ended first: a callback that kills the same tween again finds nothing to do.
    s.state = State::Ended;
    if (!complete || (s.tied && !s.target)) return;
    if (wasWaiting) Begin(index, s);
    Apply(index, slots_[index], slots_[index].duration);  // fetched again: callbacks may move the slots
    if (slots_[index].hasUpdate) callbacks_[index].onUpdate();
    if (slots_[index].hasComplete) callbacks_[index].onComplete();
}

void TweenSystem::Release(uint32_t index) {
    // The callbacks go first, letting go of their captures now rather than when the slot is reused: a
    // capture's destructor that looks the tween up still finds it ended, and one that starts a tween
    // gets the same fresh slot from both pools, neither of which has this slot free yet.
    callbacks_.Release(index);
    slots_.Release(index);
}

int TweenSystem::Kill(const GameObject* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        Slot& s = slots_[index];
        if ((s.state == State::Waiting || s.state == State::Running) && s.tied && s.target.Get() == target) {
            Finish(index, complete);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::KillAll() {
    for (uint32_t index : active_) {
        Slot& s = slots_[index];
        if (s.state == State::Waiting || s.state == State::Running) s.state = State::Ended;
    }
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (uint32_t index : active_) {
        const State state = slots_[index].state;
        if (state == State::Waiting || state == State::Running) ++n;
    }
    return n;
}

TweenSystem::Slot* TweenSystem::Find(uint32_t slot, uint32_t generation) {
    Slot* s = slots_.Find({slot, generation});
    if (!s || (s->state != State::Waiting && s->state != State::Running)) return nullptr;
    return s;
}

}  // namespace Engine

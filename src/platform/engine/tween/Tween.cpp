/*
 * Forwards tween handles and the static factories to the TweenSystem, which holds the state of the
 * tweens. A handle is only a system pointer, a slot and a generation, and each call on it looks
 * the state up again. With no system, or when Find returns null, a setter changes nothing and
 * still returns the handle, so a chain of calls runs through either way.
 */
#include "platform/engine/tween/Tween.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/tween/TweenSystem.h"

namespace Engine {

// ---------------------------------------------------------------- handle

Tween& Tween::SetDelay(float seconds) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr) s->delay = seconds;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr)
        if (s->kind != TweenSystem::Kind::Shake) s->ease = ease;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(GameObject* target) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr) {
        // A move keeps the object it moves: another target would leave it moving a dead transform.
        if (s->kind == TweenSystem::Kind::Float) {
            s->target = target;
            // Null clears the target and the tie together, so a Float tween can be released from
            // its object again.
            s->tied = target != nullptr;
        }
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr) {
        // The flag has to be read before the move below, which leaves the callback in an
        // unspecified state. An empty callback clears the flag, and a second call replaces the
        // first callback.
        s->hasUpdate = static_cast<bool>(callback);
        system_->callbacks_[slot_].onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* s = system_ ? system_->Find(slot_, generation_) : nullptr) {
        s->hasComplete = static_cast<bool>(callback);
        system_->callbacks_[slot_].onComplete = std::move(callback);
    }
    return *this;
}

bool Tween::IsActive() const { return system_ && system_->Find(slot_, generation_); }

void Tween::Kill(bool complete) {
    // Finish is given only the slot, so the generation must be checked first: an outdated handle
    // could otherwise end another tween in that slot.
    if (system_ && system_->Find(slot_, generation_)) system_->Finish(slot_, complete);
}

// ---------------------------------------------------------------- factories

namespace {
// Looked up on each factory call, so a tween goes to the runtime that is current at that moment.
TweenSystem& System() { return Runtime::Current().System<TweenSystem>(); }
using Space = TweenSystem::Space;
}  // namespace

Tween Tweens::Move(Transform* t, Vector3 to, float d) { return System().Move(t, to, d, Space::World); }
// The single coordinate sits in its own place beside the matching axis constant: x = 5 is passed
// as {5, 0, 0} with kX.
Tween Tweens::MoveX(Transform* t, float x, float d) {
    return System().Move(t, {x, 0, 0}, d, Space::World, TweenSystem::kX);
}
Tween Tweens::MoveY(Transform* t, float y, float d) {
    return System().Move(t, {0, y, 0}, d, Space::World, TweenSystem::kY);
}
Tween Tweens::MoveZ(Transform* t, float z, float d) {
    return System().Move(t, {0, 0, z}, d, Space::World, TweenSystem::kZ);
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) { return System().Move(t, to, d, Space::Local); }
Tween Tweens::LocalMoveX(Transform* t, float x, float d) {
    return System().Move(t, {x, 0, 0}, d, Space::Local, TweenSystem::kX);
}
Tween Tweens::LocalMoveY(Transform* t, float y, float d) {
    return System().Move(t, {0, y, 0}, d, Space::Local, TweenSystem::kY);
}
Tween Tweens::LocalMoveZ(Transform* t, float z, float d) {
    return System().Move(t, {0, 0, z}, d, Space::Local, TweenSystem::kZ);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return System().Float(from, to, duration, std::move(onValue));
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return System().To(std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato, bool fadeOut) {
    return System().ShakeRotation(target, duration, strength, vibrato, fadeOut);
}

// One strength serves all three axes: 10 becomes {10, 10, 10}.
Tween Tweens::ShakeRotation(Transform* target, float duration, float strength, int vibrato, bool fadeOut) {
    return System().ShakeRotation(target, duration, {strength, strength, strength}, vibrato, fadeOut);
}

int Tweens::Kill(const GameObject* target, bool complete) { return System().Kill(target, complete); }
int Tweens::Kill(const Component* target, bool complete) {
    // A null component returns 0 here, before its object would be read through it.
    return target ? System().Kill(target->gameObject(), complete) : 0;
}

}  // namespace Engine

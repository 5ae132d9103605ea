#include "platform/engine/animation/AnimationSystem.h"

#include "platform/engine/animation/Animation.h"

namespace Engine {

AnimationSystem::AnimationSystem() : AnimationSystem(Runtime::Current()) {}

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) { live_.Reserve(256); }

int32_t& AnimationSystem::SlotOf(Animation& a) { return a.systemSlot_; }

void AnimationSystem::Add(Animation* a) { live_.Add(a); }

void AnimationSystem::Remove(Animation* a) { live_.Remove(a); }

void AnimationSystem::Animate() {
    const float dt = runtime_.clock.deltaTime;
    // Events may enable animations (they wait for the next frame) or disable them (they leave holes).
    live_.ForEach([dt](Animation* a) { a->Advance(dt); });
    live_.Compact();
}

}  // namespace Engine

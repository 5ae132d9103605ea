#include "platform/engine/animation/AnimationSystem.h"

#include "platform/engine/animation/Animation.h"

namespace Engine {

AnimationSystem::AnimationSystem() : AnimationSystem(Runtime::Current()) {}

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) { live_.reserve(256); }

void AnimationSystem::Add(Animation* a) {
    if (a->systemSlot_ >= 0) return;
    a->systemSlot_ = static_cast<int32_t>(live_.size());
    live_.push_back(a);
}

void AnimationSystem::Remove(Animation* a) {
    if (a->systemSlot_ < 0) return;
    live_[static_cast<std::size_t>(a->systemSlot_)] = nullptr;
    a->systemSlot_ = -1;
    ++holes_;
}

void AnimationSystem::Animate() {
    const float dt = runtime_.clock.deltaTime;
    // Events may enable animations (they wait for the next frame) or disable them (they leave holes).
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animation* a = live_[i]) a->Advance(dt);
    if (holes_ == 0) return;
    std::size_t out = 0;
    for (Animation* a : live_) {
        if (!a) continue;
        a->systemSlot_ = static_cast<int32_t>(out);
        live_[out++] = a;
    }
    live_.resize(out);
    holes_ = 0;
}

}  // namespace Engine

#pragma once
// Advances the enabled Animation components of the runtime in the Animate step.

#include <cstddef>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine {

class Animation;

class AnimationSystem : public FrameSystem {
public:
    AnimationSystem();  // on the current runtime, for Runtime::System<AnimationSystem>()
    explicit AnimationSystem(Runtime& runtime);

    void Animate() override;
    std::size_t EnabledCount() const { return live_.size() - holes_; }

private:
    friend class Animation;
    void Add(Animation* animation);
    void Remove(Animation* animation);

    Runtime& runtime_;
    std::vector<Animation*> live_;  // null where one was removed during a step
    std::size_t holes_ = 0;
};

}  // namespace Engine

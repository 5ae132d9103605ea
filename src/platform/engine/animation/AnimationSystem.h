#pragma once
// Advances the enabled Animation components of the runtime in the Animate step.

#include <cstddef>
#include <vector>

#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace Engine {

class Animation;

class AnimationSystem : public FrameSystem {
public:
    AnimationSystem();  // on the current runtime, for Runtime::System<AnimationSystem>()
    explicit AnimationSystem(Runtime& runtime);

    void Animate() override;
    std::size_t EnabledCount() const { return live_.LiveCount(); }

private:
    friend class Animation;
    void Add(Animation* animation);
    void Remove(Animation* animation);

    static int32_t& SlotOf(Animation& animation);

    Runtime& runtime_;
    CompactingRegistry<Animation, &SlotOf> live_;
};

}  // namespace Engine

#pragma once
// The moving multiplier bar of the reward panels: its clip sets the factor of the zone under the needle.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Animation;
class Button;
class Text;
}  // namespace Engine

class RewardMultiplier : public Engine::MonoBehaviour {
public:
    int32_t multiplier = 0;
    int32_t baseRewardValue = 0;
    Engine::Ref<Engine::Button> claimButton;
    Engine::Ref<Engine::Text> rewardText;
    Engine::Ref<Engine::Animation> multiplierAnimation;

    int32_t GetRewardValue() const { return multiplier * baseRewardValue; }
    void SetBaseRewardValue(int32_t value) { baseRewardValue = value; }
    void Multiplier(int32_t factor);
    void StopMultiplierAnimation();
    void RewardGiven();

    void Inspect(Engine::Inspector& in) override;
};

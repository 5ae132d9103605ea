#include "presentation/RewardMultiplier.h"

#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

using namespace Engine;

void RewardMultiplier::Multiplier(int32_t factor) {
    multiplier = factor;
    if (Text* label = rewardText.Get()) label->text = std::to_string(GetRewardValue());
}

void RewardMultiplier::StopMultiplierAnimation() {
    // Disabling pauses the clip where it is, so the needle stays over the zone whose factor was set last.
    if (Animation* bar = multiplierAnimation.Get()) bar->SetEnabled(false);
}

void RewardMultiplier::RewardGiven() {
    if (Button* claim = claimButton.Get()) claim->interactable = false;
}

void RewardMultiplier::Inspect(Inspector& in) {
    in.Field("multiplier", multiplier);
    in.Field("baseRewardValue", baseRewardValue);
    in.Field("claimButton", claimButton);
    in.Field("rewardText", rewardText);
    in.Field("multiplierAnimation", multiplierAnimation);
    in.Property("GetRewardValue", [this] { return GetRewardValue(); });
    // The bar's clip calls this with the factor of the zone the needle enters.
    in.Operation("Multiplier", [this](int factor) { Multiplier(factor); });
    in.Operation("SetBaseRewardValue", [this](int value) { SetBaseRewardValue(value); });
    in.Operation("StopMultiplierAnimation", [this] { StopMultiplierAnimation(); });
    in.Operation("RewardGiven", [this] { RewardGiven(); });
}

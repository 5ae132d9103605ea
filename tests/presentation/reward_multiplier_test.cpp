/*
 * Checks how a swinging needle puts a factor on a base reward. The fixture builds a small panel
 * whose looping clip moves the needle and fires events that hand a factor to Multiplier, which
 * stores it and writes the product to the text. Some tests call Multiplier directly, others play
 * the clip and let time run; nothing in the fixture starts the clip.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "presentation/RewardMultiplier.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

class RewardMultiplierTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        build = [this] {
            GameObject* panel = GameObject::Create("LevelCompletePanel");
            GameObject* claim = GameObject::Create("ClaimBtn", panel->transform());
            GameObject* reward = GameObject::Create("RewardText", panel->transform());
            GameObject* bar = GameObject::Create("MultiplierBar", panel->transform());
            // The clip finds the needle by this name under the bar, so renaming or reparenting it
            // leaves the curve without a target.
            GameObject::Create("Needle", bar->transform());
            multiplier = bar->AddComponent<RewardMultiplier>();
            multiplier->claimButton = claim->AddComponent<Button>();
            multiplier->rewardText = reward->AddComponent<Text>();
            // A marker that no product can equal, so an untouched text differs from a written
            // zero.
            multiplier->rewardText->text = "unset";
            auto* animation = bar->AddComponent<Animation>();
            // The needle sweeps the bar and back; each zone it enters tells the bar its factor.
            AnimationClip clip("multiplier", 1.2f, /*loop=*/true);
            // Factor 2 holds from 0 to 0.4 s, 3 until 0.8 s and 5 until the loop restarts at 1.2
            // s.
            clip.AnimateAxis("Needle", AnimatedProperty::LocalPosition, 0, {{0.f, -1.f}, {0.6f, 1.f}, {1.2f, -1.f}})
                .AddEvent(0.f, "Multiplier", 2)
                .AddEvent(0.4f, "Multiplier", 3)
                .AddEvent(0.8f, "Multiplier", 5);
            animation->AddClip(std::move(clip));
            animation->clip = "multiplier";
            multiplier->multiplierAnimation = animation;
        };
        Launch();
    }

    Ref<RewardMultiplier> multiplier;
};

TEST_F(RewardMultiplierTest, ANeedleThatNeverSetAFactorGivesNothing) {
    multiplier->SetBaseRewardValue(250);
    RunFor(1.f);
    EXPECT_EQ(multiplier->multiplier, 0);
    EXPECT_EQ(multiplier->GetRewardValue(), 0);
    EXPECT_EQ(multiplier->rewardText->text, "unset");
}

struct FactorCase {
    int32_t base;
    int32_t factor;
    int32_t reward;
};

class MultiplierFactorTest : public RewardMultiplierTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(MultiplierFactorTest, ShowsTheMultipliedRewardAndKeepsTheFactor) {
    multiplier->SetBaseRewardValue(GetParam().base);
    multiplier->Multiplier(GetParam().factor);
    EXPECT_EQ(multiplier->multiplier, GetParam().factor);
    EXPECT_EQ(multiplier->GetRewardValue(), GetParam().reward);
    EXPECT_EQ(multiplier->rewardText->text, std::to_string(GetParam().reward));
}

// The base of 0 must still write its product: the text becomes "0" instead of staying "unset".
INSTANTIATE_TEST_SUITE_P(Factors, MultiplierFactorTest,
                         ::testing::Values(FactorCase{250, 3, 750}, FactorCase{40, 5, 200}, FactorCase{10, 2, 20},
                                           FactorCase{0, 4, 0}));

TEST_F(RewardMultiplierTest, StoppingFreezesTheNeedleAndTheLastFactor) {
    multiplier->baseRewardValue = 250;
    ASSERT_TRUE(multiplier->multiplierAnimation->Play());
    // Half a second passes the events at 0 and 0.4 s but not the one at 0.8 s, so the reward is
    // 250 * 3 = 750.
    RunFor(0.5f);
    ASSERT_EQ(multiplier->multiplier, 3);
    Transform* needle = multiplier->transform()->Find("Needle");
    const Vector3 stoppedAt = needle->localPosition;

    multiplier->StopMultiplierAnimation();
    // A clip still running would reach 2.5 s, which is 0.1 s into its third pass, and show factor
    // 2 instead of 3.
    RunFor(2.f);
    EXPECT_FALSE(multiplier->multiplierAnimation->enabled());
    EXPECT_EQ(multiplier->multiplier, 3);
    EXPECT_EQ(multiplier->GetRewardValue(), 750);
    EXPECT_EQ(multiplier->rewardText->text, "750");
    EXPECT_EQ(needle->localPosition, stoppedAt);
}

TEST_F(RewardMultiplierTest, TheRunningNeedleFollowsTheZones) {
    multiplier->baseRewardValue = 100;
    ASSERT_TRUE(multiplier->multiplierAnimation->Play());
    RunFor(0.2f);
    EXPECT_EQ(multiplier->multiplier, 2);
    // 0.9 s in total, just past the last event: 100 * 5 = 500.
    RunFor(0.7f);
    EXPECT_EQ(multiplier->multiplier, 5);
    EXPECT_EQ(multiplier->rewardText->text, "500");
}

TEST_F(RewardMultiplierTest, AGivenRewardLeavesTheClaimButtonDead) {
    multiplier->SetBaseRewardValue(100);
    multiplier->Multiplier(2);
    ASSERT_TRUE(multiplier->claimButton->interactable);
    multiplier->RewardGiven();
    EXPECT_FALSE(multiplier->claimButton->interactable);
    EXPECT_EQ(multiplier->GetRewardValue(), 200);
}

}  // namespace
}  // namespace EngineTest

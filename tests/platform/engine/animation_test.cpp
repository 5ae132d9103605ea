#include "platform/engine/animation/Animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Inspector.h"
#include "platform/engine/animation/AnimationClip.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

// The reward bar: the needle's clip tells it the factor of each zone it enters.
class MultiplierBar : public MonoBehaviour {
public:
    int multiplier = 0;
    std::vector<int> calls;
    int pings = 0;
    void Inspect(Inspector& in) override {
        in.Operation("Multiplier", [this](int m) {
            multiplier = m;
            calls.push_back(m);
        });
        in.Operation("Ping", [this] { ++pings; });
    }
};

class AnimationTest : public RuntimeTest {
protected:
    static constexpr float kStep = 0.125f;  // exact in binary: clip times land on their keys

    void SetUp() override {
        RuntimeTest::SetUp();
        Launch();
    }
    void Steps(int n) { Frames(n, kStep); }

    // A bar whose looping clip moves its needle from x 0 to 1 in a second; factor 2 on the left half,
    // 3 on the right.
    Animation* MakeBar() {
        GameObject* bar = GameObject::Create("Bar");
        GameObject::Create("Needle", bar->transform());
        barScript = bar->AddComponent<MultiplierBar>();
        auto* animation = bar->AddComponent<Animation>();
        AnimationClip clip("multiplier", 1.f, /*loop=*/true);
        clip.AnimateAxis("Needle", AnimatedProperty::LocalPosition, 0, {{0.f, 0.f}, {1.f, 1.f}})
            .AddEvent(0.5f, "Multiplier", 3)
            .AddEvent(0.f, "Multiplier", 2);
        animation->AddClip(std::move(clip));
        return animation;
    }
    Transform* Needle(Animation* a) { return a->transform()->Find("Needle"); }

    MultiplierBar* barScript = nullptr;
};

TEST_F(AnimationTest, SamplesPositionAndScaleTracksByTheClipsTimeAndStopsOnTheLastPose) {
    GameObject* bin = GameObject::Create("BulletsBin");
    bin->transform()->localScale = Vector3::Zero();
    auto* animation = bin->AddComponent<Animation>();
    AnimationClip enable("BulletsBinEnable", 0.5f);
    enable.Animate("", AnimatedProperty::LocalScale, {{0.f, {0.f, 0.f, 0.f}}, {0.5f, {1.f, 1.f, 1.f}}})
        .AnimateAxis("", AnimatedProperty::LocalPosition, 1, {{0.f, -2.f}, {0.25f, 0.f}});
    animation->AddClip(std::move(enable));
    bin->transform()->localPosition = {7.f, 5.f, 3.f};

    ASSERT_TRUE(animation->Play("BulletsBinEnable"));
    EXPECT_TRUE(animation->IsPlaying("BulletsBinEnable"));
    EXPECT_FALSE(animation->IsPlaying("BulletsBinDisable"));
    Steps(1);
    EXPECT_EQ(bin->transform()->localScale, Vector3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(bin->transform()->localPosition, Vector3(7.f, -1.f, 3.f));  // only y is animated
    Steps(2);
    EXPECT_TRUE(animation->isPlaying());
    Steps(1);
    EXPECT_EQ(bin->transform()->localScale, Vector3(1.f, 1.f, 1.f));
    EXPECT_FALSE(animation->isPlaying());  // the last frame of a clip that does not loop ends it
    EXPECT_EQ(bin->transform()->localPosition, Vector3(7.f, 0.f, 3.f));
    bin->transform()->localScale = {3.f, 3.f, 3.f};
    Steps(2);
    EXPECT_EQ(bin->transform()->localScale, Vector3(3.f, 3.f, 3.f));  // an ended clip writes nothing more
}

TEST_F(AnimationTest, EventsCallTheNamedOperationOncePerPassAndAgainAfterTheLoopWraps) {
    Animation* animation = MakeBar();
    ASSERT_TRUE(animation->Play("multiplier"));
    for (int frame = 1; frame <= 16; ++frame) {
        Steps(1);
        // Whatever frame it is, the factor matches the zone under the needle.
        const float x = Needle(animation)->localPosition.x;
        ASSERT_EQ(barScript->multiplier, x < 0.5f ? 2 : 3) << "frame " << frame << " needle at " << x;
    }
    // 0 (first step), 0.5, 1 = 0 of the second pass, 1.5, 2 = 0 of the third.
    EXPECT_EQ(barScript->calls, (std::vector<int>{2, 3, 2, 3, 2}));
}

TEST_F(AnimationTest, AnEventReachesEveryComponentThatHasTheOperationAndComplainsWhenNoneHas) {
    Animation* animation = MakeBar();
    auto* second = animation->gameObject()->AddComponent<MultiplierBar>();
    auto clip = std::make_shared<AnimationClip>("ping", 0.25f);
    clip->AddEvent(0.125f, "Ping").AddEvent(0.25f, "Missing");
    animation->AddClip(clip);
    animation->Play("ping");
    Steps(4);
    EXPECT_EQ(barScript->pings, 1);
    EXPECT_EQ(second->pings, 1);
    EXPECT_TRUE(log.Contains("'Missing'"));
}

TEST_F(AnimationTest, ADisabledAnimationStaysWhereItIsAndCarriesOnWhenEnabledAgain) {
    Animation* animation = MakeBar();
    animation->Play("multiplier");
    Steps(5);  // t = 0.625: factor 3
    const float stoppedAt = Needle(animation)->localPosition.x;
    animation->SetEnabled(false);  // the claim button stops the needle
    Steps(20);
    EXPECT_EQ(Needle(animation)->localPosition.x, stoppedAt);
    EXPECT_EQ(barScript->multiplier, 3);
    EXPECT_EQ(barScript->calls, (std::vector<int>{2, 3}));
    EXPECT_TRUE(animation->isPlaying());  // paused, not stopped

    animation->SetEnabled(true);
    Steps(1);
    EXPECT_FLOAT_EQ(Needle(animation)->localPosition.x, 0.75f);
    animation->gameObject()->SetActive(false);  // hiding the panel pauses it too
    Steps(8);
    animation->gameObject()->SetActive(true);
    Steps(2);
    EXPECT_EQ(barScript->calls, (std::vector<int>{2, 3, 2}));  // wrapped at 1.0 once
    EXPECT_FLOAT_EQ(Needle(animation)->localPosition.x, 0.f);
}

TEST_F(AnimationTest, AnActiveTrackShowsAnObjectWhenTheClipReachesItsEnd) {
    GameObject* tutorial = GameObject::Create("Tutorial");
    GameObject* fill = GameObject::Create("FillBar", tutorial->transform());
    GameObject* trigger = GameObject::Create("EventTrigger", tutorial->transform());
    trigger->SetActive(false);
    auto* animation = tutorial->AddComponent<Animation>();
    AnimationClip clip("tutorialFillBar", 0.5f);
    clip.AnimateAxis("FillBar", AnimatedProperty::LocalScale, 0, {{0.f, 0.f}, {0.5f, 1.f}})
        .AnimateActive("EventTrigger", {{0.f, false}, {0.5f, true}});
    animation->AddClip(std::move(clip));
    animation->Play("tutorialFillBar");
    Steps(3);
    EXPECT_FALSE(trigger->activeSelf());
    EXPECT_FLOAT_EQ(fill->transform()->localScale.x, 0.75f);
    Steps(1);
    EXPECT_TRUE(trigger->activeInHierarchy());
    EXPECT_FALSE(animation->isPlaying());
    trigger->SetActive(false);  // the clip is over: nothing puts it back
    Steps(3);
    EXPECT_FALSE(trigger->activeSelf());
}

TEST_F(AnimationTest, PlayRestartsFromTheBeginningAndAnUnknownClipIsRefused) {
    Animation* animation = MakeBar();
    animation->Play("multiplier");
    Steps(6);
    EXPECT_TRUE(animation->Play("multiplier"));
    Steps(1);
    EXPECT_FLOAT_EQ(Needle(animation)->localPosition.x, 0.125f);
    EXPECT_EQ(barScript->calls, (std::vector<int>{2, 3, 2}));

    EXPECT_FALSE(animation->Play("BulletsBinDisable"));
    EXPECT_TRUE(log.Contains("BulletsBinDisable could not be played"));
    EXPECT_TRUE(animation->IsPlaying("multiplier"));  // the refused play changed nothing
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipOnTheFirstEnable) {
    // A spawned bullet pops in: its template plays the scale pop as soon as the copy is shown.
    GameObject* bullet = GameObject::Create("Bullet (3)");
    bullet->SetActive(false);
    auto* animation = bullet->AddComponent<Animation>();
    AnimationClip pop("spawn", 0.25f);
    pop.Animate("", AnimatedProperty::LocalScale,
                {{0.f, {0.f, 0.f, 0.f}}, {0.125f, {1.2f, 1.2f, 1.2f}}, {0.25f, {1.f, 1.f, 1.f}}});
    animation->AddClip(std::move(pop));
    animation->clip = "spawn";
    animation->playAutomatically = true;
    Steps(2);
    EXPECT_FALSE(animation->isPlaying());
    bullet->SetActive(true);
    EXPECT_TRUE(animation->IsPlaying("spawn"));
    Steps(1);
    EXPECT_FLOAT_EQ(bullet->transform()->localScale.y, 1.2f);
    Steps(1);
    EXPECT_EQ(bullet->transform()->localScale, Vector3::One());
}

}  // namespace
}  // namespace EngineTest

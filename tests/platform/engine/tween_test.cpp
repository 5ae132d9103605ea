/*
 * Checks the easing curves as plain functions first, then tweens as they run inside the frames of
 * a test runtime. A tween test launches the runtime, starts tweens on fresh objects and advances
 * the clock in steps of 0.125 s, so 4 steps are half a second and 8 a full one. Positions,
 * callback order and the number of active tweens are then compared with values worked out by hand.
 * Shakes are judged by their limits, their turns and the pose they end in, on finer frames,
 * because their path in between is not fixed.
 */
#include "platform/engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/tween/TweenSystem.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

// ---------------------------------------------------------------- easing

struct EaseCase {
    Ease ease;
    // Expected results at time 0, at half the duration and at the full duration.
    float atStart, atHalf, atEnd;
};

class EasingTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingTest, GivesItsValuesAtTheStartTheMiddleAndTheEnd) {
    const EaseCase& c = GetParam();
    // The results may depend only on the share of time that has passed: the middle is 0.5, 1.5 and
    // 0.125 s here, with the same value each time.
    for (float duration : {1.f, 3.f, 0.25f}) {
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, 0.f, duration), c.atStart);
        EXPECT_NEAR(Easing::Evaluate(c.ease, duration / 2.f, duration), c.atHalf, 1e-6f);
        EXPECT_EQ(Easing::Evaluate(c.ease, duration, duration), c.atEnd);  // exactly, not nearly
    }
}

// The middle values follow from u = 0.5: InQuad gives 0.5² = 0.25, OutCubic 1 − 0.5³ = 0.875,
// InExpo 2^−5 = 0.03125. OutBack is above 1 there because it overshoots before settling.
INSTANTIATE_TEST_SUITE_P(Curves, EasingTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.f, 0.5f, 1.f},
                                           EaseCase{Ease::InQuad, 0.f, 0.25f, 1.f},
                                           EaseCase{Ease::OutQuad, 0.f, 0.75f, 1.f},  // −u(u − 2)
                                           EaseCase{Ease::InOutQuad, 0.f, 0.5f, 1.f},
                                           EaseCase{Ease::OutCubic, 0.f, 0.875f, 1.f},
                                           EaseCase{Ease::InExpo, 0.f, 0.03125f, 1.f},
                                           EaseCase{Ease::OutExpo, 0.f, 0.96875f, 1.f},  // 1 − 2^−5
                                           EaseCase{Ease::OutBack, 0.f, 1.0876975f, 1.f}));

TEST(EasingDefault, IsExponentialEaseOut) {
    // 1 − 2^(−10·t/d) just short of the end; pinned to 1 at the end itself.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutExpo, 0.9f, 1.f), 1.f - std::exp2(-9.f), 1e-6f);
    // The bare formula gives 1 − 2^−10, about 0.99902, at the end. Without the pinned 1 a tween
    // would stop short of its target.
    EXPECT_LT(Easing::Evaluate(Ease::OutExpo, 0.999f, 1.f), 1.f);
}

// ---------------------------------------------------------------- tweens in frames

class TweenTest : public RuntimeTest {
protected:
    // Exact in binary, so that elapsed times land on the tween's own numbers.
    static constexpr float kStep = 0.125f;

    // The base has to be set up before Launch; after it each test starts in a running scene.
    void SetUp() override {
        RuntimeTest::SetUp();
        Launch();
    }
    // The position is local, so with a parent it is measured in the parent's space.
    Transform* Make(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        Transform* t = GameObject::Create(name, parent)->transform();
        t->localPosition = position;
        return t;
    }
    void Steps(int n) { Frames(n, kStep); }
    TweenSystem& tweens() { return runtime->System<TweenSystem>(); }
};

TEST_F(TweenTest, MoveDefaultsToExponentialEaseOutAndLandsExactlyOnTheTarget) {
    Transform* t = Make("Coin", {1.f, 2.f, 3.f});
    Tweens::Move(t, {5.f, -2.f, 0.3f}, 1.f);
    // At half time OutExpo has covered 0.96875 of the way: x is 1 + 4 · 0.96875 = 4.875 and y is 2
    // − 3.875 = −1.875.
    Steps(4);  // halfway
    const float e = 0.96875f;
    EXPECT_NEAR(t->position().x, 1.f + 4.f * e, 1e-5f);
    EXPECT_NEAR(t->position().y, 2.f - 4.f * e, 1e-5f);
    Steps(4);
    // Compared exactly: start plus distance could miss 0.3f by a rounding error, so the last step
    // has to land on the target itself.
    EXPECT_EQ(t->position(), Vector3(5.f, -2.f, 0.3f));
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, WorldAndLocalMovesWorkInTheirOwnSpaceAndLeaveOtherAxesAlone) {
    Transform* parent = Make("Container", {10.f, 0.f, 0.f});
    // A child's world x is now 10 + 2 · local x, so world 12 and local 1 are the same place,
    // reached below by one tween in each space.
    parent->localScale = {2.f, 2.f, 2.f};
    Transform* world = Make("World", {0.f, 1.f, 0.f}, parent);
    Transform* local = Make("Local", {0.f, 1.f, 0.f}, parent);
    Transform* zOnly = Make("Carrier", {3.f, 4.f, 50.f});
    Tweens::Move(world, {12.f, 0.f, 0.f}, 0.5f);
    Tweens::LocalMove(local, {1.f, 0.f, 0.f}, 0.5f);
    Tweens::MoveZ(zOnly, 30.f, 0.5f);
    Steps(2);
    // A MoveZ that wrote the whole position would undo this 7 on its next step.
    zOnly->localPosition.x = 7.f;  // something else moves it sideways meanwhile
    Steps(2);
    EXPECT_EQ(world->position(), Vector3(12.f, 0.f, 0.f));
    EXPECT_EQ(world->localPosition, Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(local->localPosition, Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(local->position(), Vector3(12.f, 0.f, 0.f));
    EXPECT_EQ(zOnly->position(), Vector3(7.f, 4.f, 30.f));
}

TEST_F(TweenTest, WaitsOutTheDelayAndReadsTheStartWhenTheDelayEnds) {
    Transform* t = Make("Carrier");
    // The delay takes 4 steps and the move another 8.
    Tweens::MoveX(t, 10.f, 1.f).SetDelay(0.5f).SetEase(Ease::Linear);
    Steps(2);
    EXPECT_EQ(t->position().x, 0.f);  // still waiting
    // A start read when the tween was created would be 0 and pull the object back.
    t->localPosition.x = 4.f;         // moved during the delay
    Steps(2);
    EXPECT_EQ(t->position().x, 4.f);  // the delay just ended: the move starts from here
    // Halfway from 4 to 10.
    Steps(4);
    EXPECT_FLOAT_EQ(t->position().x, 7.f);
    Steps(4);
    EXPECT_EQ(t->position().x, 10.f);
}

TEST_F(TweenTest, ATweenStartedInUpdateTakesItsFirstStepInThatFramesAnimateStep) {
    Transform* t = Make("Carrier");
    float seenInLateUpdate = -1.f;
    auto* script = t->gameObject()->AddComponent<Probe>();
    script->onUpdate = [&](Probe& p) {
        if (p.updates == 2) Tweens::MoveX(t, 8.f, 1.f).SetEase(Ease::Linear);
    };
    // Looks at the position after the animate step of the same frame; the value read after Steps()
    // alone could not show in which frame it was set.
    struct Late : MonoBehaviour {
        std::function<void()> onLate;
        void LateUpdate() override { onLate(); }
    };
    t->gameObject()->AddComponent<Late>()->onLate = [&] { seenInLateUpdate = t->position().x; };
    Steps(2);                          // Start, then the frame whose Update starts the move
    EXPECT_EQ(seenInLateUpdate, 1.f);  // the whole frame's time counts: 0.125 of 1 s of 8 units
    Steps(1);
    EXPECT_EQ(seenInLateUpdate, 2.f);
}

TEST_F(TweenTest, CallsUpdateEachStepThenCompletionAfterTheLastUpdate) {
    std::vector<std::string> calls;
    float last = -1.f;
    Tween tween = Tweens::Float(2.f, 6.f, 0.5f,
                                [&](float v) {
                                    last = v;
                                    calls.push_back("value");
                                })
                      .SetEase(Ease::Linear)
                      .OnUpdate([&] { calls.push_back("update@" + std::to_string(last)); })
                      .OnComplete([&] { calls.push_back("complete@" + std::to_string(last)); });
    // 0.5 s takes four steps with the values 3, 4, 5 and 6, so after three the tween is still
    // running.
    Steps(3);
    EXPECT_TRUE(tween.IsActive());
    // Only the first of these steps belongs to the tween; the other two must add no calls.
    Steps(3);
    EXPECT_FALSE(tween.IsActive());
    const std::vector<std::string> expected = {"value",           "update@3.000000", "value",
                                               "update@4.000000", "value",           "update@5.000000",
                                               "value",           "update@6.000000", "complete@6.000000"};
    EXPECT_EQ(calls, expected);
}

TEST_F(TweenTest, AGetterTweenStartsFromTheValueAtTheEndOfTheDelay) {
    float fill = 0.2f;
    Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 1.f, 0.25f).SetDelay(0.25f).SetEase(Ease::Linear);
    Steps(1);
    // Changed during the delay, so a getter called too early would return 0.2.
    fill = 0.6f;
    Steps(1);  // the delay ends: starts at 0.6
    EXPECT_FLOAT_EQ(fill, 0.6f);
    // Half of the 0.25 s: 0.6 + 0.4 · 0.5 = 0.8.
    Steps(1);
    EXPECT_FLOAT_EQ(fill, 0.8f);
    Steps(1);
    EXPECT_EQ(fill, 1.f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesWithoutItsCompletion) {
    Transform* mover = Make("Coin");
    GameObject* owner = GameObject::Create("Bar");
    int completions = 0, values = 0;
    Tween move = Tweens::Move(mover, {1.f, 1.f, 1.f}, 1.f).OnComplete([&] { ++completions; });
    // A Float tween has no object of its own to watch; SetTarget ties its life to `owner`.
    Tween fill =
        Tweens::Float(0.f, 1.f, 1.f, [&](float) { ++values; }).SetTarget(owner).OnComplete([&] { ++completions; });
    Steps(2);
    Destroy(mover->gameObject());
    Destroy(owner);
    // The tweens may still step in this frame, so the count is taken after it.
    Steps(1);  // destroyed at the end of this frame
    const int valuesBefore = values;
    // 1.25 s, longer than the tweens had left, so a surviving one would have completed.
    Steps(10);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(values, valuesBefore);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweensOrCompletesThemAtOnce) {
    Transform* a = Make("A");
    Transform* b = Make("B");
    int completedA = 0, completedB = 0;
    Tweens::MoveX(a, 4.f, 1.f).OnComplete([&] { ++completedA; });
    Tweens::MoveY(a, 4.f, 1.f).SetDelay(0.5f).OnComplete([&] { ++completedA; });
    Tweens::MoveX(b, 4.f, 1.f).OnComplete([&] { ++completedB; });
    Steps(1);
    const float frozenX = a->position().x;
    // Both tweens of A count, the one still waiting out its delay included. Without `complete`
    // they stop where they are and no completion is called.
    EXPECT_EQ(Tweens::Kill(a->gameObject()), 2);
    Steps(10);
    EXPECT_EQ(a->position().x, frozenX);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(completedB, 1);

    Tweens::MoveX(a, 9.f, 1.f).SetDelay(1.f).OnComplete([&] { ++completedA; });
    // No frame runs between this call and the checks: the value jumps to its end and the
    // completion is called inside Kill, even though the delay has not passed.
    EXPECT_EQ(Tweens::Kill(a, /*complete=*/true), 1);
    EXPECT_EQ(a->position().x, 9.f);
    EXPECT_EQ(completedA, 1);
}

TEST_F(TweenTest, GameTimeByDefaultUnscaledOnRequest) {
    Transform* scaled = Make("Scaled");
    Transform* unscaled = Make("Unscaled");
    Tweens::MoveX(scaled, 1.f, 0.5f);
    Tweens::MoveX(unscaled, 1.f, 0.5f).SetUnscaled();
    // Game time stands still while the frames go on, so 4 steps are 0.5 s for the unscaled tween
    // and nothing for the other.
    Time::SetTimeScale(0.f);
    Steps(4);
    EXPECT_EQ(scaled->position().x, 0.f);
    EXPECT_EQ(unscaled->position().x, 1.f);
    // The scale is set through a static call, so it is put back instead of being left at zero.
    Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTweensRun) {
    // A coin's flight ends by starting its reset; another tween kills itself from its own update.
    Transform* coin = Make("Coin");
    std::vector<std::string> calls;
    Tween self;
    // The callback captures `self` by reference and runs only in later frames, when the handle has
    // been assigned. The kill comes while the tween is being stepped.
    self = Tweens::Float(0.f, 1.f, 1.f, [](float) {}).OnUpdate([&] {
        calls.push_back("self");
        self.Kill();
    });
    // The completion starts a new tween on the same object while the system is still stepping its
    // tweens.
    Tweens::MoveX(coin, 2.f, 0.25f).OnComplete([&] {
        calls.push_back("flown");
        Tweens::MoveX(coin, 0.f, 0.25f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("back"); });
    });
    // Two steps for the flight, two for the way back and two to spare. "self" is recorded once,
    // since the tween dies in its first step.
    Steps(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "flown", "back"}));
    EXPECT_EQ(coin->position().x, 0.f);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

// ---------------------------------------------------------------- shake

struct ShakeCase {
    // The largest swing on each axis in degrees; 0 means that the axis must not move.
    Vector3 strength;
    float duration;
};

// TweenTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ShakeTest : public TweenTest, public ::testing::WithParamInterface<ShakeCase> {};

float AngleDelta(float a, float b) {
    // Wraps the difference into −180 to 180, so 1 against 359 gives fmod(182, 360) − 180 = 2, not
    // −358. The sum must not be negative, because fmod keeps the sign; angles from 0 to 360 meet
    // that.
    float d = std::fmod(a - b + 540.f, 360.f) - 180.f;
    return d;
}

TEST_P(ShakeTest, StaysWithinItsStrengthNeverMovesAStillAxisAndEndsAtTheStartAngles) {
    const ShakeCase& c = GetParam();
    Transform* camera = Make("Main Camera");
    // No axis starts at zero, so a shake that ended at zero instead of at the start angles would
    // be noticed.
    const Vector3 startAngles{10.f, 30.f, 20.f};
    camera->SetLocalEulerAngles(startAngles);
    const Quaternion start = camera->localRotation;
    // Read back rather than taken from startAngles, since the way through a quaternion rounds the
    // angles a little.
    const Vector3 begin = camera->localEulerAngles();
    Tweens::ShakeRotation(camera, c.duration, c.strength);
    float widest[3] = {0.f, 0.f, 0.f};
    const float limits[3] = {c.strength.x, c.strength.y, c.strength.z};
    int frames = 0;
    // Runs on after the shake should have ended, so the limits and the final pose also cover the
    // time at rest.
    while (runtime->clock.time < c.duration + 1.0) {
        runtime->Frame(1.f / 60.f);
        ++frames;
        const Vector3 now = camera->localEulerAngles();
        const float d[3] = {AngleDelta(now.x, begin.x), AngleDelta(now.y, begin.y), AngleDelta(now.z, begin.z)};
        for (int axis = 0; axis < 3; ++axis) {
            if (limits[axis] == 0.f) {
                // The tolerance covers rounding between quaternion and angles.
                ASSERT_NEAR(d[axis], 0.f, 2e-3f) << "axis " << axis << " frame " << frames;
            } else {
                ASSERT_LE(std::fabs(d[axis]), limits[axis] + 2e-3f) << "axis " << axis << " frame " << frames;
            }
            widest[axis] = std::max(widest[axis], std::fabs(d[axis]));
        }
    }
    // The limits alone would also pass for a shake that does nothing, so each moving axis has to
    // reach at least half its strength.
    for (int axis = 0; axis < 3; ++axis) {
        if (limits[axis] > 0.f) {
            EXPECT_GT(widest[axis], limits[axis] * 0.5f) << "axis " << axis << " hardly moved";
        }
    }
    // Exact equality: repeated shakes must not let the camera drift.
    EXPECT_EQ(camera->localRotation, start);
}

INSTANTIATE_TEST_SUITE_P(Strengths, ShakeTest,
                         ::testing::Values(ShakeCase{{0.f, 1.f, 0.f}, 0.5f},  // the camera shake of a level's end
                                           ShakeCase{{0.f, 5.f, 0.f}, 0.1f},  // shorter than two swings: still two
                                           ShakeCase{{4.f, 0.f, 2.f}, 1.f}, ShakeCase{{3.f, 3.f, 3.f}, 0.75f}));

TEST_F(TweenTest, ShakeSwingsMoreOftenTheLongerItLasts) {
    // max(2, int(10 · duration)) segments: count the turns of the swing.
    auto turns = [&](float duration) {
        // A new object for each call, so every count starts from angle 0.
        Transform* t = Make("Shaken");
        Tweens::ShakeRotation(t, duration, Vector3{0.f, 6.f, 0.f});
        float previous = 0.f, direction = 0.f;
        int count = 0;
        const double end = runtime->clock.time + duration + 0.1;
        while (runtime->clock.time < end) {
            // Fine enough for the shortest swing here: 0.1 s in two segments gives 0.05 s, or 12
            // frames, each.
            runtime->Frame(1.f / 240.f);
            const float y = AngleDelta(t->localEulerAngles().y, 0.f);
            const float step = y - previous;
            // Tiny steps are left out, so rounding noise around a waypoint or at rest does not
            // count as a turn.
            if (std::fabs(step) > 1e-4f) {
                const float dir = step > 0.f ? 1.f : -1.f;
                // The direction is 0 until the first movement, which is therefore not a turn.
                if (direction != 0.f && dir != direction) ++count;
                direction = dir;
            }
            previous = y;
        }
        Destroy(t->gameObject());
        return count;
    };
    // Two segments: out to one side and back, a single turn. Longer shakes turn at most once per
    // waypoint; fewer when two waypoints in a row fall on the same side.
    EXPECT_EQ(turns(0.1f), 1);
    // int(10 · 1) = 10 segments meet at 9 waypoints, hence at most 9 turns. The 20 segments of 2 s
    // could give 19, but only a low minimum is required.
    EXPECT_LE(turns(1.f), 9);
    EXPECT_GE(turns(2.f), 4);
}

}  // namespace
}  // namespace EngineTest

/*
 * Checks how a MonoBehaviour schedules, queries and cancels delayed calls to operations that its
 * Inspect hook registers by name. The fixture launches a scene holding one Caller; a test
 * schedules calls on it, steps the clock by frames or seconds, then compares the texts the Caller
 * has collected. Timing is checked to the exact frame, because some entries carry the frame number
 * they ran in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Inspector.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

// Lives outside the component, so a Pong that ran on a destroyed object could still be counted.
// Tests share it, and those that read it set it to 0 first.
int g_pongs = 0;

class Caller : public MonoBehaviour {
public:
    std::vector<std::string> calls;
    bool invokePingInUpdate = false;
    uint64_t invokedInFrame = 0;

    void Inspect(Inspector& in) override {
        in.Operation("Ping", [this] { calls.push_back("Ping@" + std::to_string(Time::frameCount())); });
        in.Operation("Pong", [this] {
            ++g_pongs;
            calls.push_back("Pong");
        });
    }
    Routine WaitThenNote(float seconds) {
        co_await WaitForSeconds(seconds);
        calls.push_back("Routine@" + std::to_string(Time::frameCount()));
    }

protected:
    void Update() override {
        if (!invokePingInUpdate) return;
        // Cleared before the call is made, so Update schedules one Ping per request instead of one
        // in each frame.
        invokePingInUpdate = false;
        invokedInFrame = Time::frameCount();
        Invoke("Ping", 0.f);
    }
};

// Cancels (or asks about) the other's call from inside its own delayed call.
class Canceller : public MonoBehaviour {
public:
    Ref<Caller> other;
    bool cancelAll = false;
    std::vector<bool> invokingSeen;
    void Inspect(Inspector& in) override {
        in.Operation("Cancel", [this] {
            // At this point Pong is due in the current frame but has not run yet, so it should
            // still count as invoking.
            invokingSeen.push_back(other->IsInvoking("Pong"));
            if (cancelAll)
                other->CancelInvoke();
            else
                other->CancelInvoke("Pong");
            invokingSeen.push_back(other->IsInvoking("Pong"));
        });
    }
};

class DelayedCallTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Set before Launch, since tests use caller as soon as SetUp returns.
        build = [this] { caller = GameObject::Create("Caller")->AddComponent<Caller>(); };
        Launch();
    }
    Caller* caller = nullptr;
};

TEST_F(DelayedCallTest, RunsByNameAfterTheDelay) {
    uint64_t frame = runtime->clock.frameCount;
    caller->Invoke("Ping", 2.f);
    EXPECT_TRUE(caller->IsInvoking("Ping"));
    // Two seconds come to 120 frames here. Stopping at 119 first catches a call that runs one
    // frame early.
    Frames(119);
    EXPECT_TRUE(caller->calls.empty());
    Frames(1);
    EXPECT_EQ(caller->calls, std::vector<std::string>{"Ping@" + std::to_string(frame + 120)});
    EXPECT_FALSE(caller->IsInvoking("Ping"));
}

TEST_F(DelayedCallTest, ACallDueInTheSameFrameAsARoutineWaitRunsBeforeIt) {
    caller->Invoke("Ping", 0.5f);
    caller->StartCoroutine(caller->WaitThenNote(0.5f));
    RunFor(1.f);
    ASSERT_EQ(caller->calls.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix check. The substr(5)
    // below then skips the five characters of "Ping@" and leaves the frame number.
    ASSERT_EQ(caller->calls[0].rfind("Ping@", 0), 0u) << caller->calls[0];
    const std::string frame = caller->calls[0].substr(5);
    EXPECT_EQ(caller->calls[1], "Routine@" + frame) << "in the same frame, after the call";
}

TEST_F(DelayedCallTest, AZeroDelayCallMadeInUpdateRunsInTheNextFrame) {
    caller->invokePingInUpdate = true;
    Frames(1);
    // Proves that Update ran and made the call; otherwise the empty list below would prove
    // nothing. The message there is evaluated only on failure, so front() is not reached on an
    // empty list.
    ASSERT_NE(caller->invokedInFrame, 0u);
    EXPECT_TRUE(caller->calls.empty()) << caller->calls.front();
    Frames(1);
    EXPECT_EQ(caller->calls, std::vector<std::string>{"Ping@" + std::to_string(caller->invokedInFrame + 1)});
}

TEST_F(DelayedCallTest, SurvivesDeactivation) {
    caller->Invoke("Pong", 0.1f);
    caller->gameObject()->SetActive(false);
    RunFor(0.2f);
    EXPECT_EQ(caller->calls, std::vector<std::string>{"Pong"});
}

TEST_F(DelayedCallTest, NeverRunsOnceItsObjectIsDestroyed) {
    g_pongs = 0;
    caller->Invoke("Pong", 0.1f);
    Destroy(caller->gameObject());
    Frames(1);
    RunFor(0.5f);
    EXPECT_EQ(g_pongs, 0);
    // The pending call is dropped silently, not reported like a call to an unknown name.
    EXPECT_FALSE(log.Contains("couldn't be called"));
}

TEST_F(DelayedCallTest, NeverRunsAfterTheSceneIsReloaded) {
    g_pongs = 0;
    caller->Invoke("Pong", 0.5f);
    // A Ref turns false once its object is gone, which a raw pointer could not show.
    Ref<Caller> old = caller;
    SceneManager::LoadScene(0);
    RunFor(1.f);
    EXPECT_FALSE(old);
    EXPECT_EQ(g_pongs, 0);
}

TEST_F(DelayedCallTest, RunInOrderOfTimeThenOfScheduling) {
    // Scheduled as Pong at 0.2, Ping at 0.1, Pong at 0.1. The expected order is Ping, Pong, Pong:
    // the two calls due at 0.1 keep their scheduling order and the first one scheduled comes last.
    caller->Invoke("Pong", 0.2f);
    caller->Invoke("Ping", 0.1f);
    caller->Invoke("Pong", 0.1f);
    RunFor(0.3f);
    ASSERT_EQ(caller->calls.size(), 3u);
    EXPECT_EQ(caller->calls[0].substr(0, 4), "Ping");
    EXPECT_EQ(caller->calls[1], "Pong");
}

TEST_F(DelayedCallTest, CancelAndUnknownNames) {
    caller->Invoke("Ping", 0.1f);
    caller->Invoke("Pong", 0.1f);
    caller->CancelInvoke("Ping");
    caller->Invoke("Nope", 0.1f);
    RunFor(0.2f);
    EXPECT_EQ(caller->calls, std::vector<std::string>{"Pong"});
    EXPECT_TRUE(log.Contains("Trying to Invoke method: Caller.Nope couldn't be called."));
}

// A call due in the same frame as the one that cancels it, and later in that frame's order.
class CancelWithinAFrame : public DelayedCallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelWithinAFrame, ACallCancelledByAnEarlierCallOfTheSameFrameNeverRuns) {
    g_pongs = 0;
    auto* canceller = GameObject::Create("Canceller")->AddComponent<Canceller>();
    canceller->other = caller;
    canceller->cancelAll = GetParam();
    canceller->Invoke("Cancel", 0.1f);
    caller->Invoke("Pong", 0.1f);  // same due time, scheduled after: runs after the cancel
    // A second pending call of the same name, because cancelling by name must remove them all and
    // not just the first.
    caller->Invoke("Pong", 0.1f);
    RunFor(0.3f);
    EXPECT_EQ(g_pongs, 0);
    // Before the cancel both calls are still to come, after it neither is.
    EXPECT_EQ(canceller->invokingSeen, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(ByNameOrAll, CancelWithinAFrame, ::testing::Bool());

TEST_F(DelayedCallTest, ACallRunningIsNoLongerInvokingButOneRescheduledFromItIs) {
    struct Again : MonoBehaviour {
        std::vector<bool> seen;
        int runs = 0;
        void Inspect(Inspector& in) override {
            in.Operation("Tick", [this] {
                // The first run records false, reschedules itself and records true. The second run
                // does not reschedule and records false twice, which gives the four values
                // expected below.
                seen.push_back(IsInvoking("Tick"));
                if (++runs == 1) Invoke("Tick", 0.f);
                seen.push_back(IsInvoking("Tick"));
            });
        }
    };
    auto* again = GameObject::Create("Again")->AddComponent<Again>();
    again->Invoke("Tick", 0.f);
    // Two frames are enough for both runs; the third would expose an unwanted further one.
    Frames(3);
    EXPECT_EQ(again->runs, 2);
    EXPECT_EQ(again->seen, (std::vector<bool>{false, true, false, false}));
}

}  // namespace
}  // namespace EngineTest

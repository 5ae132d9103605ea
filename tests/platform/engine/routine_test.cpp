/*
 * Checks how coroutines owned by a MonoBehaviour start, wait, resume and end. A test launches a
 * small scene, starts routines on a component, steps the frame loop by hand and compares what the
 * routines recorded, as text or as frame numbers. The build callback has to be set before Launch,
 * since it fills in the component pointers the tests use. Later tests cover routines waiting on
 * other routines and routines started during teardown, after which no routine may still be
 * running.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

class Runner : public MonoBehaviour {
public:
    std::vector<std::string> steps;
    bool flag = false;

    Routine Seconds(float s) {
        steps.push_back("begin");
        co_await WaitForSeconds(s);
        steps.push_back("after " + std::to_string(Time::frameCount()));
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        steps.push_back("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i)
            co_await WaitForNextFrame{};
        steps.push_back("frames");
    }
    // The lambda reads flag through this whenever the condition is tested, so a test can release
    // the wait by setting flag between frames.
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        steps.push_back("until");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        steps.push_back("end");
    }
    Routine Child() {
        co_await WaitForSeconds(0.1f);
        steps.push_back("child");
    }
    Routine Parent() {
        co_await Child();
        steps.push_back("parent");
    }
    Routine Immediate() {
        steps.push_back("immediate");
        co_return;
    }
    Routine Outer() {
        co_await Immediate();
        steps.push_back("outer");
    }
    Routine Throws() {
        co_await WaitForNextFrame{};
        throw std::runtime_error("boom");
    }

    // How a routine started from Update waits; it notes the frame it resumes in.
    enum class Park { NextFrame, ZeroSeconds, ConditionAlreadyTrue };
    // One-shot request: the next Update takes the value and clears it, so just one routine is
    // started however many frames follow.
    std::optional<Park> startInUpdate;
    uint64_t startedInFrame = 0;
    Routine Parked(Park how) {
        switch (how) {
            case Park::NextFrame:
                co_await WaitForNextFrame{};
                break;
            case Park::ZeroSeconds:
                co_await WaitForSeconds(0.f);
                break;
            case Park::ConditionAlreadyTrue:
                co_await WaitUntil([] { return true; });
                break;
        }
        steps.push_back("resumed in " + std::to_string(Time::frameCount()));
    }

protected:
    void Update() override {
        if (!startInUpdate) return;
        const Park how = *startInUpdate;
        startInUpdate.reset();
        startedInFrame = Time::frameCount();
        StartCoroutine(Parked(how));
    }
};

class RoutineTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        build = [this] { runner = GameObject::Create("Runner")->AddComponent<Runner>(); };
        Launch();
    }
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, BodyRunsAtOnceUpToTheFirstWait) {
    runner->StartCoroutine(runner->Seconds(1.f));
    EXPECT_EQ(runner->steps, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, SecondsCountFromTheFrameAndRoundUpToWholeFrames) {
    uint64_t startFrame = runtime->clock.frameCount;
    runner->StartCoroutine(runner->Seconds(0.5f));
    Frames(29);
    EXPECT_EQ(runner->steps.size(), 1u);
    Frames(1);  // 30 frames of 1/60 s make 0.5 s
    ASSERT_EQ(runner->steps.size(), 2u);
    EXPECT_EQ(runner->steps[1], "after " + std::to_string(startFrame + 30));
}

TEST_F(RoutineTest, AWaitEndingExactlyOnAFramesTimeResumesInThatFrame) {
    // Quarter-second frames add up exactly, so the second one ends right on the wait's end.
    runner->StartCoroutine(runner->Seconds(0.5f));
    // The second argument is the frame length: 0.25 s elapsed leaves the wait open, and 0.5 s
    // meets it exactly, with no rounding in binary.
    Frames(1, 0.25f);
    EXPECT_EQ(runner->steps.size(), 1u);
    Frames(1, 0.25f);
    EXPECT_EQ(runner->steps.size(), 2u) << "a frame late";
}

// A routine parked during a frame (here from Update, before that frame's routines are resumed)
// never resumes in that same frame, however short its wait.
class ParkedInUpdate : public RoutineTest, public ::testing::WithParamInterface<Runner::Park> {};

TEST_P(ParkedInUpdate, ResumesInTheNextFrameNotTheOneThatParkedIt) {
    runner->startInUpdate = GetParam();
    Frames(1);
    // 0 is the initial value, so this stops the test if Update started nothing, when the empty log
    // below would prove nothing.
    ASSERT_NE(runner->startedInFrame, 0u);
    // The streamed front() is evaluated only when the check fails, that is when steps has an
    // element, so it is not called on an empty vector.
    EXPECT_TRUE(runner->steps.empty()) << runner->steps.front();
    Frames(1);
    EXPECT_EQ(runner->steps, std::vector<std::string>{"resumed in " + std::to_string(runner->startedInFrame + 1)});
}

INSTANTIATE_TEST_SUITE_P(Waits, ParkedInUpdate,
                         ::testing::Values(Runner::Park::NextFrame, Runner::Park::ZeroSeconds,
                                           Runner::Park::ConditionAlreadyTrue),
                         [](const auto& info) {
                             // The returned strings become part of the test names, so they must be
                             // unique and hold only letters, digits or underscores.
                             switch (info.param) {
                                 case Runner::Park::NextFrame:
                                     return std::string("NextFrame");
                                 case Runner::Park::ZeroSeconds:
                                     return std::string("ZeroSeconds");
                                 default:
                                     return std::string("ConditionAlreadyTrue");
                             }
                         });

TEST_F(RoutineTest, ZeroSecondsWaitsForTheNextFrame) {
    runner->StartCoroutine(runner->Seconds(0.f));
    EXPECT_EQ(runner->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(runner->steps.size(), 2u);
}

TEST_F(RoutineTest, RealtimeWaitsRunWhileTheTimeScaleIsZero) {
    runtime->clock.timeScale = 0.f;
    runner->StartCoroutine(runner->Realtime(0.25f));
    runner->StartCoroutine(runner->Seconds(0.25f));
    // 20 frames of 1/60 s are about 0.33 s of real time, past the 0.25 s wait, while scaled time
    // stands still. The lone begin comes from Seconds, whose wait stays open.
    Frames(20);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"begin", "real"}));
}

TEST_F(RoutineTest, NextFrameAndConditionAndEndOfFrame) {
    runner->StartCoroutine(runner->Frames(3));
    runner->StartCoroutine(runner->Until());
    Frames(2);
    EXPECT_TRUE(runner->steps.empty());
    Frames(1);
    EXPECT_EQ(runner->steps, std::vector<std::string>{"frames"});
    runner->flag = true;
    Frames(1);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"frames", "until"}));
    runner->StartCoroutine(runner->EndOfFrame());
    EXPECT_EQ(runner->steps.size(), 2u);
    Frames(1);
    EXPECT_EQ(runner->steps.back(), "end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    runner->StartCoroutine(runner->Parent());
    // 0.2 s covers the child's 0.1 s; the parent logs second because its co_await ends only with
    // the child.
    RunFor(0.2f);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"child", "parent"}));
    runner->steps.clear();
    runner->StartCoroutine(runner->Outer());
    // No frame has run since StartCoroutine: Immediate finishes without suspending, so Outer goes
    // straight on.
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"immediate", "outer"}));
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    runner->StartCoroutine(runner->Seconds(0.1f));
    runner->StartCoroutine(runner->Parent());
    // Three, not two: Parent counts once and the Child it awaits counts as well.
    EXPECT_EQ(runner->RunningRoutines(), 3);
    runner->gameObject()->SetActive(false);
    EXPECT_EQ(runner->RunningRoutines(), 0);
    runner->gameObject()->SetActive(true);
    // A full second is long enough for both 0.1 s waits, so a log still holding just begin shows
    // that reactivation revives nothing.
    RunFor(1.f);
    EXPECT_EQ(runner->steps, std::vector<std::string>{"begin"});
    // Zero blocks in use shows that the coroutine frames were released as well, not just left
    // unscheduled.
    EXPECT_EQ(FramePool::BlocksInUse(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    runner->StartCoroutine(runner->Seconds(0.1f));
    runner->SetEnabled(false);
    RunFor(0.2f);
    EXPECT_EQ(runner->steps.size(), 2u);
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndFreesTheirFrames) {
    runner->StartCoroutine(runner->Seconds(0.1f));
    Destroy(runner->gameObject());
    Frames(1);
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
    EXPECT_EQ(FramePool::BlocksInUse(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnErrorLine) {
    runner->gameObject()->SetActive(false);
    Coroutine c = runner->StartCoroutine(runner->Seconds(0.1f));
    EXPECT_FALSE(c.IsRunning());
    // Calling Seconds only creates the routine; its body has not begun, so not even begin is
    // logged when the start is refused.
    EXPECT_TRUE(runner->steps.empty());
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Runner' is inactive!"));
}

TEST_F(RoutineTest, StopCoroutineEndsOneRoutine) {
    Coroutine a = runner->StartCoroutine(runner->Frames(2));
    runner->StartCoroutine(runner->Seconds(0.01f));
    runner->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    // Five frames would be enough for the stopped Frames(2) to log its entry, so a size of 2 shows
    // that it did not resume.
    Frames(5);
    EXPECT_EQ(runner->steps.size(), 2u);  // begin, after
}

TEST_F(RoutineTest, AnExceptionInARoutineReachesTheFrameLoop) {
    runner->StartCoroutine(runner->Throws());
    // Throws waits one frame first, so the exception leaves through the frame loop and not through
    // StartCoroutine. The routine is then gone from the running count.
    EXPECT_THROW(Frames(1), std::runtime_error);
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
}

// ---- a waiter on another routine

class Watcher : public MonoBehaviour {
public:
    std::vector<uint64_t> resumedAt;
    Routine Watch(Coroutine target) {
        co_await target;
        resumedAt.push_back(Time::frameCount());
    }
};

enum class Ending { Finishes, Stopped, StoppedWithAll, OwnerDeactivated, OwnerDestroyed };

class WaiterTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(WaiterTest, AWaiterResumesInTheSameFrameItsRoutineEndsWhetherFinishedOrStopped) {
    // The watcher sits on its own object, so deactivating or destroying the runner's object ends
    // the target but not the waiter.
    auto* watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    Coroutine target = runner->StartCoroutine(runner->Seconds(0.1f));
    watcher->StartCoroutine(watcher->Watch(target));
    // Two frames are about 0.033 s, so the target's 0.1 s wait is still open.
    Frames(2);
    ASSERT_TRUE(target.IsRunning());
    switch (GetParam()) {
        case Ending::Finishes:
            // Stepping one frame at a time stops right after the frame in which the target ends,
            // so endFrame below is that frame's number.
            while (target.IsRunning())
                Frames(1);
            break;
        case Ending::Stopped:
            runner->StopCoroutine(target);
            break;
        case Ending::StoppedWithAll:
            runner->StopAllCoroutines();
            break;
        case Ending::OwnerDeactivated:
            runner->gameObject()->SetActive(false);
            break;
        case Ending::OwnerDestroyed:
            Destroy(runner->gameObject());
            Frames(1);
            break;
    }
    const uint64_t endFrame = runtime->clock.frameCount;
    EXPECT_FALSE(target.IsRunning());
    // In the stop and deactivate cases no frame has run since the target ended, so the waiter must
    // have resumed inside that call.
    EXPECT_EQ(watcher->resumedAt, std::vector<uint64_t>{endFrame});
    Frames(2);
    EXPECT_EQ(watcher->resumedAt.size(), 1u);
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, WaiterTest,
                         ::testing::Values(Ending::Finishes, Ending::Stopped, Ending::StoppedWithAll,
                                           Ending::OwnerDeactivated, Ending::OwnerDestroyed));

TEST_F(RoutineTest, ManyWaitersWakeInTheOrderTheyBeganToWait) {
    std::vector<int> order;
    struct Queue : MonoBehaviour {
        std::vector<int>* order = nullptr;
        Routine Wait(Coroutine target, int id) {
            co_await target;
            order->push_back(id);
        }
    };
    auto* queue = GameObject::Create("Queue")->AddComponent<Queue>();
    queue->order = &order;
    Coroutine target = runner->StartCoroutine(runner->Seconds(1.f));
    Coroutine third;
    for (int id = 0; id < 5; ++id) {
        Coroutine c = queue->StartCoroutine(queue->Wait(target, id));
        // Keeps the waiter with id 3, the one missing from the expected order.
        if (id == 3) third = c;
    }
    queue->StopCoroutine(third);  // a waiter stopped while it waits is simply gone
    // Stopping the target wakes its waiters before the call returns: order is checked with no
    // frame run in between.
    runner->StopCoroutine(target);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
}

// ---- routines started while their object is torn down

int g_lingerBegun = 0, g_lingerResumed = 0;

class Mourner : public MonoBehaviour {
public:
    int touched = 0;
    // The two counts are globals because they are read after the owner has been destroyed, while
    // touched lives in the owner.
    Routine Linger() {
        ++g_lingerBegun;
        co_await WaitForNextFrame{};
        ++touched;  // on a freed owner, were it to run
        ++g_lingerResumed;
    }

protected:
    void OnDestroy() override { StartCoroutine(Linger()); }
};

// Starts one on its sibling from its OnDisable, after the sibling's own routines were stopped.
class Closer : public MonoBehaviour {
public:
    Mourner* sibling = nullptr;

protected:
    // Adds a start to the teardown only when the whole object goes, since Closer is a component of
    // its own.
    void OnDisable() override { sibling->StartCoroutine(sibling->Linger()); }
};

enum class Teardown { DestroyObject, DestroyComponent, SceneLoad, Quit };

class TeardownTest : public RuntimeTest, public ::testing::WithParamInterface<Teardown> {};

TEST_P(TeardownTest, ARoutineStartedDuringTheTeardownRunsToItsFirstWaitAndGoesWithItsObject) {
    Mourner* mourner = nullptr;
    build = [&] {
        GameObject* o = GameObject::Create("Mourner");
        mourner = o->AddComponent<Mourner>();
        o->AddComponent<Closer>()->sibling = mourner;
    };
    Launch();
    // The globals carry over from one parameter to the next, so they are cleared here, before the
    // teardown begins.
    g_lingerBegun = g_lingerResumed = 0;
    int begun = 2;  // from Closer.OnDisable and Mourner.OnDestroy
    switch (GetParam()) {
        case Teardown::DestroyObject:
            Destroy(mourner->gameObject());
            Frames(1);
            break;
        case Teardown::DestroyComponent:
            // Only the Mourner goes; Closer stays enabled, so its OnDisable does not run and just
            // the start from OnDestroy counts.
            Destroy(static_cast<Component*>(mourner));
            Frames(1);
            begun = 1;
            break;
        case Teardown::SceneLoad:
            // With the callback gone, the load cannot build a second Mourner and overwrite the
            // pointer.
            build = nullptr;
            runtime->LoadScene(1);
            Frames(1);
            break;
        case Teardown::Quit:
            runtime->Quit();
            break;
    }
    EXPECT_EQ(g_lingerBegun, begun);
    EXPECT_EQ(runtime->routines.RunningCount(), 0u);
    // Gives a routine wrongly kept alive some frames in which to resume; Linger would need just
    // one.
    Frames(3);
    EXPECT_EQ(g_lingerResumed, 0);
    EXPECT_EQ(FramePool::BlocksInUse(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TeardownTest,
                         ::testing::Values(Teardown::DestroyObject, Teardown::DestroyComponent, Teardown::SceneLoad,
                                           Teardown::Quit));

}  // namespace
}  // namespace EngineTest

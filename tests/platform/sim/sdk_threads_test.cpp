/*
 * Exercises the scheduler that stands in for SDK threads. Work queued with After, OffMainThread or
 * MainThread::Post waits until a frame runs; it is then delivered on the main thread or a worker,
 * and a worker can post back to the main thread. The cases pin down due times, ordering within a
 * frame, and what a reset drops. They share the runtime's clock and the static queues, which is
 * why the fixture empties those around each launch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AppStatics.h"
#include "platform/engine/MainThread.h"
#include "platform/sim/SdkThreads.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace EngineTest;

class SdkThreadsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The queues are static and outlive a test, so they are emptied before Launch, and again
        // in TearDown while the runtime still exists.
        AppStatics::ResetAll();
        Launch();
    }
    void TearDown() override {
        AppStatics::ResetAll();
        RuntimeTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
};

TEST_F(SdkThreadsTest, AfterRunsOnceItsRealTimeHasPassed) {
    std::vector<std::string> ran;
    double started = runtime->clock.realtime;
    double at = -1;
    Sim::After(0.1, [&] {
        ran.push_back("late");
        at = runtime->clock.realtime;
    });
    // Queued second but due first: delivery follows the due time, not the order of the calls. Six
    // frames make 0.1 s, which is when the other one runs.
    Sim::After(0.05, [&] { ran.push_back("early"); });
    Frames(3);  // 0.05 s
    EXPECT_EQ(ran, (std::vector<std::string>{"early"}));
    Frames(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    EXPECT_GE(at - started, 0.1 - 1e-9);
    EXPECT_LT(at - started, 0.1 + kFrame);
    EXPECT_EQ(Sim::PendingSdkWork(), 0);
}

TEST_F(SdkThreadsTest, RealTimeIgnoresTheTimeScale) {
    // A scale of zero stops game time, so only real time can bring the work due.
    runtime->clock.timeScale = 0.f;
    bool ran = false;
    Sim::After(0.2, [&] { ran = true; });
    Frames(13);  // 0.216 s of real time, no game time
    EXPECT_TRUE(ran);
}

TEST_F(SdkThreadsTest, WorkerDeliveryRunsOffTheMainThreadAndMarshalsBack) {
    // Both flags start at the opposite of the expected value, so a worker that never ran fails the
    // checks. They are atomic because another thread writes them; the posted lambda's variables
    // are written on the main thread.
    std::atomic<bool> onWorker{false}, workerSawMain{true};
    std::thread::id mainId = std::this_thread::get_id();
    std::thread::id postedRanOn;
    int postedFrames = -1;
    Sim::After(
        0.0,
        [&] {
            onWorker = std::this_thread::get_id() != mainId;
            workerSawMain = MainThread::IsCurrent();
            MainThread::Post([&] {
                postedRanOn = std::this_thread::get_id();
                postedFrames = runtime->clock.frameCount;
            });
        },
        Sim::Delivery::Worker);
    int frameBefore = runtime->clock.frameCount;
    Frames(1);
    EXPECT_TRUE(onWorker.load());
    EXPECT_FALSE(workerSawMain.load());
    // Posted from the worker, run on the main thread in the same frame's point.
    EXPECT_EQ(postedRanOn, mainId);
    EXPECT_EQ(postedFrames, frameBefore + 1);
    EXPECT_TRUE(MainThread::IsCurrent());
}

TEST_F(SdkThreadsTest, PostedWorkRunsBeforeUpdateInOrder) {
    std::vector<std::string> order;
    GameObject* go = GameObject::Create("Watcher");
    auto* probe = go->AddComponent<Probe>();
    probe->onUpdate = [&](Probe&) { order.push_back("Update"); };
    // One frame gets the new component past its start, and its Update entry is then cleared away.
    Frames(1);
    order.clear();
    MainThread::Post([&] { order.push_back("first"); });
    Sim::OffMainThread([&] { MainThread::Post([&order] { order.push_back("from worker"); }); });
    MainThread::Post([&] { order.push_back("second"); });
    Frames(1);
    // The worker was requested between the two posts, yet its own post arrives only once the
    // worker runs, behind those already queued. All three still come before Update.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "from worker", "Update"}));
}

TEST_F(SdkThreadsTest, ANewLaunchDropsWhatTheLastLeft) {
    bool ran = false;
    Sim::After(0.01, [&] { ran = true; });
    Sim::OffMainThread([&] { ran = true; });
    MainThread::Post([&] { ran = true; });
    // After and OffMainThread count here; the posted lambda sits in the main thread's own queue.
    EXPECT_EQ(Sim::PendingSdkWork(), 2);
    AppStatics::ResetAll();
    EXPECT_EQ(Sim::PendingSdkWork(), 0);
    EXPECT_EQ(MainThread::Pending(), 0u);
    Frames(3);
    EXPECT_FALSE(ran);
}

TEST_F(SdkThreadsTest, NoFramesNoDelivery) {
    // In the background (or under a full-screen ad) the clock runs but no frame point comes.
    bool ran = false;
    Sim::After(0.5, [&] { ran = true; });
    runtime->AdvanceRealtime(10.0);
    EXPECT_FALSE(ran);
    Frames(1);
    EXPECT_TRUE(ran);
}

}  // namespace

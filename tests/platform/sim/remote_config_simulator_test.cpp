// The simulated remote-configuration service: what a fetch brings and when it becomes visible,
// what failure, throttling and a pending fetch leave behind, and the thread its answers come on.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Services.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/RemoteConfigSimulator.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace Engine;
using Sdk::FetchFailureReason;
using Sdk::LastFetchStatus;

// Each test gets its own launch, server and settings. Requests are started on the service and then
// carried to their answer by running frames, while the device time that governs cache age and
// throttling is moved by hand.
class RemoteConfigSimulatorTest : public EngineTest::RuntimeTest {
protected:
    void SetUp() override {
        // A launch of its own: no statics (instances, reported values, queued SDK work) left over.
        AppStatics::ResetAll();
        RuntimeTest::SetUp();
        // The settings go in before Launch, so whatever starts there already sees them. Replace
        // hands back the previous pointer, which TearDown restores because this object dies with
        // the test.
        previousSettings = Services::Replace(&Services::simSettings, &settings);
        Launch();
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        Services::Replace(&Services::simSettings, previousSettings);
        RuntimeTest::TearDown();
    }

    // Runs frames for `seconds` of the simulated clock.
    void RunFor(double seconds) {
        // The extra frame makes up for the fraction cut off by the cast, so at least the requested
        // time passes: 1.0 s gives 61 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i)
            runtime->Frame(kFrame);
    }

    // One fetch to its end; the result and the thread it came on.
    Sdk::TaskResult FetchNow(double expiry = 0.0) {
        std::optional<Sdk::TaskResult> result;
        service.Fetch(expiry, [&](const Sdk::TaskResult& r) {
            answeredOn = std::this_thread::get_id();
            result = r;
        });
        // The callback writes its captured locals while these frames run, so the wait has to be
        // longer than a fetch takes.
        RunFor(1.0);
        EXPECT_TRUE(result.has_value()) << "the fetch never answered";
        // A missing answer has already been reported above. The default result lets the calling
        // test go on without reading an empty optional.
        return result.value_or(Sdk::TaskResult{});
    }
    bool ActivateNow() {
        std::optional<bool> changed;
        // The flag says whether activation changed the visible values, not whether the call
        // succeeded: after a failed fetch it is false.
        service.Activate([&](bool c) { changed = c; });
        RunFor(0.1);
        EXPECT_TRUE(changed.has_value());
        return changed.value_or(false);
    }
    void RegisterDefaults() {
        bool done = false;
        service.SetDefaults({{"AdTime", BoxedDefault(20.0f)}, {"GridAdBtn", BoxedDefault(false)}},
                            [&](const Sdk::TaskResult&) { done = true; });
        RunFor(0.1);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(done);
    }

    Sim::SimSettings settings;
    Sim::SimSettings* previousSettings = nullptr;
    RemoteConfigServer server;
    // Frames do not move this clock. Tests add to it directly to age the cache or to end a
    // throttling period.
    double deviceNow = 1'800'000'000.0;
    // The service holds a pointer to the server and reads deviceNow through this object, so it is
    // declared after both: it is built last and destroyed before them.
    Sim::RemoteConfigSimulator service{&server, [this] { return deviceNow; }, {}};
    std::thread::id mainThread, answeredOn;
};

TEST_F(RemoteConfigSimulatorTest, FetchedValuesShowOnlyOnceActivated) {
    RegisterDefaults();
    server.Set("AdTime", "35");
    // The default was registered as the number 20.0f and reads back as the text "20".
    EXPECT_EQ(service.GetValue("AdTime").text, "20");
    EXPECT_EQ(service.GetValue("AdTime").source, ConfigValue::Source::Default);

    EXPECT_TRUE(FetchNow().completed);
    EXPECT_NE(answeredOn, mainThread);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service.GetValue("AdTime").text, "20");  // fetched, not active yet

    EXPECT_TRUE(ActivateNow());
    EXPECT_EQ(service.GetValue("AdTime").text, "35");
    EXPECT_EQ(service.GetValue("AdTime").source, ConfigValue::Source::Remote);
    // Lookup falls through three levels: an activated remote value, then a registered default,
    // then a static value that reads as 0 for an unknown key.
    EXPECT_EQ(service.GetValue("GridAdBtn").source, ConfigValue::Source::Default);
    EXPECT_EQ(service.GetValue("Unknown").source, ConfigValue::Source::Static);
    EXPECT_EQ(service.GetValue("Unknown").LongValue(), 0);
}

TEST_F(RemoteConfigSimulatorTest, ActivatingAfterAFailedFetchKeepsThePreviousValues) {
    RegisterDefaults();
    server.Set("AdTime", "35");
    FetchNow();
    ActivateNow();
    server.Set("AdTime", "50");
    settings.fetch = Sim::FetchOutcome::Fail;
    Sdk::TaskResult failed = FetchNow();
    EXPECT_FALSE(failed.completed);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    // Activation finds nothing new, because the failed fetch left no values behind. The 35
    // activated earlier stays, and the server's 50 never shows.
    EXPECT_FALSE(ActivateNow());
    EXPECT_EQ(service.GetValue("AdTime").text, "35");
}

TEST_F(RemoteConfigSimulatorTest, ThrottlingRefusesEveryFetchUntilItEnds) {
    settings.fetch = Sim::FetchOutcome::Throttled;
    EXPECT_FALSE(FetchNow().completed);
    // This is a copy, so the end time noted here survives the later fetches and can be used to
    // step past the throttling.
    Sdk::ConfigInfo info = service.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_DOUBLE_EQ(info.throttledEndTime, deviceNow + Sim::RemoteConfigSimulator::kThrottleSeconds);
    // Counts are compared with this reading, so it does not matter whether the throttled fetch
    // itself was counted.
    int asked = service.ServerFetches();

    // The server would answer now, but the client does not ask it before the throttling ends.
    settings.fetch = Sim::FetchOutcome::Ok;
    deviceNow += 60;
    EXPECT_FALSE(FetchNow().completed);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(service.ServerFetches(), asked);

    deviceNow = info.throttledEndTime + 1;
    EXPECT_TRUE(FetchNow().completed);
    EXPECT_EQ(service.ServerFetches(), asked + 1);
}

TEST_F(RemoteConfigSimulatorTest, OfflineTheFetchFailsWithAnError) {
    settings.network = false;
    EXPECT_FALSE(FetchNow().completed);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    // Without a network the request never gets as far as the server, so its counter stays at zero.
    EXPECT_EQ(service.ServerFetches(), 0);
}

TEST_F(RemoteConfigSimulatorTest, APendingFetchEndsWithTheStatusStillPending) {
    settings.fetch = Sim::FetchOutcome::Pending;
    // A completed task is not proof of new values; callers have to look at the fetch status as
    // well.
    EXPECT_TRUE(FetchNow().completed);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Pending);
}

TEST_F(RemoteConfigSimulatorTest, ACacheYoungerThanTheExpiryIsUsedWithoutAsking) {
    server.Set("AdTime", "35");
    FetchNow();
    deviceNow += 10;
    // The cache is 10 s old and the accepted age is 60 s, so the first fetch's result is used and
    // the count stays at 1.
    FetchNow(60.0);
    EXPECT_EQ(service.ServerFetches(), 1);
    FetchNow(0.0);  // zero: always ask
    EXPECT_EQ(service.ServerFetches(), 2);
}

TEST_F(RemoteConfigSimulatorTest, TheOutcomeIsDecidedWhenTheFetchReachesTheServer) {
    std::optional<Sdk::TaskResult> result;
    service.Fetch(0.0, [&](const Sdk::TaskResult& r) { result = r; });
    // No frame has run since the call, so a simulator that read the outcome inside Fetch would
    // still see success.
    settings.fetch = Sim::FetchOutcome::Fail;  // written while the fetch is on its way
    RunFor(1.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->completed);
}

struct StartCase {
    Sim::StartOutcome outcome;
    std::optional<Sdk::DependencyStatus> answer;  // nullopt: never answers
    bool throws;
};
// The base fixture is already a test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class DependencyCheck : public RemoteConfigSimulatorTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DependencyCheck, AnswersOnAWorkerAsTheStartSettingSays) {
    settings.start["remote"] = GetParam().outcome;
    std::optional<Sdk::DependencyStatus> answer;
    // Wrapping the call lets both branches below use the same one, either expecting the exception
    // or calling plainly.
    auto check = [&] {
        service.CheckAndFixDependencies([&](Sdk::DependencyStatus s) {
            answeredOn = std::this_thread::get_id();
            answer = s;
        });
    };
    if (GetParam().throws) {
        EXPECT_THROW(check(), std::exception);
    } else {
        check();
    }
    // Time runs on after a throw too, which shows that no late answer follows. An empty optional
    // on both sides then compares equal.
    RunFor(2.0);
    EXPECT_EQ(answer, GetParam().answer);
    if (answer) {
        EXPECT_NE(answeredOn, mainThread);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DependencyCheck,
                         ::testing::Values(StartCase{Sim::StartOutcome::Ok, Sdk::DependencyStatus::Available, false},
                                           StartCase{Sim::StartOutcome::Fail, Sdk::DependencyStatus::UnavailableOther,
                                                     false},
                                           StartCase{Sim::StartOutcome::Silent, std::nullopt, false},
                                           StartCase{Sim::StartOutcome::Throw, std::nullopt, true}));

}  // namespace

// The remote-configuration plug-in on the simulated service: its start status through every way
// the service answers, the log lines of each, the values GetKey answers with afterwards, and the
// one error line a value that does not parse costs.

#include <gtest/gtest.h>

#include "adapters/FirebaseManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Services.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/RemoteConfigSimulator.h"
#include "platform/sim/SimSettings.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace Engine;
using namespace QuorvelMediation;
using Status = InitializationProcess;

// Each test runs in a launch of its own, with the simulated service, its settings and a memory log
// swapped in for whatever was installed before. A test prepares `settings` and `server` first,
// then calls Start and judges the outcome by the plug-in's status, the log lines and GetKey.
class FirebaseManagerTest : public EngineTest::RuntimeTest {
protected:
    void SetUp() override {
        // A launch of its own: no statics (instances, reported values, queued SDK work) left over.
        AppStatics::ResetAll();
        RuntimeTest::SetUp();
        // Replace hands back the pointer it displaced; it is kept so that TearDown can put it
        // back.
        previousSettings = Services::Replace(&Services::simSettings, &settings);
        previousSdk = Services::Replace(&Services::remoteConfigSdk, static_cast<Sdk::RemoteConfig*>(&service));
        previousSink = Debug::Sink();
        Debug::SetSink(&log);
        // Has to be assigned before Launch below: the component pointers the tests use stay null
        // until this callback has run.
        build = [this] {
            GameObject* layer = GameObject::Create("SDKManager");
            sdk = layer->AddComponent<SDKManager>();
            plugins = layer->AddComponent<PluginsInitializerScript>();
            remote = layer->AddComponent<FirebaseManager>();
            remote->ShowVerbose = true;
            ads = layer->AddComponent<CustomAdsScript>();
            sdk->pluginsInitializerScript = plugins;
            sdk->firebaseManager = remote;
        };
        Launch();
    }
    void TearDown() override {
        // The runtime goes down first, while the log and the simulated service are still
        // installed. The old pointers must be back before the fixture dies, because `log`,
        // `settings` and `service` are its members and would be left dangling.
        RuntimeTest::TearDown();
        AppStatics::ResetAll();
        Debug::SetSink(previousSink);
        Services::Replace(&Services::remoteConfigSdk, previousSdk);
        Services::Replace(&Services::simSettings, previousSettings);
    }

    void RunFor(double seconds) {
        // Counts in sixtieths of a second, plus one frame for what the cast cuts off: 3.0 s gives
        // 181 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i)
            runtime->Frame(kFrame);
    }
    // Starts the plug-in and gives the service time to answer everything.
    Status Start() {
        // Calls the plug-in directly instead of going through the start-up sequence, so the status
        // read at the end is what the plug-in itself reported. A test that expects an exception
        // calls ConfigFireBase without this helper.
        remote->ConfigFireBase();
        RunFor(3.0);
        return plugins->FirebaseInitialized;
    }
    // The index of the first log line holding `text`, or -1.
    int LineOf(std::string_view text) const {
        const auto& lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    int CountOf(std::string_view text) const {
        int n = 0;
        // Adds one for a line that holds the text, however often the text occurs within it.
        for (const auto& line : log.Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }

    Sim::SimSettings settings;
    Sim::SimSettings* previousSettings = nullptr;
    Sdk::RemoteConfig* previousSdk = nullptr;
    LogSink* previousSink = nullptr;
    MemoryLogSink log;
    RemoteConfigServer server;
    // The simulator reads this through the lambda below, as seconds since the epoch, so the
    // throttling end it reports is a fixed date. It is declared, like `server`, ahead of
    // `service`, which is built from both.
    double deviceNow = 1'800'000'000.0;
    Sim::RemoteConfigSimulator service{&server, [this] { return deviceNow; }, {}};
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    FirebaseManager* remote = nullptr;
    CustomAdsScript* ads = nullptr;
};

TEST_F(FirebaseManagerTest, ASuccessfulFetchActivatesTheServersValuesAndLogsInOrder) {
    server.Set("AdTime", "35");
    server.Set("Reviewbool", "true");
    EXPECT_EQ(Start(), Status::Successfull);
    int defaults = LineOf("FirebaseTag : Default Values Are Set");
    // Still the default 20, not the server's 35, because this line is written before the fetch.
    int key = LineOf("FirebaseTag : Key : AdTime : Value : 20");
    int fetching = LineOf("FirebaseTag : Fetching data");
    int loaded = LineOf("FirebaseTag : Remote data loaded and ready in");
    // Only AdTime and Reviewbool were set on the server; the other nine values in this line are
    // defaults. ShowVerbose reads false here although the component's own flag of that name is
    // true.
    int values = LineOf(
        "FirebaseTag : PingThresholdForMed : 120 : Reviewbool : true : ShowVerbose : false : "
        "StartAdTime : -1 : AdTime : 35 : NoActiveAd : -1 : AdType : 1 : GridAdBtn : false : "
        "AdOnGameEnd : false : EndModel : false : DirectInGame : false");
    // A line that is not found has index -1, which sorts before everything. The comparisons below
    // therefore prove that the later lines exist, since each must exceed an index of at least -1,
    // but the first one needs a presence check.
    ASSERT_GE(LineOf("FirebaseTag : Default Values"), 0);
    EXPECT_LT(defaults, key);
    EXPECT_LT(key, fetching);
    EXPECT_LT(fetching, loaded);
    EXPECT_LT(loaded, values);
    EXPECT_EQ(FirebaseManager::GetKey("AdTime").DoubleValue(), 35.0);
    // The remote key of the same name never reaches the component's own review flag.
    EXPECT_FALSE(remote->ReviewBool);
    EXPECT_TRUE(remote->app);
}

struct FailureCase {
    const char* name;
    Sim::FetchOutcome fetch;
    bool network;
    const char* line;  // nullptr: no reason line
    // Text belonging to a different outcome, which must not appear; it shows that the failure was
    // not reported under two reasons.
    const char* absent;
};
class FetchFailure : public FirebaseManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailure, LeavesTheDefaultsAndReportsFailed) {
    settings.fetch = GetParam().fetch;
    settings.network = GetParam().network;
    // Differs from the default of 1 on purpose: reading 1 at the end proves that the server's
    // value was never activated.
    server.Set("AdType", "0");
    EXPECT_EQ(Start(), Status::Failed);
    if (GetParam().line) {
        EXPECT_GE(LineOf(GetParam().line), 0) << GetParam().line;
    }
    EXPECT_EQ(LineOf(GetParam().absent), -1) << GetParam().absent;
    EXPECT_EQ(LineOf("Remote data loaded and ready in"), -1);
    EXPECT_EQ(FirebaseManager::GetKey("AdType").LongValue(), 1);
}

// The offline row leaves the fetch outcome at Ok, so its failure comes from the missing network
// alone.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchFailure,
    ::testing::Values(FailureCase{"throttled", Sim::FetchOutcome::Throttled, true,
                                  "FirebaseTag : Fetch throttled until ", "Fetch failed for unknown reason"},
                      FailureCase{"error", Sim::FetchOutcome::Fail, true,
                                  "FirebaseTag : Fetch failed for unknown reason", "Fetch throttled"},
                      FailureCase{"offline", Sim::FetchOutcome::Ok, false,
                                  "FirebaseTag : Fetch Failed : ", "Fetch throttled"},
                      FailureCase{"pending", Sim::FetchOutcome::Pending, true,
                                  "FirebaseTag : Latest Fetch call still pending.", "Fetch Failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirebaseManagerTest, ThrottledLineNamesTheEndOfTheThrottling) {
    settings.fetch = Sim::FetchOutcome::Throttled;
    Start();
    // 1 800 000 000 s after the epoch plus the hour of throttling: 2027-01-15 09:00:00 UTC.
    EXPECT_GE(LineOf("FirebaseTag : Fetch throttled until 01/15/2027 09:00:00"), 0);
}

TEST_F(FirebaseManagerTest, MissingDependenciesFailWithoutRegisteringOrFetching) {
    settings.start["remote"] = Sim::StartOutcome::Fail;
    EXPECT_EQ(Start(), Status::Failed);
    EXPECT_GE(LineOf("Could not resolve all Firebase dependencies: UnavailableOther"), 0);
    EXPECT_EQ(LineOf("Default Values"), -1);
    EXPECT_EQ(service.ServerFetches(), 0);
    EXPECT_FALSE(remote->app);
    // Whatever never started, the callers read their coded defaults.
    EXPECT_EQ(FirebaseManager::GetKey("AdTime").DoubleValue(), 20.0);
    EXPECT_EQ(FirebaseManager::GetKey("StartAdTime").DoubleValue(), -1.0);
}

TEST_F(FirebaseManagerTest, ASilentServiceNeverGetsToTheDefaults) {
    settings.start["remote"] = Sim::StartOutcome::Silent;
    // There is no time limit to wait for within the 3 s that Start runs: an unanswered dependency
    // check leaves the status at InProgress, not Failed.
    EXPECT_EQ(Start(), Status::InProgress);
    EXPECT_EQ(LineOf("Default Values"), -1);
    EXPECT_FALSE(remote->app);
}

TEST_F(FirebaseManagerTest, AStartThatThrowsReachesTheCaller) {
    // The start-up sequence catches it and reports the plug-in Failed.
    settings.start["remote"] = Sim::StartOutcome::Throw;
    EXPECT_THROW(remote->ConfigFireBase(), std::exception);
}

struct BadValue {
    const char* key;
    const char* text;
    const char* asType;
    // A double for all three types, so that one table can hold them: a boolean is compared as 0 or
    // 1 and an integer after conversion.
    double expected;  // what the reading answers (the coded default)
};
class ValueThatDoesNotParse : public FirebaseManagerTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(ValueThatDoesNotParse, ReadsAsTheCodedDefaultWithOneErrorLine) {
    const BadValue& v = GetParam();
    server.Set(v.key, v.text);
    // A value that does not parse is no failure of the fetch: the plug-in still reports success,
    // and the problem shows only when the value is read.
    ASSERT_EQ(Start(), Status::Successfull);  // the remote-values line reads it too
    std::string type = v.asType;
    // Three readings on top of the one made by the values line, yet a single error line is
    // expected below. Which values were already reported is static state, so the reset in SetUp is
    // what lets each case see its own first report.
    for (int i = 0; i < 3; ++i) {
        ConfigValue value = FirebaseManager::GetKey(v.key);
        double read = type == "boolean"   ? (value.BooleanValue() ? 1.0 : 0.0)
                      : type == "integer" ? static_cast<double>(value.LongValue())
                                          : value.DoubleValue();
        EXPECT_EQ(read, v.expected);
    }
    // For the first row this is: remote value "3.5" under "AdType".
    std::string line = std::string("remote value \"") + v.text + "\" under \"" + v.key + "\"";
    EXPECT_EQ(CountOf(line), 1) << line;
    int at = LineOf(line);
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.Lines()[static_cast<std::size_t>(at)].level, LogLevel::Error);
}

// An integer key is not rounded or cut: "3.5" under AdType answers the coded default 1, not 3.
INSTANTIATE_TEST_SUITE_P(Values, ValueThatDoesNotParse,
                         ::testing::Values(BadValue{"AdType", "3.5", "integer", 1},
                                           BadValue{"GridAdBtn", "maybe", "boolean", 0},
                                           BadValue{"AdTime", "soon", "number", 20},
                                           BadValue{"PingThresholdForMed", "", "integer", 120}));

}  // namespace

/*
 * Runs an AnalyticsManager inside a test runtime and checks what its calls leave in an outbox. The
 * fixture puts simulated SDKs into a scoped set of services, launches a scene holding one manager,
 * and the tests then read events back by service name, "product" or "attribution". Level events
 * are checked as a table of call sequences, since what a call sends depends on whether a level is
 * already open. That open flag and the manager's Instance are static, so they outlive a runtime
 * and have to be reset between tests. Where a whole event is compared as text, the order of its
 * fields counts too.
 */
#include <gtest/gtest.h>

#include "adapters/AnalyticsManager.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AppAnalyticsSim.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/MediationConsentSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace QuorvelMediation;
using Engine::Services;

class AnalyticsManagerTest : public EngineTest::RuntimeTest {
protected:
    // The services must be in scope before Launch, because launching creates the manager. The
    // closing assertion makes sure the component under test is also the one registered as
    // Instance.
    void SetUp() override {
        RuntimeTest::SetUp();
        // Works on a copy of the current services, so whatever is not replaced here stays as it
        // was.
        Services services = Services::Current();
        services.outbox = &outbox;
        services.productAnalytics = &product;
        services.attribution = &attribution;
        services.appAnalytics = &app;
        services.mediationConsent = &mediation;
        scope_.emplace(services);
        // These two simulators are started by hand, so the tests do not depend on start-up code
        // elsewhere to make them ready.
        product.Initialize();
        attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
        // The runtime owns the component; `manager` is a plain pointer that is valid only until
        // runtime.reset() in TearDown.
        build = [this] { manager = runtime->CreateObject("Analytics")->AddComponent<AnalyticsManager>(); };
        Launch();
        ASSERT_EQ(AnalyticsManager::Instance.Get(), manager);
    }
    // The runtime goes first, while the simulated services are still in scope for anything that
    // runs as it is destroyed. The statics are cleared last: an open flag left at true would make
    // the next test's first SendLevelStart send nothing.
    void TearDown() override {
        runtime.reset();
        scope_.reset();
        AnalyticsManager::Instance = nullptr;
        AnalyticsManager::LevelStartEventIsSent = false;
    }

    // Keeps the order in which the events were written, so comparing the whole list also catches
    // an extra or a swapped event.
    std::vector<std::string> Names(std::string_view service) const {
        std::vector<std::string> names;
        for (const auto& e : outbox.Read(service))
            names.push_back(e["name"].get<std::string>());
        return names;
    }
    // With no events this gives a null JSON value, so a check such as Last("product")["status"]
    // fails as a mismatch instead of reading past an empty list.
    nlohmann::ordered_json Last(std::string_view service) const {
        auto events = outbox.Read(service);
        return events.empty() ? nlohmann::ordered_json() : events.back();
    }

    // The services hold plain pointers to these members. They are declared before scope_, so they
    // are destroyed after it even if TearDown did not get to reset it.
    Engine::Outbox outbox;
    Sim::ProductAnalyticsSim product;
    Sim::AttributionSim attribution;
    Sim::AppAnalyticsSim app;
    Sim::MediationConsentSim mediation;
    AnalyticsManager* manager = nullptr;

private:
    std::optional<Engine::ScopedServices> scope_;
};

using Steps = void (*)(AnalyticsManager&);

// One sequence of calls on a fresh manager, with the events it must send and the state it must end
// in.
struct LevelCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; all they work on is
    // the manager passed in.
    Steps steps;
    std::vector<std::string> events;  // product-analytics event names, in order
    // The expected LevelStartEventIsSent after the last step: true while a level has started and
    // not yet been closed.
    bool openAfter;
};

class LevelEvents : public AnalyticsManagerTest, public testing::WithParamInterface<LevelCase> {};

// The two states are "no level open" and "level open". A start counts only in the first and an end
// only in the second; the table below covers both calls in both states.
TEST_P(LevelEvents, FormATwoStateMachine) {
    GetParam().steps(*manager);
    EXPECT_EQ(Names("product"), GetParam().events);
    EXPECT_EQ(AnalyticsManager::LevelStartEventIsSent, GetParam().openAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelEvents,
                         testing::Values(LevelCase{"StartTwiceThenWin",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelStart(3, "normal");
                                                       // Ignored because level 3 is already open, so the
                                                       // list holds one start and not two.
                                                       m.SendLevelStart(3, "normal");
                                                       m.SendLevelEnd(MissionOverValue::Win, "normal");
                                                   },
                                                   {"Start_Level_3_normal", "Win_Level_3_normal"},
                                                   false},
                                         LevelCase{"TheEndNamesTheLevelOfTheStart",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelStart(4, "normal");
                                                       // Dropped while level 4 is open, and it does not
                                                       // replace the stored number either: the win below is
                                                       // reported as Win_Level_4_normal, not level 5.
                                                       m.SendLevelStart(5, "normal");
                                                       m.SendLevelEnd(MissionOverValue::Win, "normal");
                                                   },
                                                   {"Start_Level_4_normal", "Win_Level_4_normal"},
                                                   false},
                                         LevelCase{"LoseFails",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelStart(7, "hard");
                                                       m.SendLevelEnd(MissionOverValue::lose, "hard");
                                                   },
                                                   {"Start_Level_7_hard", "Lose_Level_7_hard"},
                                                   false},
                                         LevelCase{"LeaveClosesWithoutAnEvent",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelStart(2, "normal");
                                                       // Leaving closes the level silently, so the win on
                                                       // the next step finds nothing open and sends
                                                       // nothing.
                                                       m.SendLevelEnd(MissionOverValue::leave, "normal");
                                                       m.SendLevelEnd(MissionOverValue::Win, "normal");
                                                   },
                                                   {"Start_Level_2_normal"},
                                                   false},
                                         LevelCase{"AnEndWithNoOpenLevelIsNothing",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelEnd(MissionOverValue::Win, "normal");
                                                   },
                                                   {},
                                                   false},
                                         LevelCase{"ResetClosesWithoutAnEvent",
                                                   [](AnalyticsManager& m) {
                                                       m.SendLevelStart(9, "normal");
                                                       // Closes level 9 without an end event. Without this
                                                       // call the start of level 10 would be ignored; with
                                                       // it, level 10 is sent and is still open at the end.
                                                       m.ResetLevelEventValues();
                                                       m.SendLevelStart(10, "normal");
                                                   },
                                                   {"Start_Level_9_normal", "Start_Level_10_normal"},
                                                   true}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// The outcome is carried twice, in the event name and in a status field: Win becomes "complete"
// and lose becomes "fail".
TEST_F(AnalyticsManagerTest, StatusesOfTheProgressionEvents) {
    manager->SendLevelStart(1, "normal");
    EXPECT_EQ(Last("product")["status"], "start");
    manager->SendLevelEnd(MissionOverValue::Win, "normal");
    EXPECT_EQ(Last("product")["status"], "complete");
    manager->SendLevelStart(2, "normal");
    manager->SendLevelEnd(MissionOverValue::lose, "normal");
    EXPECT_EQ(Last("product")["status"], "fail");
    // Ending a level also puts the stored level number back to 0.
    EXPECT_EQ(manager->currentLevel, 0);
}

TEST_F(AnalyticsManagerTest, QuittingInsideALevelClosesItWithoutAnEvent) {
    manager->SendLevelStart(6, "normal");
    runtime->Quit();
    EXPECT_FALSE(AnalyticsManager::LevelStartEventIsSent);
    EXPECT_EQ(Names("product"), std::vector<std::string>{"Start_Level_6_normal"});
}

// The flag is static and thus shared, so the second manager clears it although the level was
// opened through the first. Instance must keep pointing to the first one.
TEST_F(AnalyticsManagerTest, ASecondCopyClearsTheOpenLevelAndRemovesItself) {
    manager->SendLevelStart(6, "normal");
    Engine::GameObject* second = runtime->CreateObject("Analytics 2");
    second->AddComponent<AnalyticsManager>();
    // Gives the duplicate's object time to be removed before the lookup by name.
    Frames(2);
    EXPECT_FALSE(AnalyticsManager::LevelStartEventIsSent);
    EXPECT_EQ(AnalyticsManager::Instance.Get(), manager);
    EXPECT_EQ(runtime->FindObject("Analytics 2"), nullptr);
}

TEST_F(AnalyticsManagerTest, GameStartAndErrors) {
    manager->GameStartEvent();
    manager->SendErrorsEvent("Error On ShowBanner: the view is gone");
    auto events = outbox.Read("product");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), R"({"service":"product","name":"Game_Started"})");
    // The message is appended directly to the fixed prefix, with no separator between them.
    EXPECT_EQ(events[1]["name"], "all_try_catch_errosError On ShowBanner: the view is gone");
    EXPECT_EQ(events[1]["severity"], "critical");
}

// ShowCall leaves the outbox empty for both kinds of ad; an event is written only for Impression.
TEST_F(AnalyticsManagerTest, OnlyImpressionsAreAdEvents) {
    manager->SendAdsEvent(AdsType::Admob, AdsCall::ShowCall);
    manager->SendNativeAdsEvent(AdsType::Mediation, AdsCall::ShowCall);
    EXPECT_TRUE(outbox.Read("product").empty());
    manager->SendAdsEvent(AdsType::Mediation, AdsCall::Impression);
    EXPECT_EQ(
        Last("product").dump(),
        R"({"service":"product","name":"ad","action":"show","type":"interstitial","sdk":"max","placement":"intersitial"})");
    // Native ads go through a method of their own, which reports the type as "undefined" and tells
    // them apart by the placement.
    manager->SendNativeAdsEvent(AdsType::Admob, AdsCall::Impression);
    EXPECT_EQ(
        Last("product").dump(),
        R"({"service":"product","name":"ad","action":"show","type":"undefined","sdk":"admob","placement":"nativeads"})");
    // Takes the SDK name and the placement as text and passes both on unchanged.
    manager->SendRewardedVideoEvent("max", "ContinueLevel");
    EXPECT_EQ(
        Last("product").dump(),
        R"({"service":"product","name":"ad","action":"reward_received","type":"rewarded_video","sdk":"max","placement":"ContinueLevel"})");
}

// Ad values arrive as whole micros: 1500000 / 1000000 gives 1.5.
TEST_F(AnalyticsManagerTest, DirectRevenueIsMicrosOverAMillionInDollars) {
    manager->PaidEventAdmob({1500000, "EUR", Sdk::AdValuePrecision::Precise}, AdFormat::Banner);
    EXPECT_EQ(Last("attribution").dump(),
              R"({"service":"attribution","name":"ad_revenue","source":"admob_sdk","revenue":1.5,"currency":"USD"})");
    // Divided in single precision, then widened.
    manager->PaidEventAdmob({10000, "USD", Sdk::AdValuePrecision::Estimated}, AdFormat::Banner);
    // In single precision 10000 / 1000000 is the float nearest to 0.01, which widens to about
    // 0.0099999998. Dividing in double would give 0.01 and fail this exact comparison.
    EXPECT_EQ(Last("attribution")["revenue"].get<double>(), static_cast<double>(10000.f / 1000000.f));
}

// Mediation revenue is already in whole units, so 0.0125 passes through undivided. The unit joins
// the format name and the ad unit with an underscore: "Rewarded" and "rw-unit" become
// "Rewarded_rw-unit".
TEST_F(AnalyticsManagerTest, MediationRevenueNamesNetworkAndFormatUnit) {
    Sdk::MediationAdInfo ad;
    ad.adUnitIdentifier = "rw-unit";
    ad.networkName = "Direct Network";
    ad.revenue = 0.0125;
    manager->PaidEventMediation(ad, AdFormat::Rewarded);
    EXPECT_EQ(
        Last("attribution").dump(),
        R"({"service":"attribution","name":"ad_revenue","source":"applovin_max_sdk","revenue":0.0125,"currency":"USD","network":"Direct Network","unit":"Rewarded_rw-unit"})");
}

// The two arguments of AdjustConsentEvent and the flag text expected from the second one.
struct ConsentCase {
    const char* eea;
    char personalised;
    const char* flag;
};

class AdjustConsent : public AnalyticsManagerTest, public testing::WithParamInterface<ConsentCase> {};

// The region text is passed on as given, while the single personalisation decision fills both
// ad_personalization and ad_user_data.
TEST_P(AdjustConsent, SharesThreeGoogleDmaOptionsInOrder) {
    manager->AdjustConsentEvent(GetParam().eea, GetParam().personalised);
    auto event = Last("attribution");
    std::string f = GetParam().flag;
    EXPECT_EQ(event.dump(), std::string(R"({"service":"attribution","name":"third_party_sharing","google_dma.eea":")") +
                                GetParam().eea + R"(","google_dma.ad_personalization":")" + f +
                                R"(","google_dma.ad_user_data":")" + f + R"("})");
}

// Only '1' turns into "1". An undecided '\0' and an unexpected 'x' both count as refusal and give
// "0".
INSTANTIATE_TEST_SUITE_P(Flags, AdjustConsent,
                         testing::Values(ConsentCase{"1", '1', "1"}, ConsentCase{"1", '0', "0"},
                                         ConsentCase{"0", '\0', "0"}, ConsentCase{"1", 'x', "0"}));

// These functions are static, so no fixture or runtime is needed. Values outside the enums must
// still give a text: "null" for a format, "leave" for an outcome.
TEST(AnalyticsNames, FormatsAndOutcomes) {
    EXPECT_EQ(AnalyticsManager::AdFormatValue(AdFormat::SqaureBanner), "SqaureBanner");
    EXPECT_EQ(AnalyticsManager::AdFormatValue(AdFormat::NativeAd), "NativeAd");
    EXPECT_EQ(AnalyticsManager::AdFormatValue(static_cast<AdFormat>(6)), "null");
    EXPECT_EQ(AnalyticsManager::AdFormatValue(static_cast<AdFormat>(-1)), "null");
    EXPECT_EQ(AnalyticsManager::GetValue(MissionOverValue::Win), "win");
    EXPECT_EQ(AnalyticsManager::GetValue(MissionOverValue::lose), "lose");
    EXPECT_EQ(AnalyticsManager::GetValue(static_cast<MissionOverValue>(7)), "leave");
}

}  // namespace

/*
 * Drives the product analytics, app analytics and attribution simulators and checks the traces a
 * call leaves: JSON events in the outbox, read back by service name, and lines in the log. The
 * fixture installs both, along with the start settings, before a simulator is used. Events are
 * often compared as whole text, which also pins the order of their fields. A call that breaks a
 * rule leaves its reason in the log; app analytics also writes an error event in place of the
 * refused one, the other two write none.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/sim/AppAnalyticsSim.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "platform/sim/SimFixture.h"

namespace {

using SimTest::SimFixture;

// ---------------------------------------------------------------- product analytics

class ProductAnalyticsTest : public SimFixture {
protected:
    // The base comes first: it installs the log and the start settings that Initialize works with.
    void SetUp() override {
        SimFixture::SetUp();
        product.Initialize();
    }
    Sim::ProductAnalyticsSim product;
};

TEST_F(ProductAnalyticsTest, AProgressionIsNamedByItsPartsWithItsStatus) {
    product.NewProgressionEvent(Sdk::ProgressionStatus::Start, "Start_Level_3_normal");
    product.NewProgressionEvent(Sdk::ProgressionStatus::Complete, "World 1", "Level (2)", "Boss!");
    auto events = Events("product");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), R"({"service":"product","name":"Start_Level_3_normal","status":"start"})");
    // The parts are joined with colons, which is why a part may not hold one itself (see
    // ColonInAPart below). Blanks, brackets and exclamation marks are allowed.
    EXPECT_EQ(events[1]["name"], "World 1:Level (2):Boss!");
    EXPECT_EQ(events[1]["status"], "complete");
}

TEST_F(ProductAnalyticsTest, AnAdEventKeepsItsFieldsInTheOrderSent) {
    product.NewAdEvent(Sdk::AdAction::RewardReceived, Sdk::AdType::RewardedVideo, "admob", "FreeCoins");
    auto events = Events("product");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(
        events[0].dump(),
        R"({"service":"product","name":"ad","action":"reward_received","type":"rewarded_video","sdk":"admob","placement":"FreeCoins"})");
}

TEST_F(ProductAnalyticsTest, AnErrorMessageMayHoldAnyCharacterUpTo8192) {
    // Unlike a progression part, a message may hold colons. The limit is inclusive: 8192
    // characters go through and 8193 do not, so three calls leave two events.
    product.NewErrorEvent(Sdk::ErrorSeverity::Critical, "all_try_catch_errosError On ShowBanner: null: x");
    product.NewErrorEvent(Sdk::ErrorSeverity::Critical, std::string(8192, 'x'));
    product.NewErrorEvent(Sdk::ErrorSeverity::Critical, std::string(8193, 'x'));
    auto events = Events("product");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["severity"], "critical");
    EXPECT_TRUE(Logged("error event rejected: message of 8193 characters is longer than 8192"));
}

// One call that must be refused. The reason is a piece of the log line, not the whole of it.
struct Rejected {
    const char* name;
    void (*send)(Sdk::ProductAnalytics&);
    const char* reason;
};

// SimFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ProductAnalyticsRejects : public SimFixture, public testing::WithParamInterface<Rejected> {};

TEST_P(ProductAnalyticsRejects, WithTheReasonLoggedAndNothingSent) {
    Sim::ProductAnalyticsSim product;
    product.Initialize();
    GetParam().send(product);
    // An empty outbox alone would also fit a call that was silently ignored. The log line and the
    // count of exactly 1 show that it was refused once and for the expected reason.
    EXPECT_TRUE(Events("product").empty());
    EXPECT_TRUE(Logged(GetParam().reason)) << "expected a line with: " << GetParam().reason;
    EXPECT_EQ(product.rejected(), 1);
}

// Design ids are split at their colons: Game::Started gives Game, an empty part and Started, and
// a:b:c:d:e:f gives six parts where five are the most. The accented letter is written as its two
// UTF-8 bytes; the underscore after it is no hex digit, so the escape ends there.
INSTANTIATE_TEST_SUITE_P(
    Events, ProductAnalyticsRejects,
    testing::Values(
        Rejected{"EmptyProgression",
                 [](Sdk::ProductAnalytics& p) { p.NewProgressionEvent(Sdk::ProgressionStatus::Start, ""); },
                 "progression event rejected: progression01 is empty"},
        Rejected{"ColonInAPart",
                 [](Sdk::ProductAnalytics& p) { p.NewProgressionEvent(Sdk::ProgressionStatus::Fail, "Lose:Level"); },
                 "progression01 \"Lose:Level\" is not 1 to 64"},
        Rejected{"SixtyFiveCharacters",
                 [](Sdk::ProductAnalytics& p) {
                     p.NewProgressionEvent(Sdk::ProgressionStatus::Start, std::string(65, 'a'));
                 },
                 "progression event rejected: progression01"},
        Rejected{"ThirdWithoutSecond",
                 [](Sdk::ProductAnalytics& p) { p.NewProgressionEvent(Sdk::ProgressionStatus::Start, "a", "", "c"); },
                 "progression03 set without progression02"},
        Rejected{"DesignPartEmpty", [](Sdk::ProductAnalytics& p) { p.NewDesignEvent("Game::Started"); },
                 "design event rejected: event id part \"\""},
        Rejected{"DesignSixParts", [](Sdk::ProductAnalytics& p) { p.NewDesignEvent("a:b:c:d:e:f"); },
                 "has more than five parts"},
        Rejected{"DesignAccent", [](Sdk::ProductAnalytics& p) { p.NewDesignEvent("Gam\xc3\xa9_Started"); },
                 "design event rejected"},
        Rejected{"SdkNameWithCapitals",
                 [](Sdk::ProductAnalytics& p) {
                     // Only the capitals set this name apart from admob, which is accepted above.
                     p.NewAdEvent(Sdk::AdAction::Show, Sdk::AdType::Interstitial, "AdMob", "intersitial");
                 },
                 "ad event rejected: ad SDK name \"AdMob\""},
        Rejected{"SdkNameWithBlank",
                 [](Sdk::ProductAnalytics& p) {
                     p.NewAdEvent(Sdk::AdAction::Show, Sdk::AdType::Interstitial, "ad mob", "intersitial");
                 },
                 "ad SDK name \"ad mob\""},
        Rejected{"PlacementWithSlash",
                 [](Sdk::ProductAnalytics& p) {
                     // Placements follow a looser rule than SDK names: the capitals of FreeCoins
                     // pass above, but a slash does not.
                     p.NewAdEvent(Sdk::AdAction::Show, Sdk::AdType::Interstitial, "max", "menu/end");
                 },
                 "placement \"menu/end\""}),
    [](const testing::TestParamInfo<Rejected>& info) { return info.param.name; });

TEST_F(SimFixture, ProductAnalyticsDropsEverythingUntilItIsInitialized) {
    Sim::ProductAnalyticsSim product;
    product.NewDesignEvent("Game_Started");
    EXPECT_TRUE(Events("product").empty());
    EXPECT_TRUE(Logged("design event rejected: the SDK is not initialized"));
    product.Initialize();
    product.NewDesignEvent("Game_Started");
    // Still one: the event sent too early was dropped, not queued for the start.
    EXPECT_EQ(Events("product").size(), 1u);
}

TEST_F(SimFixture, ProductAnalyticsStartFollowsItsSetting) {
    // Has to be set before Initialize, which acts on it. Fail ends with a log line and Throw,
    // below, with an exception; either way the simulator stays uninitialized.
    settings.start["analytics"] = Sim::StartOutcome::Fail;
    Sim::ProductAnalyticsSim failed;
    failed.Initialize();
    EXPECT_FALSE(failed.IsInitialized());
    EXPECT_TRUE(Logged("product analytics: initialize failed"));

    settings.start["analytics"] = Sim::StartOutcome::Throw;
    Sim::ProductAnalyticsSim threw;
    EXPECT_THROW(threw.Initialize(), std::runtime_error);
    EXPECT_FALSE(threw.IsInitialized());
}

TEST_F(ProductAnalyticsTest, MediationImpressionsAreReportedOnlyOnceSubscribed) {
    Sdk::MediationAdInfo ad{"unit-1", "INTER", "AppLovin", "", 0.25, "exact"};
    product.OnMediationImpression(ad);
    EXPECT_TRUE(Events("product").empty());
    product.SubscribeMediationImpressions();
    product.OnMediationImpression(ad);
    auto events = Events("product");
    // One, not two: the impression seen before subscribing is not reported later.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["ad_network"], "AppLovin");
    // 0.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(events[0]["revenue"], 0.25);
}

// ---------------------------------------------------------------- app analytics

TEST_F(SimFixture, AppAnalyticsWritesParametersInTheirOrder) {
    Sim::AppAnalyticsSim app;
    app.LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                   {"ad_source", std::string("Direct")},
                                   {"value", 0.5},
                                   {"count", int64_t{3}}});
    auto events = Events("app");
    ASSERT_EQ(events.size(), 1u);
    // The parameters follow service and name in the order given, and the integer is written as 3,
    // not 3.0.
    EXPECT_EQ(
        events[0].dump(),
        R"({"service":"app","name":"ad_impression","ad_platform":"AppLovin","ad_source":"Direct","value":0.5,"count":3})");
}

TEST_F(SimFixture, AppAnalyticsConsentAndCollectionAreRecorded) {
    Sim::AppAnalyticsSim app;
    app.SetAnalyticsCollectionEnabled(true);
    app.SetConsent({{Sdk::ConsentType::AnalyticsStorage, Sdk::ConsentStatus::Denied},
                    {Sdk::ConsentType::AdStorage, Sdk::ConsentStatus::Granted}});
    auto events = Events("app");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), R"({"service":"app","name":"analytics_collection","enabled":true})");
    EXPECT_EQ(events[1].dump(),
              R"({"service":"app","name":"consent","analytics_storage":"denied","ad_storage":"granted"})");
}

TEST_F(SimFixture, AppAnalyticsCollectsNothingWhileSwitchedOff) {
    Sim::AppAnalyticsSim app;
    app.SetAnalyticsCollectionEnabled(false);
    app.LogEvent("level_up");
    app.SetAnalyticsCollectionEnabled(true);
    app.LogEvent("level_up");
    // Switching collection writes events too, so level_up is counted by name instead of checking
    // the total. The one sent while off is lost; switching collection back on does not bring it
    // back.
    int levelUps = 0;
    for (const auto& e : Events("app"))
        if (e["name"] == "level_up") ++levelUps;
    EXPECT_EQ(levelUps, 1);
}

struct AppCase {
    const char* name;
    std::string event;
    std::vector<Sdk::AnalyticsParameter> parameters;
    const char* reason;  // empty: accepted
};

class AppAnalyticsRules : public SimFixture, public testing::WithParamInterface<AppCase> {};

TEST_P(AppAnalyticsRules, DropAnInvalidEventForAnErrorEventNamingTheReason) {
    Sim::AppAnalyticsSim app;
    app.LogEvent(GetParam().event, GetParam().parameters);
    auto events = Events("app");
    // One event either way: a refused event is replaced by an error event, not just dropped.
    ASSERT_EQ(events.size(), 1u);
    std::string reason = GetParam().reason;
    if (reason.empty()) {
        EXPECT_EQ(events[0]["name"], GetParam().event);
        return;
    }
    EXPECT_EQ(events[0]["name"], "_err");
    EXPECT_EQ(events[0]["event"], GetParam().event);
    EXPECT_NE(events[0]["reason"].get<std::string>().find(reason), std::string::npos) << events[0].dump();
    ASSERT_EQ(log.Lines().size(), 1u);
    // The log line repeats the event's own reason word for word behind a fixed prefix, so here the
    // whole text can be compared.
    EXPECT_EQ(log.Lines()[0].text, "app analytics: event dropped: " + events[0]["reason"].get<std::string>());
}

// The names p0, p1 and so on are valid and distinct, so only the number of parameters can be
// refused: Many(26) ends at p25.
std::vector<Sdk::AnalyticsParameter> Many(int n) {
    std::vector<Sdk::AnalyticsParameter> p;
    for (int i = 0; i < n; ++i)
        p.push_back({"p" + std::to_string(i), int64_t{i}});
    return p;
}

// Limits are tested on both sides: 40 and 41 characters of name, 25 and 26 parameters, 100 and 101
// characters of text. An empty reason marks the accepted side.
INSTANTIATE_TEST_SUITE_P(
    Events, AppAnalyticsRules,
    testing::Values(AppCase{"Plain", "level_end", {}, ""}, AppCase{"FortyCharacters", std::string(40, 'a'), {}, ""},
                    AppCase{"FortyOne", std::string(41, 'a'), {}, "is longer than 40 characters"},
                    AppCase{"Empty", "", {}, "event name is empty"},
                    AppCase{"Digit", "1st_level", {}, "does not start with a letter"},
                    AppCase{"Hyphen", "level-end", {}, "holds a character other than"},
                    AppCase{"Reserved", "firebase_level", {}, "uses the reserved prefix firebase_"},
                    AppCase{"TwentyFiveParameters", "many", Many(25), ""},
                    AppCase{"TwentySix", "many", Many(26), "26 parameters, more than 25"},
                    AppCase{"BadParameterName", "level", {{"ad unit", std::string("x")}}, "parameter name \"ad unit\""},
                    AppCase{"LongText", "level", {{"text", std::string(101, 'x')}}, "longer than 100 characters"},
                    AppCase{"HundredCharacters", "level", {{"text", std::string(100, 'x')}}, ""}),
    [](const testing::TestParamInfo<AppCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- attribution

class AttributionTest : public SimFixture {
protected:
    Sim::AttributionSim attribution;
};

TEST_F(AttributionTest, ATokenThatIsNotTheServicesFormRefusesTheStartWithoutShowingIt) {
    attribution.Start({"Secret-Token-99", Sdk::AttributionEnvironment::Sandbox, Sdk::AttributionLogLevel::Info});
    EXPECT_FALSE(attribution.IsStarted());
    EXPECT_TRUE(Logged("the app token is not 12 lower-case letters and digits"));
    // The message states the rule but not the token, so a secret passed by mistake does not end up
    // in the log.
    EXPECT_FALSE(Logged("Secret-Token-99"));
    attribution.TrackAdRevenue({"admob_sdk", 1.0, "USD", "", ""});
    EXPECT_TRUE(Events("attribution").empty());
    EXPECT_TRUE(Logged("attribution: ad revenue dropped: the SDK is not started"));
}

TEST_F(AttributionTest, StartedItWritesRevenueWithOnlyTheFieldsGiven) {
    attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    ASSERT_TRUE(attribution.IsStarted());
    EXPECT_TRUE(Logged("attribution: started in the production environment"));
    EXPECT_FALSE(Logged("abc123def456"));
    // The two empty strings are network and unit. Empty means not given, so no key is written for
    // them.
    attribution.TrackAdRevenue({"admob_sdk", 1.5, "USD", "", ""});
    attribution.TrackAdRevenue({"applovin_max_sdk", 0.02, "USD", "AppLovin", "Rewarded_unit"});
    auto events = Events("attribution");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(),
              R"({"service":"attribution","name":"ad_revenue","source":"admob_sdk","revenue":1.5,"currency":"USD"})");
    EXPECT_EQ(
        events[1].dump(),
        R"({"service":"attribution","name":"ad_revenue","source":"applovin_max_sdk","revenue":0.02,"currency":"USD","network":"AppLovin","unit":"Rewarded_unit"})");
}

TEST_F(AttributionTest, RevenueWithoutSourceOrWithAWrongCurrencyIsDropped) {
    // A good start is needed first, or the calls below would be dropped for that reason instead of
    // their own.
    attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    attribution.TrackAdRevenue({"", 1.0, "USD", "", ""});
    // Three letters are not enough: lower case is refused too.
    attribution.TrackAdRevenue({"admob_sdk", 1.0, "usd", "", ""});
    attribution.TrackAdRevenue({"admob_sdk", -1.0, "USD", "", ""});
    EXPECT_TRUE(Events("attribution").empty());
    EXPECT_TRUE(Logged("ad revenue dropped: the source is empty"));
    EXPECT_TRUE(Logged("ad revenue dropped: the currency is not a three-letter code"));
    EXPECT_TRUE(Logged("ad revenue dropped: the revenue is negative"));
}

TEST_F(AttributionTest, SharingOptionsAreFieldsNamedPartnerDotKey) {
    attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    Sdk::ThirdPartySharingRecord record;
    // Options for the same partner do not overwrite each other: each pair becomes its own field,
    // google_dma.eea and google_dma.ad_personalization, in the order added. Values stay text, so 1
    // is written in quotes.
    record.AddGranularOption("google_dma", "eea", "1");
    record.AddGranularOption("google_dma", "ad_personalization", "0");
    attribution.TrackThirdPartySharing(record);
    auto events = Events("attribution");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(
        events[0].dump(),
        R"({"service":"attribution","name":"third_party_sharing","google_dma.eea":"1","google_dma.ad_personalization":"0"})");
}

TEST_F(AttributionTest, StartFollowsItsSetting) {
    // The token is valid, so only the setting keeps the service from starting. Silent raises no
    // exception, which is why IsStarted has to be asked.
    settings.start["attribution"] = Sim::StartOutcome::Silent;
    attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    EXPECT_FALSE(attribution.IsStarted());
    settings.start["attribution"] = Sim::StartOutcome::Throw;
    Sim::AttributionSim other;
    EXPECT_THROW(other.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info}),
                 std::runtime_error);
}

}  // namespace

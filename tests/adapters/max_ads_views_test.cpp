// The mediation wrapper's banner and MREC (creation, show with its fallback to the direct network,
// hide), its rewarded interstitial, and the revenue reports of every format, against a fake SDK.

#include "MaxAdsFixture.h"

namespace MaxAdsTest {
namespace {

// The ad unit ids are held as std::string so that the expected call strings further down can be
// joined with +, as in "ShowBanner " + kBanner.
const std::string kBanner = MaxAdsSettings::BannerAdUnitId;
const std::string kMRec = MaxAdsSettings::MRecAdUnitId;
const std::string kRewardedInter = MaxAdsSettings::RewardedInterstitialAdUnitId;

// The show methods take two positions: the mediation SDK's as a plain int, hence these casts, and
// then the wrapper's own BannerPosition. Each call in the tests passes a matching pair.
constexpr int kTop = static_cast<int>(Sdk::MediationBannerPosition::TopCenter);
constexpr int kBottom = static_cast<int>(Sdk::MediationBannerPosition::BottomCenter);

// Builds the ad info that the fake SDK hands to the event handlers. Only these four fields are
// set; the rest keep their defaults. The currency is not among them, although the revenue tests
// expect "USD" in both reports.
Sdk::MediationAdInfo Info(const std::string& unit, const std::string& format, double revenue) {
    Sdk::MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.format = format;
    info.networkName = "SimNetwork";
    info.revenue = revenue;
    return info;
}

using MaxCreation = MaxAdsFixture;

// Started() is deliberately not called here. Both initializers must then set their status to
// Failed straight away, which is what sends a later show to the direct network, and must ask
// nothing of the SDK.
TEST_F(MaxCreation, BeforeTheSdkStartedTheViewsFailAtOnceAndNothingIsCreated) {
    max->InitializeBannerAds();
    max->InitializeMRecAds();
    EXPECT_EQ(gate->MaxBannerCallBack, AdCallBack::Failed);
    EXPECT_EQ(gate->MaxSquareBannerCallBack, AdCallBack::Failed);
    EXPECT_TRUE(sdk.calls.empty());
    // The handlers are attached all the same: a later refresh would be heard.
    EXPECT_EQ(sdk.Banner.OnAdLoadedEvent.Count(), 1u);
    EXPECT_EQ(sdk.MRec.OnAdRevenuePaidEvent.Count(), 1u);
}

// Comparing the whole call list checks the order as well as the content: the banner is created
// before its adaptive_banner=false parameter is set, and no extra call slips in between. The MRec
// gets no such parameter.
TEST_F(MaxCreation, AfterTheStartTheBannerIsFixedSizeAtTheTopAndTheMRecAtTheBottom) {
    Started();
    max->InitializeBannerAds();
    max->InitializeMRecAds();
    const std::vector<std::string> expected = {"CreateBanner " + kBanner + " TopCenter",
                                               "SetBannerExtraParameter " + kBanner + " adaptive_banner=false",
                                               "CreateMRec " + kMRec + " BottomCenter"};
    EXPECT_EQ(sdk.calls, expected);
    // Asking for a banner is not the same as having one: the status stays None until the SDK
    // raises a load or failure event, and creation alone does not mark the banner as showing.
    EXPECT_EQ(gate->MaxBannerCallBack, AdCallBack::None);
    EXPECT_FALSE(MaxAds::SimpleBannerIsShowing);
}

// ---- show with fallback

struct BannerCase {
    const char* name;
    // Written straight into the gate by the test, so a case needs no creation and no SDK event to
    // reach its status.
    AdCallBack status;
    // The banner's status is not enough by itself. With Loaded, a threshold of 120 lets the
    // mediation banner through, while 0 sends the same request to the direct network.
    int64_t threshold;
    // When true, the banner is moved to the point in SimpleBannerPosition instead of the named
    // position. The position line in the log still gives the name, TopCenter in the FixedPosition
    // case.
    bool fixed;
    int position;
    BannerPosition adPosition;
    // The status line comes first in each case, followed by either the position line or the
    // fallback line.
    std::vector<std::string> lines;     // "Ads Call" lines
    std::vector<std::string> sdkCalls;  // asked of the mediation SDK
    std::vector<std::string> direct;    // asked of the direct network
    // True only when the mediation banner itself went up. After a fallback it stays false, so this
    // flag says nothing about a banner of the direct network.
    bool showing;
};

// The fixture serves both TEST_P and TEST_F. GetParam() may be called only in the TEST_P body,
// because googletest aborts when a test without a parameter asks for one.
class MaxBannerShow : public MaxAdsFixture, public testing::WithParamInterface<BannerCase> {};

TEST_P(MaxBannerShow, ShowsOrFallsBack) {
    Started();
    const BannerCase& c = GetParam();
    gate->MaxBannerCallBack = c.status;
    firebase->PingThreshold = c.threshold;
    gate->UseSimpleBannerFixedPosition = c.fixed;
    // Set in each case but visible only when fixed is true, as "12.500000,40.000000". Both numbers
    // are exact in binary, so the six-decimal text has no rounding noise.
    gate->SimpleBannerPosition = {12.5f, 40.f};
    max->ShowBanner(c.position, c.adPosition);
    EXPECT_EQ(Lines("Ads Call"), c.lines);
    EXPECT_EQ(sdk.calls, c.sdkCalls);
    // Checked next to sdk.calls so that exactly one network is asked: in each case one of the two
    // lists is empty.
    EXPECT_EQ(direct->calls, c.direct);
    EXPECT_EQ(MaxAds::SimpleBannerIsShowing, c.showing);
}

// Two cases show through the mediation SDK, ShowBanner first and UpdateBannerPosition second, and
// two fall back. ThresholdZero and TimedOut reach the same fallback for different reasons, and the
// status at the end of the line, Loaded or TimeOut, tells them apart. The lambda turns the name
// field into the test's suffix, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaxBannerShow,
    testing::Values(BannerCase{"LoadedFastThreshold",
                               AdCallBack::Loaded,
                               120,
                               false,
                               kBottom,
                               BannerPosition::BottomCenter,
                               {"Ads Call : MAX Banner : Loaded", "Ads Call : MAX Banner Position : BottomCenter"},
                               {"ShowBanner " + kBanner, "UpdateBannerPosition " + kBanner + " BottomCenter"},
                               {},
                               true},
                    BannerCase{"ThresholdZero",
                               AdCallBack::Loaded,
                               0,
                               false,
                               kBottom,
                               BannerPosition::BottomCenter,
                               {"Ads Call : MAX Banner : Loaded",
                                "Ads Call : MAX Banner is not loaded calling admob banner : False : Loaded"},
                               {},
                               {"ShowBanner 1"},
                               false},
                    BannerCase{"TimedOut",
                               AdCallBack::TimeOut,
                               120,
                               false,
                               kTop,
                               BannerPosition::TopCenter,
                               {"Ads Call : MAX Banner : TimeOut",
                                "Ads Call : MAX Banner is not loaded calling admob banner : False : TimeOut"},
                               {},
                               {"ShowBanner 0"},
                               false},
                    BannerCase{"FixedPosition",
                               AdCallBack::Loaded,
                               120,
                               true,
                               kTop,
                               BannerPosition::TopCenter,
                               {"Ads Call : MAX Banner : Loaded", "Ads Call : MAX Banner Position : TopCenter"},
                               {"ShowBanner " + kBanner, "UpdateBannerPosition " + kBanner + " 12.500000,40.000000"},
                               {},
                               true}),
    [](const testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

// The second call asks for the top while the banner is at the bottom. It is not moved: once the
// banner is showing, a show writes its status line and stops before the position and the fallback.
// To move it, a caller has to hide it first.
TEST_F(MaxBannerShow, ASecondShowOfAShownBannerOnlyWritesItsStatus) {
    Started();
    gate->MaxBannerCallBack = AdCallBack::Loaded;
    max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    // Drops the output of the first show, so that the unfiltered Lines() below holds only what the
    // second one wrote.
    log.Clear();
    sdk.calls.clear();
    max->ShowBanner(kTop, BannerPosition::TopCenter);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Ads Call : MAX Banner : Loaded"});
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(direct->calls.empty());
}

TEST_F(MaxBannerShow, HideOnlyTouchesABannerOnScreen) {
    Started();
    // Nothing has been shown yet, so this hide must not reach the SDK.
    max->HideBanner();
    EXPECT_TRUE(sdk.calls.empty());
    gate->MaxBannerCallBack = AdCallBack::Loaded;
    max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    sdk.calls.clear();
    // The first hide calls the SDK and clears SimpleBannerIsShowing; the second finds the flag
    // down and does nothing. Two hides therefore give one HideBanner call.
    max->HideBanner();
    max->HideBanner();
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"HideBanner " + kBanner});
    EXPECT_FALSE(MaxAds::SimpleBannerIsShowing);
}

// ReviewBool is tested ahead of everything else in both show methods. Even the status line, which
// a show otherwise writes first, is missing, and the direct network is not asked as a substitute.
TEST_F(MaxBannerShow, InReviewNoBannerAndNoLine) {
    Started();
    gate->MaxBannerCallBack = AdCallBack::Loaded;
    firebase->ReviewBool = true;
    max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    max->ShowSquareBanner(kTop, BannerPosition::TopCenter);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(direct->calls.empty());
}

// The MRec's fallback line ends after its text, unlike the banner's, which goes on with two more
// values such as ": False : TimeOut". Code that reads these lines cannot treat the two alike.
TEST_F(MaxBannerShow, TheMRecFallbackLineHasTwoElements) {
    Started();
    gate->MaxSquareBannerCallBack = AdCallBack::Failed;
    max->ShowSquareBanner(kTop, BannerPosition::TopCenter);
    const std::vector<std::string> expected = {"Ads Call : MAX SqaureBanner : Failed",
                                               "Ads Call : MAX SqaureBanner is not loaded calling admob sqaure banner"};
    EXPECT_EQ(Lines("Ads Call"), expected);
    EXPECT_EQ(direct->calls, std::vector<std::string>{"ShowSquareBanner 0"});
}

// The MRec has its own switch and its own point, separate from the banner's. As with the banner,
// the show comes before the move, and the logged position is the name passed in, BottomCenter,
// although the point 3,7 is what is applied.
TEST_F(MaxBannerShow, ALoadedMRecIsShownAtItsFixedPointWhenAsked) {
    Started();
    gate->MaxSquareBannerCallBack = AdCallBack::Loaded;
    gate->UseSqaureBannerFixPosition = true;
    gate->SqaureBannerPosition = {3.f, 7.f};
    max->ShowSquareBanner(kBottom, BannerPosition::BottomCenter);
    const std::vector<std::string> expected = {"ShowMRec " + kMRec,
                                               "UpdateMRecPosition " + kMRec + " 3.000000,7.000000"};
    EXPECT_EQ(sdk.calls, expected);
    EXPECT_TRUE(log.Contains("Ads Call : MAX SqaureBanner Position : BottomCenter"));
    sdk.calls.clear();
    max->HideSquareBanner();
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"HideMRec " + kMRec});
}

// ---- view events

using MaxViewEvents = MaxAdsFixture;

// The status mirrors the latest event: Loaded turns into Failed when a refresh fails, and nothing
// is asked of the SDK in response. Clicks are logged and nothing more.
TEST_F(MaxViewEvents, LoadsAndFailuresFollowEveryRefreshWithoutRetries) {
    Started();
    max->InitializeBannerAds();
    max->InitializeMRecAds();
    // Removes the creation calls, so that the empty list at the end proves that no event led to a
    // new request.
    sdk.calls.clear();
    log.Clear();
    // Code 204 is written to the log as "NoFill"; the message "none" does not appear in the lines.
    const Sdk::MediationErrorInfo noFill{204, "none"};
    Event([&] { sdk.Banner.OnAdLoadedEvent.Raise(kBanner, Info(kBanner, "BANNER", 0)); });
    EXPECT_EQ(gate->MaxBannerCallBack, AdCallBack::Loaded);
    Event([&] { sdk.Banner.OnAdLoadFailedEvent.Raise(kBanner, noFill); });
    EXPECT_EQ(gate->MaxBannerCallBack, AdCallBack::Failed);
    Event([&] { sdk.MRec.OnAdLoadedEvent.Raise(kMRec, Info(kMRec, "MREC", 0)); });
    EXPECT_EQ(gate->MaxSquareBannerCallBack, AdCallBack::Loaded);
    Event([&] { sdk.MRec.OnAdLoadFailedEvent.Raise(kMRec, noFill); });
    EXPECT_EQ(gate->MaxSquareBannerCallBack, AdCallBack::Failed);
    Event([&] { sdk.Banner.OnAdClickedEvent.Raise(kBanner, Info(kBanner, "BANNER", 0)); });
    Event([&] { sdk.MRec.OnAdClickedEvent.Raise(kMRec, Info(kMRec, "MREC", 0)); });
    // The whole log is compared, so the wording is fixed to the character, including the doubled
    // colon and spaces in the banner's failure line, which the MRec's line lacks.
    const std::vector<std::string> expected = {
        "Ads Server CallBack : MAX Banner ad loaded",
        "Ads Server CallBack : MAX Banner failed to load with error code:  : NoFill",
        "Ads Server CallBack : MAX SqaureBanner ad loaded",
        "Ads Server CallBack : MAX SqaureBanner ad failed to load with error code : NoFill",
        "Ads Server CallBack : MAX Banner clicked",
        "Ads Server CallBack : MAX SqaureBanner ad clicked",
    };
    EXPECT_EQ(Lines(), expected);
    // Gives a delayed retry time to show itself. The rewarded interstitial, by contrast, asks
    // again two seconds after its first failure.
    RunFor(70);
    EXPECT_TRUE(sdk.calls.empty());
}

// ---- revenue

struct RevenueCase {
    const char* name;
    // Null for the interstitial and the rewarded video, whose handlers are already attached once
    // Started() returns. The other three formats attach theirs in their own initializer, and
    // without it the raised event would go unheard.
    std::function<void(MaxAds&)> start;  // attaches the format's handlers
    std::function<void(FakeMediationSdk&, const Sdk::MediationAdInfo&)> raise;
    // The line is only the part after "Ads Server CallBack : "; the test adds the prefix.
    std::string unit, format, line;
    // Compared whole with the record's unit, which starts with a format name, as in "Banner_...".
    // The impression carries the plain ad unit id instead.
    const char* attributionUnit;  // nullptr: no attribution record
};

class MaxRevenue : public MaxAdsFixture, public testing::WithParamInterface<RevenueCase> {};

// One paid event has to produce a log line, one impression in the "app" outbox and, for most
// formats, one record in the "attribution" outbox, both with the revenue unchanged.
TEST_P(MaxRevenue, ReportsTheImpressionThenTheAttributionRecord) {
    Started();
    const RevenueCase& c = GetParam();
    if (c.start) c.start(*max);
    // Start-up and initialization write lines of their own; clearing them leaves only what the
    // paid event causes.
    log.Clear();
    Event([&] { c.raise(sdk, Info(c.unit, c.format, 0.0125)); });
    EXPECT_TRUE(log.Contains("Ads Server CallBack : " + c.line)) << c.line;

    auto impressions = outbox.Read("app");
    // ASSERT rather than EXPECT: with an empty outbox the test must stop here, before
    // impressions[0] reads past the end.
    ASSERT_EQ(impressions.size(), 1u);
    const nlohmann::ordered_json& e = impressions[0];
    EXPECT_EQ(e["name"], "ad_impression");
    // ordered_json keeps the keys in the order they were written, so this checks the order of the
    // parameters as well as their names. A plain json object would sort them and hide a change of
    // order. The service and name entries are left out because they are not event parameters.
    std::vector<std::string> keys;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "service" && it.key() != "name") keys.push_back(it.key());
    const std::vector<std::string> expectedKeys = {"ad_platform", "ad_source", "ad_unit_name",
                                                   "ad_format",   "value",     "currency"};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(e["ad_platform"], "AppLovin");
    EXPECT_EQ(e["ad_source"], "SimNetwork");
    EXPECT_EQ(e["ad_unit_name"], c.unit);
    EXPECT_EQ(e["ad_format"], c.format);
    EXPECT_DOUBLE_EQ(e["value"].get<double>(), 0.0125);
    EXPECT_EQ(e["currency"], "USD");

    auto records = outbox.Read("attribution");
    // The rewarded interstitial reports its impression but sends no attribution record, so the
    // outbox must be empty and there is nothing further to compare.
    if (!c.attributionUnit) {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["source"], "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(records[0]["revenue"].get<double>(), 0.0125);
    EXPECT_EQ(records[0]["currency"], "USD");
    EXPECT_EQ(records[0]["unit"], c.attributionUnit);
    EXPECT_EQ(records[0]["network"], "SimNetwork");
}

// Each row raises the paid event of its own format only, passing the unit id both as the first
// argument and inside the info. A handler attached to the wrong format would leave the outbox
// empty and fail the size check.
INSTANTIATE_TEST_SUITE_P(
    Formats, MaxRevenue,
    testing::Values(RevenueCase{"Interstitial", nullptr,
                                [](FakeMediationSdk& s, const Sdk::MediationAdInfo& i) {
                                    s.Interstitial.OnAdRevenuePaidEvent.Raise(i.adUnitIdentifier, i);
                                },
                                MaxAdsSettings::InterstitialAdUnitId, "INTER", "MAX Interstitial revenue paid",
                                "Interstitial_fbd8cac63e9fdefa"},
                    RevenueCase{"Rewarded", nullptr,
                                [](FakeMediationSdk& s, const Sdk::MediationAdInfo& i) {
                                    s.Rewarded.OnAdRevenuePaidEvent.Raise(i.adUnitIdentifier, i);
                                },
                                MaxAdsSettings::RewardedAdUnitId, "REWARDED", "MAX Rewarded Video revenue paid",
                                "Rewarded_542c6d23a479d63f"},
                    RevenueCase{"Banner", [](MaxAds& m) { m.InitializeBannerAds(); },
                                [](FakeMediationSdk& s, const Sdk::MediationAdInfo& i) {
                                    s.Banner.OnAdRevenuePaidEvent.Raise(i.adUnitIdentifier, i);
                                },
                                MaxAdsSettings::BannerAdUnitId, "BANNER", "MAX Banner revenue paid",
                                "Banner_f16c5db263f70d90"},
                    RevenueCase{"MRec", [](MaxAds& m) { m.InitializeMRecAds(); },
                                [](FakeMediationSdk& s, const Sdk::MediationAdInfo& i) {
                                    s.MRec.OnAdRevenuePaidEvent.Raise(i.adUnitIdentifier, i);
                                },
                                MaxAdsSettings::MRecAdUnitId, "MREC", "MAX SqaureBanner ad revenue paid",
                                "SqaureBanner_ENTER_MREC_AD_UNIT_ID_HERE"},
                    RevenueCase{"RewardedInterstitial", [](MaxAds& m) { m.InitializeRewardedInterstitialAds(); },
                                [](FakeMediationSdk& s, const Sdk::MediationAdInfo& i) {
                                    s.RewardedInterstitial.OnAdRevenuePaidEvent.Raise(i.adUnitIdentifier, i);
                                },
                                MaxAdsSettings::RewardedInterstitialAdUnitId, "REWARDED_INTER",
                                "MAX Rewarded interstitial revenue paid", nullptr}),
    [](const testing::TestParamInfo<RevenueCase>& info) { return std::string(info.param.name); });

// ---- rewarded interstitial

using MaxRewardedInterstitial = MaxAdsFixture;

// Follows the number of load requests through a whole life cycle: 1 after initialization, 2 after
// the retry, 3 after the ad is hidden, 4 after a failed display. The last two come at once,
// without the retry delay.
TEST_F(MaxRewardedInterstitial, KeepsOneAdLoadedAndItsRewardPaysNothing) {
    Started();
    max->InitializeRewardedInterstitialAds();
    const std::string load = "LoadRewardedInterstitialAd " + kRewardedInter;
    EXPECT_EQ(sdk.Count(load), 1);
    const Sdk::MediationAdInfo info = Info(kRewardedInter, "REWARDED_INTER", 0.01);

    Event([&] { sdk.RewardedInterstitial.OnAdLoadFailedEvent.Raise(kRewardedInter, {204, "none"}); });
    EXPECT_EQ(max->rewardedInterstitialRetryAttempt, 1);
    // The first retry is due two seconds after the failure: nothing at 1.9 seconds, and the second
    // load by 2.1.
    RunFor(1.9);
    EXPECT_EQ(sdk.Count(load), 1);
    RunFor(0.2);
    EXPECT_EQ(sdk.Count(load), 2);
    Event([&] { sdk.RewardedInterstitial.OnAdLoadedEvent.Raise(kRewardedInter, info); });
    // A successful load resets the counter, so the next failure starts again from the shortest
    // delay.
    EXPECT_EQ(max->rewardedInterstitialRetryAttempt, 0);

    // Raising the loaded event does not make the fake report the ad as ready; the unit has to be
    // put into this set by hand before a show can succeed.
    sdk.ready.insert(kRewardedInter);
    max->ShowRewardedInterstitialAd();
    EXPECT_TRUE(sdk.Called("ShowRewardedInterstitialAd " + kRewardedInter));
    // The SDK grants 5 coins, yet Rewards() must still be 0 at the end: the event is only logged.
    Event([&] { sdk.RewardedInterstitial.OnAdReceivedRewardEvent.Raise(kRewardedInter, {"coins", 5}, info); });
    Event([&] { sdk.RewardedInterstitial.OnAdHiddenEvent.Raise(kRewardedInter, info); });
    EXPECT_EQ(sdk.Count(load), 3);
    Event([&] { sdk.RewardedInterstitial.OnAdDisplayFailedEvent.Raise(kRewardedInter, {-4205, "display"}, info); });
    EXPECT_EQ(sdk.Count(load), 4);
    // Leaves time for the ad-showing flag, which falls with a delay, and for a late payout to
    // appear if there were one.
    RunFor(2);
    EXPECT_EQ(Rewards(), 0);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_TRUE(log.Contains("Ads Server CallBack : MAX Rewarded interstitial received reward"));
}

TEST_F(MaxRewardedInterstitial, HoldsTheAdShowingFlagLikeTheOtherFullScreenAds) {
    Started();
    max->InitializeRewardedInterstitialAds();
    const Sdk::MediationAdInfo info = Info(kRewardedInter, "REWARDED_INTER", 0.01);
    // Inserted once and relied on by each show below.
    sdk.ready.insert(kRewardedInter);

    // Refused while another ad is up, with one line.
    SDKManager::IsAdShowing = true;
    max->ShowRewardedInterstitialAd();
    EXPECT_FALSE(sdk.Called("ShowRewardedInterstitialAd " + kRewardedInter));
    EXPECT_TRUE(log.Contains("Ads Call : MAX Rewarded interstitial : Not shown: another full-screen ad is on screen"));
    // The flag is static, so it has to be lowered by hand here or the next show would be refused
    // too.
    SDKManager::IsAdShowing = false;

    // Up: the flag is set, and comes down a second after the ad is hidden.
    max->ShowRewardedInterstitialAd();
    EXPECT_TRUE(sdk.Called("ShowRewardedInterstitialAd " + kRewardedInter));
    EXPECT_TRUE(SDKManager::IsAdShowing);
    Event([&] { sdk.RewardedInterstitial.OnAdHiddenEvent.Raise(kRewardedInter, info); });
    // Still up right after the hidden event; other full-screen ads stay refused during this last
    // second.
    EXPECT_TRUE(SDKManager::IsAdShowing);
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);

    // A failed display brings it down the same way.
    max->ShowRewardedInterstitialAd();
    Event([&] { sdk.RewardedInterstitial.OnAdDisplayFailedEvent.Raise(kRewardedInter, {-4205, "display"}, info); });
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);

    // Taken away with the app: dismissed two seconds after the app is back.
    max->ShowRewardedInterstitialAd();
    // Forgets the show and the earlier loads, so the list below can hold only the reload that
    // follows the dismissal.
    sdk.calls.clear();
    // Focus is lost and regained with no hidden event from the SDK. Without the dismissal on
    // return, the flag would stay up and block later full-screen ads.
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    RunFor(2.1);
    EXPECT_TRUE(log.Contains("MAX Rewarded interstitial gone with the app in the background"));
    // Being dismissed this way counts as the end of the ad: exactly one new load is requested.
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"LoadRewardedInterstitialAd " + kRewardedInter});
    // The one-second delay applies after the dismissal too, so the flag is down about three
    // seconds after the app's return.
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(Rewards(), 0);
}

// The unit is not in the fake's ready set. Unlike the banner and the MRec, this format has no
// fallback to the direct network, and the refused show does not ask for a load either.
TEST_F(MaxRewardedInterstitial, NotReadyShowsNothing) {
    Started();
    max->ShowRewardedInterstitialAd();
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(direct->calls.empty());
}

}  // namespace
}  // namespace MaxAdsTest

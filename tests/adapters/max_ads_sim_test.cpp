// The mediation wrapper against the simulated SDKs the app runs with: each format filled, not
// filled and silent; the retries on the clock; the fallback to the direct network (its simulated
// SDK behind the real wrapper) when nothing is ready, the ping is slow or the mediation network
// did not start; rewarded videos watched, closed early and failing to show; an ad taken away with
// the app; and the revenue of every format in all three analytics outboxes.

#include <optional>

#include "MaxAdsSimFixture.h"
#include "platform/sim/MediationAdsSim.h"

namespace MaxAdsSimTest {
namespace {

using Sim::LoadOutcome;

// The first three ids are the app's own settings, the last two the fixture's. The revenue cases
// expect them unchanged as the ad unit in app analytics and product analytics.
const std::string kInter = MaxAdsSettings::InterstitialAdUnitId;
const std::string kRewarded = MaxAdsSettings::RewardedAdUnitId;
const std::string kBanner = MaxAdsSettings::BannerAdUnitId;
const std::string kMRec = MaxAdsSimFixture::kMRecUnit;
const std::string kRewardedInter = MaxAdsSimFixture::kRewardedInterUnit;

// The show calls take the mediation SDK's position as a plain int, next to the BannerPosition
// passed as the second argument, so the enum is cast once here.
constexpr int kBottom = static_cast<int>(Sdk::MediationBannerPosition::BottomCenter);

// The revenue test does not fix in advance which network fills an ad. It accepts a name from the
// simulator's list and then demands that same name in the other outboxes.
bool OneOfTheSimNetworks(const std::string& name) {
    for (const char* n : Sim::MediationAdsSim::kNetworkNames)
        if (name == n) return true;
    return false;
}

// ---- start

using MaxSimStart = MaxAdsSimFixture;

// The state is read with no further run of the clock, so StartNetworks has to return with the
// start already settled.
TEST_F(MaxSimStart, TheSdkStartsWithTheKeyDeliveringOnTheMainThread) {
    StartNetworks();
    EXPECT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(mediation().state(), Sim::MediationAdsSim::State::Started);
    EXPECT_TRUE(mediation().sdkKeySet());
    EXPECT_TRUE(mediation().invokesOnMainThread());
    EXPECT_TRUE(mediation().verbose());
    EXPECT_TRUE(mediation().testDevices().empty());
}

// The mediation outcome is set before StartNetworks because the start reads it. The direct network
// is left to start normally, and the ASSERT on it matters: without it the second half would have
// nothing to fall back to.
TEST_F(MaxSimStart, AFailedStartFailsEveryLoadAtOnceAndSendsEveryShowToTheDirectNetwork) {
    settings.start["mediation"] = Sim::StartOutcome::Fail;
    StartNetworks();
    ASSERT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Failed);
    ASSERT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Successfull);
    max->LoadInterstitial();
    max->LoadRewardedAd();
    max->InitializeBannerAds();
    max->InitializeMRecAds();
    // The four statuses are read straight after the calls, with no frame run in between, so the
    // failure has to be set inside the load calls themselves and not by a later callback.
    for (AdCallBack status : {gate->MaxIntersitialCallBack, gate->MaxRewardedCallBack, gate->MaxBannerCallBack,
                              gate->MaxSquareBannerCallBack})
        EXPECT_EQ(status, AdCallBack::Failed);
    // A sum of zero shows that none of the four loads reached the simulator: the wrapper turned
    // them down on its own.
    EXPECT_EQ(mediation().Loads("interstitial") + mediation().Loads("rewarded") + mediation().Loads("banner") +
                  mediation().Loads("mrec"),
              0);

    // The direct ads have to be loaded before the shows, since the fallback can put up only what
    // the direct network already holds.
    admob->RequestInterstitial();
    admob->RequestBanners();
    ASSERT_TRUE(RunUntil([this] {
        return gate->AdmobIntersitialCallBack == AdCallBack::Loaded && gate->AdmobBannerCallBack == AdCallBack::Loaded;
    }));
    // The banner is checked at once, while the interstitial below gets some time to come up. The
    // ASSERT on AdCovers also guards Current(), which is read only once an ad covers the app.
    max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    EXPECT_EQ(viewer().VisibleViews("direct", "banner"), 1);
    EXPECT_EQ(viewer().VisibleViews("mediation", "banner"), 0);
    max->ShowInterstitial();
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 2));
    EXPECT_EQ(viewer().Current()->network, "direct");
    EXPECT_TRUE(Logged("Ads Call : Max Intersitial is not ready calling admob for ad"));
}

// Only the mediation start is called here, without StartNetworks. The exception must not leave
// InitializeMaxMediation: it ends as the Failed status and one product analytics event, whose name
// is the fixed prefix joined to the exception's text.
TEST_F(MaxSimStart, AThrowingStartIsFailedAndReported) {
    settings.start["mediation"] = Sim::StartOutcome::Throw;
    max->InitializeMaxMediation();
    EXPECT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(Events("product",
                     "all_try_catch_errosError On MaxSdk.InitializeSdk: mediation SDK: the SDK failed to "
                     "start")
                  .size(),
              1u);
}

// ---- loads: filled, not filled, silent

struct LoadCase {
    // One row of the load table: a format, the answer the simulator is told to give, and what the
    // wrapper must make of it. The name becomes the suffix of the test's name, so it has to be
    // unique and free of spaces.
    const char* name;
    const char* format;  // the simulator's name of it
    LoadOutcome outcome;
    std::function<void(MaxAds&)> load;
    // A pointer to a member of AdsManager lets one test body read a different status field for
    // each format. It is null where there is no such field, and the test then skips the check, so
    // `expected` has no effect in those rows.
    AdCallBack AdsManager::*status;  // none for the rewarded interstitial
    AdCallBack expected;
    std::string line;  // after "Ads Server CallBack : "; empty: no line at all
    bool retried;      // another load 2 s after the answer
};

class MaxSimLoads : public MaxAdsSimFixture, public testing::WithParamInterface<LoadCase> {};

// The order is fixed: start, choose the answer, clear the log, load. Clearing the log just before
// the load keeps the lines of the start out of the comparison, which takes in every "Ads Server
// CallBack" line.
TEST_P(MaxSimLoads, EndAsTheNetworkAnswers) {
    const LoadCase& c = GetParam();
    StartNetworks();
    Load("mediation", c.format, c.outcome, 1);
    log.Clear();
    c.load(*max);
    // The simulator answers after 1 s, so at 1.5 s the answer is in and a retry, due 2 s after it,
    // is not.
    RunFor(1.5);
    if (c.status) {
        EXPECT_EQ(gate->*c.status, c.expected);
    }
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Ads Server CallBack", 0) == 0) lines.push_back(line.text);
    // A silent network must leave no callback line at all. In the other rows exactly one line is
    // expected, compared as a whole, so a second callback for the same load fails the test too.
    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty());
    } else {
        EXPECT_EQ(lines, std::vector<std::string>{"Ads Server CallBack : " + c.line});
    }
    // Worked through for a load not filled: asked at 0 s, answered at 1 s, retried at 3 s. The
    // count is 1 at 1.5 s and 2 at 3.6 s. A filled or silent load still stands at 1 by then.
    const int loads = mediation().Loads(c.format);
    EXPECT_EQ(loads, 1);
    RunFor(2.1);
    EXPECT_EQ(mediation().Loads(c.format), c.retried ? 2 : 1);
}

// Each of these starts the load of one format and is shared by its three rows. They capture
// nothing and get the wrapper as an argument, because the table is built with no fixture at hand.
const auto kInterLoad = [](MaxAds& m) { m.LoadInterstitial(); };
const auto kRewardedLoad = [](MaxAds& m) { m.LoadRewardedAd(); };
const auto kBannerLoad = [](MaxAds& m) { m.InitializeBannerAds(); };
const auto kMRecLoad = [](MaxAds& m) { m.InitializeMRecAds(); };
const auto kRewardedInterLoad = [](MaxAds& m) { m.InitializeRewardedInterstitialAds(); };

// Five formats with three answers each. A silent row expects the status None, which tells a load
// still waiting from one that failed, and no retry, because a retry is set off by a failure answer
// and not by a time-out.
INSTANTIATE_TEST_SUITE_P(
    Formats, MaxSimLoads,
    testing::Values(
        LoadCase{"InterstitialFilled", "interstitial", LoadOutcome::Fill, kInterLoad,
                 &AdsManager::MaxIntersitialCallBack, AdCallBack::Loaded, "MAX Interstitial loaded", false},
        LoadCase{"InterstitialNotFilled", "interstitial", LoadOutcome::NoFill, kInterLoad,
                 &AdsManager::MaxIntersitialCallBack, AdCallBack::Failed,
                 "MAX Interstitial failed to load with error code : NoFill", true},
        LoadCase{"InterstitialSilent", "interstitial", LoadOutcome::Silent, kInterLoad,
                 &AdsManager::MaxIntersitialCallBack, AdCallBack::None, "", false},
        LoadCase{"RewardedFilled", "rewarded", LoadOutcome::Fill, kRewardedLoad, &AdsManager::MaxRewardedCallBack,
                 AdCallBack::Loaded, "MAX Rewarded Video loaded", false},
        LoadCase{"RewardedNotFilled", "rewarded", LoadOutcome::NoFill, kRewardedLoad, &AdsManager::MaxRewardedCallBack,
                 AdCallBack::Failed, "MAX Rewarded Video failed to load with error code : NoFill", true},
        LoadCase{"RewardedSilent", "rewarded", LoadOutcome::Silent, kRewardedLoad, &AdsManager::MaxRewardedCallBack,
                 AdCallBack::None, "", false},
        // The views have no retry of their own: the SDK refreshes them itself, a minute on.
        LoadCase{"BannerFilled", "banner", LoadOutcome::Fill, kBannerLoad, &AdsManager::MaxBannerCallBack,
                 AdCallBack::Loaded, "MAX Banner ad loaded", false},
        LoadCase{"BannerNotFilled", "banner", LoadOutcome::NoFill, kBannerLoad, &AdsManager::MaxBannerCallBack,
                 AdCallBack::Failed, "MAX Banner failed to load with error code:  : NoFill", false},
        LoadCase{"BannerSilent", "banner", LoadOutcome::Silent, kBannerLoad, &AdsManager::MaxBannerCallBack,
                 AdCallBack::None, "", false},
        LoadCase{"MRecFilled", "mrec", LoadOutcome::Fill, kMRecLoad, &AdsManager::MaxSquareBannerCallBack,
                 AdCallBack::Loaded, "MAX SqaureBanner ad loaded", false},
        LoadCase{"MRecNotFilled", "mrec", LoadOutcome::NoFill, kMRecLoad, &AdsManager::MaxSquareBannerCallBack,
                 AdCallBack::Failed, "MAX SqaureBanner ad failed to load with error code : NoFill", false},
        LoadCase{"MRecSilent", "mrec", LoadOutcome::Silent, kMRecLoad, &AdsManager::MaxSquareBannerCallBack,
                 AdCallBack::None, "", false},
        LoadCase{"RewardedInterstitialFilled", "rewardedinterstitial", LoadOutcome::Fill, kRewardedInterLoad, nullptr,
                 AdCallBack::None, "MAX Rewarded interstitial ad loaded", false},
        LoadCase{"RewardedInterstitialNotFilled", "rewardedinterstitial", LoadOutcome::NoFill, kRewardedInterLoad,
                 nullptr, AdCallBack::None, "MAX Rewarded interstitial failed to load with error code : NoFill", true},
        LoadCase{"RewardedInterstitialSilent", "rewardedinterstitial", LoadOutcome::Silent, kRewardedInterLoad, nullptr,
                 AdCallBack::None, "", false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// This is a plain TEST_F on the parameterised fixture, so it runs once and must not call
// GetParam(). The network goes down after the start, and the answer is set to Fill to show that
// the missing connection overrides it.
TEST_F(MaxSimLoads, WithoutANetworkTheFullScreenLoadsFailWithNoConnection) {
    StartNetworks();
    settings.network = false;
    Load("mediation", "rewarded", LoadOutcome::Fill, 1);
    max->LoadRewardedAd();
    RunFor(1.2);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Failed);
    EXPECT_TRUE(Logged("Ads Server CallBack : MAX Rewarded Video failed to load with error code : NoConnection"));
}

// ---- retries on the clock

using MaxSimRetries = MaxAdsSimFixture;

// The waits double with each failure in a row: 2, 4, 8, 16. The fill sets the attempt count back
// to 0, so the next failure waits 2 s again. The simulator answers without delay here, so what is
// measured is the wrapper's own wait.
TEST_F(MaxSimRetries, WaitTwoFourEightSixteenAndTwoAgainAfterASuccess) {
    StartNetworks();
    Load("mediation", "interstitial", LoadOutcome::NoFill, 0);
    std::vector<double> waits;
    // The seconds until the simulator is asked for the next interstitial.
    auto nextLoad = [&] {
        // The count is taken on entry, so a load already made by then is not measured. That is why
        // LoadInterstitial comes before the first nextLoad: the wait found is the one up to the
        // retry.
        const int before = mediation().Loads("interstitial");
        const double start = Now();
        // An ASSERT inside a lambda leaves the lambda and not the test. A load that never comes
        // therefore adds no wait, and the size check further down stops the test before the
        // comparison.
        ASSERT_TRUE(RunUntil([&] { return mediation().Loads("interstitial") > before; }, 100));
        waits.push_back(Now() - start);
    };
    max->LoadInterstitial();
    nextLoad();
    nextLoad();
    nextLoad();
    // The answer is switched while the fourth wait is still running. That wait is therefore 16 s,
    // set by the failure before it, and the load at its end is the one that fills.
    Load("mediation", "interstitial", LoadOutcome::Fill, 0);
    nextLoad();  // this one fills
    RunFor(0.1);
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Loaded);
    EXPECT_EQ(max->interstitialRetryAttempt, 0);
    // A filled ad brings no retry, so the second series needs a load of its own, with the answer
    // back at NoFill before it is asked for.
    Load("mediation", "interstitial", LoadOutcome::NoFill, 0);
    max->LoadInterstitial();
    nextLoad();
    // The first four come from failures 1 to 4, as 2 to the power of the attempt; the last is
    // attempt 1 again. The clock moves in frames, so each wait may be off by up to three of them.
    const double expected[] = {2, 4, 8, 16, 2};
    ASSERT_EQ(waits.size(), std::size(expected));
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(waits[i], expected[i], 3 * kFrame) << "wait " << i;
}

TEST_F(MaxSimRetries, ARewardedVideoThatNeverFillsIsAskedForEverySixtyFourSecondsInTheEnd) {
    StartNetworks();
    Load("mediation", "rewarded", LoadOutcome::NoFill, 0);
    max->LoadRewardedAd();
    // 2 + 4 + 8 + 16 + 32 + 64 s and one more minute and four seconds.
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 0.5);
    // Loads fall at 0, 2, 6, 14, 30, 62, 126 and 190 s, which makes 8 by 190.5 s. The wait stops
    // growing at 64 s, but the attempt count goes on: the eighth failure brings it to 8.
    EXPECT_EQ(mediation().Loads("rewarded"), 8);
    EXPECT_EQ(max->rewardedRetryAttempt, 8);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Failed);
}

// ---- fallback to the direct network

struct FallbackCase {
    // One row of the fallback table: what the mediation network has ready and how the ping answers
    // decide whose ad comes up and which lines are logged. The direct network has an ad loaded in
    // every row.
    const char* name;
    const char* format;              // "interstitial" or "rewarded"
    bool mediationLoaded;            // a mediation ad is ready
    // An optional keeps "no answer" apart from any time in milliseconds, which a number such as 0
    // could not do.
    std::optional<int> ping;         // the probe's answer, ms (none: no answer)
    const char* network;             // whose ad comes up
    std::vector<std::string> lines;  // "Ads Call" lines
};

class MaxSimFallback : public MaxAdsSimFixture, public testing::WithParamInterface<FallbackCase> {};

TEST_P(MaxSimFallback, ShowsTheMediationAdOnlyWhenReadyAndThePingIsUnderTheThreshold) {
    const FallbackCase& c = GetParam();
    // The format is a C string, so it is wrapped in a std::string to compare the text. A bare ==
    // would compare two addresses.
    const bool interstitial = std::string(c.format) == "interstitial";
    StartNetworks();
    Load("mediation", c.format, c.mediationLoaded ? LoadOutcome::Fill : LoadOutcome::NoFill, 1);
    if (interstitial) {
        max->LoadInterstitial();
        admob->RequestInterstitial();
    } else {
        max->LoadRewardedAd();
        admob->RequestRewardBasedVideo();
    }
    // These are references to the live status fields, not copies, so the wait below sees the
    // callbacks change them.
    AdCallBack& direct = interstitial ? gate->AdmobIntersitialCallBack : gate->AdmobRewardedCallBack;
    AdCallBack& mediated = interstitial ? gate->MaxIntersitialCallBack : gate->MaxRewardedCallBack;
    // The mediation status only has to leave None, since it ends as Loaded or Failed depending on
    // the row. The direct one must be Loaded in every row, or a fallback would have nothing to
    // show.
    ASSERT_TRUE(RunUntil([&] { return direct == AdCallBack::Loaded && mediated != AdCallBack::None; }));
    // The ping is set once both networks have answered, so the loads run alike in every row and
    // the difference is confined to the show. The log is cleared for the same reason.
    settings.pingMs = c.ping;
    log.Clear();
    if (interstitial)
        max->ShowInterstitial();
    else
        max->ShowRewardedAd();
    // A probe that gets no answer gives up after its time-out, counted in frames of 0.05 s waits.
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 5));
    EXPECT_EQ(viewer().Current()->network, c.network);
    EXPECT_EQ(viewer().Current()->format, c.format);
    // The prefix stops at the capital M, so it matches both "Max" and "MAX", the two spellings in
    // the expected lines, and leaves out "Ads Call" lines that go on differently.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Ads Call : M", 0) == 0) lines.push_back(line.text);
    EXPECT_EQ(lines, c.lines);
    // Whoever showed it, the flag comes down once it has gone.
    ASSERT_TRUE(RunUntil([this] { return !app->AdCovers(); }, 10));
    // The flag comes down about a second after the ad has gone, so the test runs past that before
    // it reads it. The same stretch gives an app-open ad time to appear, which would raise the
    // count of full-screen ads to 2.
    RunFor(1.5);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(viewer().fullScreenShown(), 1);  // no app-open ad over its close
    // The reward must be paid once, under the network that showed the video, and not at all under
    // the other. Checking both sides catches a fallback that pays twice.
    if (!interstitial) {
        EXPECT_EQ(RewardsPaid(c.network == std::string("direct") ? "admob" : "max"), 1);
        EXPECT_EQ(RewardsPaid(c.network == std::string("direct") ? "max" : "admob"), 0);
    }
}

// The True or False in these lines tells whether the mediation ad is loaded and leaves the ping
// out. A loaded ad with a slow ping thus logs True first and then the line that hands over to the
// direct network.
const std::string kInterReady = "Ads Call : Max Intersitial : True";
const std::string kInterNotReady = "Ads Call : Max Intersitial : False";
const std::string kInterToDirect = "Ads Call : Max Intersitial is not ready calling admob for ad";
const std::string kRewardedReady = "Ads Call : MAX Rewarded Video : True";
const std::string kRewardedNotReady = "Ads Call : MAX Rewarded Video : False";
const std::string kRewardedToDirect = "Ads Call : MAX Rewarded Video is not ready calling admob ad";

// A ping of 30 ms passes and one of 500 ms does not, so the threshold the fixture runs with has to
// lie between them. Moving it outside that range would change the network these rows expect.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaxSimFallback,
    testing::Values(
        FallbackCase{"InterstitialReadyFastPing", "interstitial", true, 30, "mediation", {kInterReady}},
        FallbackCase{"InterstitialNotFilled", "interstitial", false, 30, "direct", {kInterNotReady, kInterToDirect}},
        FallbackCase{"InterstitialReadySlowPing", "interstitial", true, 500, "direct", {kInterReady, kInterToDirect}},
        FallbackCase{
            "InterstitialReadyNoPing", "interstitial", true, std::nullopt, "direct", {kInterReady, kInterToDirect}},
        FallbackCase{"RewardedReadyFastPing", "rewarded", true, 30, "mediation", {kRewardedReady}},
        FallbackCase{"RewardedNotFilled", "rewarded", false, 30, "direct", {kRewardedNotReady, kRewardedToDirect}},
        FallbackCase{"RewardedReadySlowPing", "rewarded", true, 500, "direct", {kRewardedReady, kRewardedToDirect}}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// Two separate reasons to fall back are covered: the banner was not filled, while the square
// banner is loaded and gets refused later by the threshold alone.
TEST_F(MaxSimFallback, BannersGoToTheDirectNetworkWhenNotFilledOrWithAThresholdOfZero) {
    StartNetworks();
    Load("mediation", "banner", LoadOutcome::NoFill, 1);
    Load("mediation", "mrec", LoadOutcome::Fill, 1);
    max->InitializeBannerAds();
    max->InitializeMRecAds();
    admob->RequestBanners();
    admob->RequestSqaureBanners();
    ASSERT_TRUE(RunUntil([this] {
        return gate->MaxBannerCallBack == AdCallBack::Failed && gate->MaxSquareBannerCallBack == AdCallBack::Loaded &&
               gate->AdmobBannerCallBack == AdCallBack::Loaded && gate->AdmobSquareBannerCallBack == AdCallBack::Loaded;
    }));
    max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    EXPECT_EQ(viewer().VisibleViews("direct", "banner"), 1);
    EXPECT_EQ(viewer().VisibleViews("mediation", "banner"), 0);

    max->ShowSquareBanner(kBottom, BannerPosition::BottomCenter);
    EXPECT_EQ(viewer().VisibleViews("mediation", "mrec"), 1);
    // The mediation view has to be hidden first. If it stayed up, the count after the second show
    // could not tell a new mediation view from the old one.
    max->HideSquareBanner();
    EXPECT_EQ(viewer().VisibleViews("mediation", "mrec"), 0);
    // No ping is under zero, so a threshold of 0 turns the mediation network off even with its ad
    // loaded and the connection fast.
    firebase->PingThreshold = 0;
    max->ShowSquareBanner(kBottom, BannerPosition::BottomCenter);
    EXPECT_EQ(viewer().VisibleViews("mediation", "mrec"), 0);
    EXPECT_EQ(viewer().VisibleViews("direct", "mrec"), 1);
}

// The refresh interval is cut to 5 s before the start, so that a 12 s run holds refreshes. Each
// refresh is a new load that fills, and a filled load must not bring a hidden view back.
TEST_F(MaxSimFallback, AHiddenBannerStaysHiddenThroughItsRefreshes) {
    settings.bannerRefreshSeconds = 5;
    StartNetworks();
    Load("mediation", "banner", LoadOutcome::Fill, 1);
    max->InitializeBannerAds();
    ASSERT_TRUE(RunUntil([this] { return gate->MaxBannerCallBack == AdCallBack::Loaded; }));
    max->ShowBanner(static_cast<int>(Sdk::MediationBannerPosition::TopCenter), BannerPosition::TopCenter);
    ASSERT_EQ(viewer().VisibleViews("mediation", "banner"), 1);
    const auto views = viewer().Views();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].anchor, "TopCenter");
    EXPECT_EQ(views[0].width, 320);  // fixed size, not adaptive
    max->HideBanner();
    RunFor(12);
    // One load was made before the hide, so three or more mean at least two refreshes ran while
    // the banner was hidden. Without this check the next one would pass even if nothing had been
    // refreshed.
    EXPECT_GE(mediation().Loads("banner"), 3);
    EXPECT_EQ(viewer().VisibleViews("mediation", "banner"), 0);
    EXPECT_FALSE(MaxAds::SimpleBannerIsShowing);
}

// ---- rewarded videos and their outcomes

using MaxSimRewarded = MaxAdsSimFixture;

// The parameter pairs what the viewer does with the number of rewards that must follow.
class MaxSimRewardedOutcome : public MaxAdsSimFixture,
                              public testing::WithParamInterface<std::pair<Sim::ViewerOutcome, int>> {};

TEST_P(MaxSimRewardedOutcome, PaysOnlyAVideoWatchedToTheEndAndLoadsTheNext) {
    const auto [outcome, rewards] = GetParam();
    StartNetworks();
    Load("mediation", "rewarded", LoadOutcome::Fill, 1);
    max->LoadRewardedAd();
    ASSERT_TRUE(RunUntil([this] { return gate->MaxRewardedCallBack == AdCallBack::Loaded; }));
    // The viewer's behaviour is set after the load and before the show, so both rows start from
    // the same loaded ad.
    settings.viewer = outcome;
    max->ShowRewardedAd();
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 2));
    EXPECT_TRUE(SDKManager::IsAdShowing);
    ASSERT_TRUE(RunUntil([this] { return !app->AdCovers(); }, 10));
    RunFor(1.2);
    EXPECT_EQ(RewardsPaid("max"), rewards);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_TRUE(Logged("Ads Server CallBack : MAX Rewarded Video dismissed"));
    // The reward line must be there exactly when a reward was paid: present for Watch, absent for
    // Close.
    EXPECT_EQ(Logged("Ads Server CallBack : MAX Rewarded Video received reward"), rewards == 1);
    // Dismissed: loaded again at once.
    EXPECT_EQ(mediation().Loads("rewarded"), 2);
    // The next video fills within this wait, and the 5 s after it show that neither the new load
    // nor a late callback pays again.
    ASSERT_TRUE(RunUntil([this] { return gate->MaxRewardedCallBack == AdCallBack::Loaded; }, 2));
    RunFor(5);
    EXPECT_EQ(RewardsPaid("max"), rewards);
}

INSTANTIATE_TEST_SUITE_P(Viewer, MaxSimRewardedOutcome,
                         testing::Values(std::pair{Sim::ViewerOutcome::Watch, 1},
                                         std::pair{Sim::ViewerOutcome::Close, 0}),
                         [](const auto& info) { return std::string(Sim::NameOf(info.param.first)); });

TEST_F(MaxSimRewarded, AVideoThatFailsToShowIsNeitherReloadedNorMarkedAndTheFlagComesDown) {
    StartNetworks();
    Load("mediation", "rewarded", LoadOutcome::Fill, 1);
    max->LoadRewardedAd();
    ASSERT_TRUE(RunUntil([this] { return gate->MaxRewardedCallBack == AdCallBack::Loaded; }));
    settings.viewer = Sim::ViewerOutcome::Fail;
    max->ShowRewardedAd();
    // The wait is on the log line of the failure and not on an ad covering the app, since this
    // show ends in a failure to display.
    ASSERT_TRUE(RunUntil([this] { return Logged("MAX Rewarded Video failed to display"); }, 2));
    EXPECT_TRUE(Logged("Ads Server CallBack : MAX Rewarded Video failed to display with error code : AdDisplayFailed"));
    // The flag is still up when the failure is reported and comes down about a second later; the
    // 1.05 s leave a small margin. The failure path needs its own lowering of the flag, because no
    // dismissal follows it.
    EXPECT_TRUE(SDKManager::IsAdShowing);
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    // The status still holds the answer of the last load, although the ad is used up. Whether a
    // video can be shown is told by IsVideoLoaded(), checked below, and not by this field.
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Loaded);
    EXPECT_EQ(mediation().Loads("rewarded"), 1);
    EXPECT_EQ(RewardsPaid("max"), 0);
    // The failed ad is spent: the next request finds nothing ready and goes to the direct network.
    EXPECT_FALSE(max->IsVideoLoaded());
    log.Clear();
    // This test requests no direct video, so it checks the line that hands over to the direct
    // network and not an ad on screen.
    max->ShowRewardedAd();
    RunFor(1.2);
    EXPECT_TRUE(Logged("Ads Call : MAX Rewarded Video is not ready calling admob ad"));
}

// The ad here is an interstitial. Counted from the app's return: at 1.9 s the flag is still up, at
// 2.1 s the wrapper has treated the ad as dismissed and asked for the next, and at 3.15 s the flag
// is down.
TEST_F(MaxSimRewarded, AVideoTakenAwayWithTheAppIsDismissedTwoSecondsAfterTheAppIsBack) {
    StartNetworks();
    Load("mediation", "interstitial", LoadOutcome::Fill, 1);
    max->LoadInterstitial();
    ASSERT_TRUE(RunUntil([this] { return gate->MaxIntersitialCallBack == AdCallBack::Loaded; }));
    max->ShowInterstitial();
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 2));
    RunFor(1);
    // The ad goes without a dismissed event, so the wrapper has to notice by itself after the
    // focus returns. If it did not, the flag would stay up and no new ad would be loaded.
    app->DismissAdByBackground();
    app->runtime().SetFocus(true);
    RunFor(1.9);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    // This Loaded is still the answer to the first load; the reload has not been asked for yet.
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Loaded);
    RunFor(0.2);
    EXPECT_TRUE(Logged("MAX Interstitial gone with the app in the background, no dismissed event"));
    EXPECT_EQ(mediation().Loads("interstitial"), 2);
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    ASSERT_TRUE(RunUntil([this] { return gate->MaxIntersitialCallBack == AdCallBack::Loaded; }, 2));
    // Nothing is stuck: the next show comes up.
    max->ShowInterstitial();
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 2));
    EXPECT_EQ(viewer().Current()->network, "mediation");
}

TEST_F(MaxSimRewarded, TheRewardedInterstitialPaysNothingAndKeepsOneAdLoaded) {
    StartNetworks();
    Load("mediation", "rewardedinterstitial", LoadOutcome::Fill, 1);
    max->InitializeRewardedInterstitialAds();
    // This format has no status field, so its log line is the sign that the ad is ready.
    ASSERT_TRUE(RunUntil([this] { return Logged("MAX Rewarded interstitial ad loaded"); }));
    max->ShowRewardedInterstitialAd();
    ASSERT_TRUE(RunUntil([this] { return app->AdCovers(); }, 2));
    EXPECT_EQ(viewer().Current()->format, "rewardedinterstitial");
    ASSERT_TRUE(RunUntil([this] { return !app->AdCovers(); }, 10));
    RunFor(1.5);
    // The SDK does report a reward, and the wrapper logs it, but no reward is paid for this
    // format. The second load counted below is the one that follows the dismissal.
    EXPECT_TRUE(Logged("Ads Server CallBack : MAX Rewarded interstitial received reward"));
    EXPECT_TRUE(Logged("Ads Server CallBack : MAX Rewarded interstitial ad dismissed"));
    EXPECT_EQ(RewardsPaid("max"), 0);
    EXPECT_EQ(mediation().Loads("rewardedinterstitial"), 2);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    // The return to the game after it is no resume: the direct network's app-open ad stays put.
    EXPECT_EQ(viewer().fullScreenShown(), 1);
    EXPECT_FALSE(Logged("Admob AppOpen shown"));
}

// ---- revenue in the three outboxes

class MaxSimRevenue;

struct RevenueCase {
    const char* name;
    const char* format;      // the simulator's name
    const char* formatText;  // the SDK's own, in the ad information
    std::string unit;
    // MaxSimRevenue is only declared at this point, because the class itself needs RevenueCase as
    // its parameter type. A pointer to a function taking a reference to it needs no more than
    // that.
    void (*show)(MaxSimRevenue&);  // loads the format and puts it on screen
    const char* attributionUnit;   // nullptr: no attribution record
};

// The functions are static so that they fit the plain function pointer in RevenueCase, and public
// so that the table can name them. An ASSERT failing in one returns from that function alone; the
// test then fails too, as no impression arrives.
class MaxSimRevenue : public MaxAdsSimFixture, public testing::WithParamInterface<RevenueCase> {
public:
    static void Interstitial(MaxSimRevenue& t) {
        t.max->LoadInterstitial();
        ASSERT_TRUE(t.RunUntil([&] { return t.gate->MaxIntersitialCallBack == AdCallBack::Loaded; }));
        t.max->ShowInterstitial();
    }
    static void Rewarded(MaxSimRevenue& t) {
        t.max->LoadRewardedAd();
        ASSERT_TRUE(t.RunUntil([&] { return t.gate->MaxRewardedCallBack == AdCallBack::Loaded; }));
        t.max->ShowRewardedAd();
    }
    static void Banner(MaxSimRevenue& t) {
        t.max->InitializeBannerAds();
        ASSERT_TRUE(t.RunUntil([&] { return t.gate->MaxBannerCallBack == AdCallBack::Loaded; }));
        t.max->ShowBanner(kBottom, BannerPosition::BottomCenter);
    }
    static void MRec(MaxSimRevenue& t) {
        t.max->InitializeMRecAds();
        ASSERT_TRUE(t.RunUntil([&] { return t.gate->MaxSquareBannerCallBack == AdCallBack::Loaded; }));
        t.max->ShowSquareBanner(kBottom, BannerPosition::BottomCenter);
    }
    static void RewardedInterstitial(MaxSimRevenue& t) {
        t.max->InitializeRewardedInterstitialAds();
        ASSERT_TRUE(t.RunUntil([&] { return t.Logged("MAX Rewarded interstitial ad loaded"); }));
        t.max->ShowRewardedInterstitialAd();
    }
};

// The revenue is set per network and format before the start, so the ad carries a known value when
// it is shown. The same 0.0125 must come out of every outbox that records the format.
TEST_P(MaxSimRevenue, ReachesAppAnalyticsAttributionAndProductAnalyticsWithExactFields) {
    const RevenueCase& c = GetParam();
    settings.revenue["mediation"][c.format] = 0.0125;
    StartNetworks();
    Load("mediation", c.format, LoadOutcome::Fill, 1);
    c.show(*this);
    ASSERT_TRUE(RunUntil([this] { return !Events("app", "ad_impression").empty(); }, 10));
    // The extra half second gives a second report of the same impression time to arrive, so the
    // size checks of 1 also rule out duplicates.
    RunFor(0.5);

    const auto impressions = Events("app", "ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    const nlohmann::ordered_json& e = impressions[0];
    // ordered_json keeps the fields in the order they were written, so comparing the key list
    // checks the order as well as that no field is missing or added.
    std::vector<std::string> keys;
    for (auto it = e.begin(); it != e.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> expectedKeys = {"service",      "name",      "ad_platform", "ad_source",
                                                   "ad_unit_name", "ad_format", "value",       "currency"};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(e["ad_platform"], "AppLovin");
    // The network name is taken from the app analytics event and reused below, so the three
    // outboxes have to agree on it whichever network the simulator chose.
    const std::string network = e["ad_source"];
    EXPECT_TRUE(OneOfTheSimNetworks(network)) << network;
    EXPECT_EQ(e["ad_unit_name"], c.unit);
    EXPECT_EQ(e["ad_format"], c.formatText);
    EXPECT_DOUBLE_EQ(e["value"].get<double>(), 0.0125);
    EXPECT_EQ(e["currency"], "USD");

    const auto records = Events("attribution", "ad_revenue");
    // A null unit means that the format must leave no attribution record at all, which is checked
    // as strictly as the fields of a record are.
    if (c.attributionUnit) {
        ASSERT_EQ(records.size(), 1u);
        const nlohmann::ordered_json& r = records[0];
        EXPECT_EQ(r["source"], "applovin_max_sdk");
        EXPECT_DOUBLE_EQ(r["revenue"].get<double>(), 0.0125);
        EXPECT_EQ(r["currency"], "USD");
        EXPECT_EQ(r["network"], network);
        EXPECT_EQ(r["unit"], c.attributionUnit);
    } else {
        EXPECT_TRUE(records.empty());
    }

    // The SDK's own impression-level event, which product analytics hears by its subscription.
    const auto product = Events("product", "impression");
    ASSERT_EQ(product.size(), 1u);
    EXPECT_EQ(product[0]["ad_network"], network);
    EXPECT_EQ(product[0]["ad_format"], c.formatText);
    EXPECT_EQ(product[0]["ad_unit"], c.unit);
    EXPECT_DOUBLE_EQ(product[0]["revenue"].get<double>(), 0.0125);
}

// The last value is the unit text attribution expects, which differs from the SDK's unit id in the
// fourth. The rewarded interstitial has none: it must show up in app and product analytics and
// leave the attribution outbox empty.
INSTANTIATE_TEST_SUITE_P(Formats, MaxSimRevenue,
                         testing::Values(RevenueCase{"Interstitial", "interstitial", "INTER", kInter,
                                                     MaxSimRevenue::Interstitial, "Interstitial_fbd8cac63e9fdefa"},
                                         RevenueCase{"Rewarded", "rewarded", "REWARDED", kRewarded,
                                                     MaxSimRevenue::Rewarded, "Rewarded_542c6d23a479d63f"},
                                         RevenueCase{"Banner", "banner", "BANNER", kBanner, MaxSimRevenue::Banner,
                                                     "Banner_f16c5db263f70d90"},
                                         RevenueCase{"MRec", "mrec", "MREC", kMRec, MaxSimRevenue::MRec,
                                                     "SqaureBanner_7a3e91c04d5b26f8"},
                                         RevenueCase{"RewardedInterstitial", "rewardedinterstitial", "REWARDED_INTER",
                                                     kRewardedInter, MaxSimRevenue::RewardedInterstitial, nullptr}),
                         [](const testing::TestParamInfo<RevenueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace MaxAdsSimTest

// The mediation wrapper's start and its two full-screen formats against a fake SDK: what is asked
// of the SDK at start, the handlers' lines and statuses, the retry delays, the ping-gated show with
// its fallback to the direct network, the reward paid once, and the ad lost in the background.

#include <atomic>
#include <regex>

#include "MaxAdsFixture.h"

namespace MaxAdsTest {
namespace {

// The same ids serve to raise events and to build the expected call texts, such as
// "LoadInterstitial " followed by the id.
const std::string kInter = MaxAdsSettings::InterstitialAdUnitId;
const std::string kRewarded = MaxAdsSettings::RewardedAdUnitId;

Sdk::MediationAdInfo Info(const std::string& unit, const std::string& format) {
    Sdk::MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.format = format;
    info.networkName = "SimNetwork";
    info.revenue = 0.02;
    return info;
}
Sdk::MediationErrorInfo NoFill() { return {static_cast<int>(Sdk::MediationErrorCode::NoFill), "No fill"}; }

using MaxStart = MaxAdsFixture;

TEST_F(MaxStart, AsksForMainThreadDeliveryAndVerbosityBeforeStartingWithTheKey) {
    max->InitializeMaxMediation();
    EXPECT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::InProgress);
    // The whole call list is compared, so the order counts and so does any extra call. Main-thread
    // delivery has to be requested before InitializeSdk, or the first events could come on the
    // SDK's own thread.
    const std::vector<std::string> expected = {"SetSdkKey", "SetInvokeEventsOnMainThread true",
                                               "SetVerboseLogging true", "InitializeSdk"};
    EXPECT_EQ(sdk.calls, expected);
    EXPECT_TRUE(log.Contains("Analytics Call : gadId : " + android.advertisingId));
    // Not in testing mode: no test device.
    EXPECT_TRUE(sdk.testDevices.empty());
    // The key is the app's secret: no line carries it.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(max->MaxSdkKey), std::string::npos) << line.text;
    // Consent is the consent step's to pass, once it has been gathered; the start leaves it unset.
    sdk.AnswerStart(true);
    // Runs past the four seconds after which the full-screen handlers are attached, so the delayed
    // part of the start is covered by the consent check too.
    RunFor(4.1);
    EXPECT_FALSE(mediationConsent.IsUserConsentSet());
}

TEST_F(MaxStart, TheConfiguredKeyAndUnitIdsHaveTheFormsTheNetworkIssues) {
    // regex_match has to match the whole string, so these patterns fix the length as well: 86
    // characters for the key, 16 lowercase hexadecimal digits for a unit id.
    const std::regex key("[A-Za-z0-9_-]{86}");
    const std::regex unit("[0-9a-f]{16}");
    EXPECT_TRUE(std::regex_match(max->MaxSdkKey, key));
    for (const std::string& id : {max->InterstitialAdUnitId, max->RewardedAdUnitId, max->BannerAdUnitId})
        EXPECT_TRUE(std::regex_match(id, unit)) << id;
    // The two optional formats wait for ids of their own.
    EXPECT_EQ(max->RewardedInterstitialAdUnitId, "ENTER_REWARD_INTER_AD_UNIT_ID_HERE");
    EXPECT_EQ(max->MRecAdUnitId, "ENTER_MREC_AD_UNIT_ID_HERE");
}

TEST_F(MaxStart, TestingModeRegistersTheAdvertisingIdUnlessItIsEmpty) {
    manager->InTestingMode = true;
    max->InitializeMaxMediation();
    EXPECT_EQ(sdk.testDevices, std::vector<std::string>{android.advertisingId});

    // The same fake serves a second start, so what the first one recorded is cleared; otherwise
    // its registration would be found again below.
    sdk.testDevices.clear();
    sdk.calls.clear();
    android.advertisingIdFails = true;
    max->InitializeMaxMediation();
    // Without an advertising id nothing is registered, yet the start itself still goes on.
    EXPECT_FALSE(sdk.Called("SetTestDeviceAdvertisingIdentifiers"));
    EXPECT_TRUE(sdk.Called("InitializeSdk"));
}

TEST_F(MaxStart, EventsReachTheHandlersOnTheMainThread) {
    Started();
    // Atomic, because the thread on which the handler runs is the very thing in question: it might
    // count from a thread other than the test's.
    std::atomic<int> onMain{0}, offMain{0};
    sdk.Interstitial.OnAdLoadedEvent.Add(
        [&](const std::string&, const Sdk::MediationAdInfo&) { (MainThread::IsCurrent() ? onMain : offMain)++; });
    Event([&] { sdk.Interstitial.OnAdLoadedEvent.Raise(kInter, Info(kInter, "INTER")); });
    EXPECT_EQ(onMain.load(), 1);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Loaded);
}

TEST_F(MaxStart, AnAnswerThatSaysTheStartFailedIsReportedFailed) {
    max->InitializeMaxMediation();
    sdk.AnswerStart(false);
    // The answer takes effect in a frame, so one is run before the status is read.
    Frames(1);
    EXPECT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Failed);
    // Longer than the four seconds after which a good start attaches its handlers, so a count of
    // zero means they were never attached rather than not yet.
    RunFor(5);
    EXPECT_EQ(sdk.Interstitial.OnAdLoadedEvent.Count(), 0u);
    max->LoadInterstitial();
    // Failed at once rather than left waiting, so whoever reads the status can move on. The SDK
    // itself is never asked.
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Failed);
    EXPECT_FALSE(sdk.Called("LoadInterstitial " + kInter));
}

TEST_F(MaxStart, AThrowingStartIsFailedAndReported) {
    sdk.throwOnInitialize = true;
    max->InitializeMaxMediation();
    // The status is already Failed when the call returns, with no frame in between: the exception
    // is caught inside InitializeMaxMediation and does not reach the caller.
    EXPECT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Failed);
    EXPECT_TRUE(
        log.Contains("All Try Catch Errors : Mediation_Plugin_ErrorError On MaxSdk.InitializeSdk: "
                     "the SDK could not start"));
}

TEST_F(MaxStart, FullScreenHandlersAreAttachedFourSecondsAfterTheAnswer) {
    max->InitializeMaxMediation();
    sdk.AnswerStart(true);
    Frames(1);
    // 3.9 seconds and then 0.2 more enclose the four-second mark: nothing is attached before it
    // and everything listed below is attached after it.
    RunFor(3.9);
    EXPECT_EQ(sdk.Interstitial.OnAdLoadedEvent.Count(), 0u);
    EXPECT_EQ(sdk.Rewarded.OnAdReceivedRewardEvent.Count(), 0u);
    RunFor(0.2);
    // Five interstitial and eight rewarded events. Each count must be exactly one, since a handler
    // attached twice would run twice for one event.
    for (std::size_t count : {sdk.Interstitial.OnAdLoadedEvent.Count(), sdk.Interstitial.OnAdLoadFailedEvent.Count(),
                              sdk.Interstitial.OnAdDisplayFailedEvent.Count(), sdk.Interstitial.OnAdHiddenEvent.Count(),
                              sdk.Interstitial.OnAdRevenuePaidEvent.Count(), sdk.Rewarded.OnAdLoadedEvent.Count(),
                              sdk.Rewarded.OnAdLoadFailedEvent.Count(), sdk.Rewarded.OnAdDisplayFailedEvent.Count(),
                              sdk.Rewarded.OnAdDisplayedEvent.Count(), sdk.Rewarded.OnAdClickedEvent.Count(),
                              sdk.Rewarded.OnAdHiddenEvent.Count(), sdk.Rewarded.OnAdReceivedRewardEvent.Count(),
                              sdk.Rewarded.OnAdRevenuePaidEvent.Count()})
        EXPECT_EQ(count, 1u);
    // The views' and the rewarded interstitial's handlers wait for their own start.
    EXPECT_EQ(sdk.Banner.OnAdLoadedEvent.Count(), 0u);
    EXPECT_EQ(sdk.RewardedInterstitial.OnAdLoadedEvent.Count(), 0u);
    // The interstitial's displayed event gets no handler even after the delay, which is why the
    // table of handler cases below has no row for it.
    EXPECT_EQ(sdk.Interstitial.OnAdDisplayedEvent.Count(), 0u);
}

// ---- the handlers, one event each

struct HandlerCase {
    const char* name;
    std::function<void(FakeMediationSdk&)> raise;
    std::string line;  // after "Ads Server CallBack : "
    AdCallBack AdsManager::*status;
    // The status is set to `before` by hand and compared with `after`. Rows in which both are the
    // same show that the handler leaves the status alone.
    AdCallBack before, after;
    const char* load;  // the load the handler asks for at once, if any
};

class MaxHandlers : public MaxAdsFixture, public testing::WithParamInterface<HandlerCase> {};

TEST_P(MaxHandlers, WriteTheirLineAndStatus) {
    Started();
    const HandlerCase& c = GetParam();
    gate->*c.status = c.before;
    SDKManager::IsAdShowing = true;
    Event([&] { c.raise(sdk); });
    // The comparison is with a list of one, so a handler that wrote a second line would fail too.
    // Started() has to leave the log and the SDK's call list empty for these exact comparisons to
    // hold.
    EXPECT_EQ(Lines("Ads Server CallBack"), std::vector<std::string>{"Ads Server CallBack : " + c.line});
    EXPECT_EQ(gate->*c.status, c.after);
    if (c.load) {
        // Only a dismissal loads again at once. A failed load asks for nothing here, as its retry
        // comes seconds later, and a failed display asks for nothing at all.
        EXPECT_EQ(sdk.calls, std::vector<std::string>{c.load});
    } else {
        EXPECT_TRUE(sdk.calls.empty());
    }
}

const Sdk::MediationErrorInfo kDisplay{static_cast<int>(Sdk::MediationErrorCode::AdDisplayFailed), "display"};

// One row per attached handler, apart from the reward and revenue ones. RewardedLoaded begins from
// TimeOut to show that an ad arriving after the wait was given up still turns the status to
// Loaded.
INSTANTIATE_TEST_SUITE_P(
    Events, MaxHandlers,
    testing::Values(
        HandlerCase{"InterLoaded",
                    [](FakeMediationSdk& s) { s.Interstitial.OnAdLoadedEvent.Raise(kInter, Info(kInter, "INTER")); },
                    "MAX Interstitial loaded", &AdsManager::MaxIntersitialCallBack, AdCallBack::None,
                    AdCallBack::Loaded, nullptr},
        HandlerCase{"InterFailed",
                    [](FakeMediationSdk& s) { s.Interstitial.OnAdLoadFailedEvent.Raise(kInter, NoFill()); },
                    "MAX Interstitial failed to load with error code : NoFill", &AdsManager::MaxIntersitialCallBack,
                    AdCallBack::None, AdCallBack::Failed, nullptr},
        HandlerCase{"InterDisplayFailed",
                    [](FakeMediationSdk& s) {
                        // A failed display leaves the status at Loaded: the handler writes its
                        // line and neither marks a failure nor asks for a new load.
                        s.Interstitial.OnAdDisplayFailedEvent.Raise(kInter, kDisplay, Info(kInter, "INTER"));
                    },
                    "MAX Interstitial failed to display with error code:  : AdDisplayFailed",
                    &AdsManager::MaxIntersitialCallBack, AdCallBack::Loaded, AdCallBack::Loaded, nullptr},
        HandlerCase{"InterDismissed",
                    [](FakeMediationSdk& s) { s.Interstitial.OnAdHiddenEvent.Raise(kInter, Info(kInter, "INTER")); },
                    "MAX Interstitial dismissed", &AdsManager::MaxIntersitialCallBack, AdCallBack::Loaded,
                    AdCallBack::None, "LoadInterstitial fbd8cac63e9fdefa"},
        HandlerCase{
            "RewardedLoaded",
            [](FakeMediationSdk& s) { s.Rewarded.OnAdLoadedEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); },
            "MAX Rewarded Video loaded", &AdsManager::MaxRewardedCallBack, AdCallBack::TimeOut, AdCallBack::Loaded,
            nullptr},
        HandlerCase{"RewardedFailed",
                    [](FakeMediationSdk& s) {
                        // A raw number is passed, and the line must show its name: -1009 is
                        // written as NoConnection.
                        s.Rewarded.OnAdLoadFailedEvent.Raise(kRewarded, Sdk::MediationErrorInfo{-1009, "offline"});
                    },
                    "MAX Rewarded Video failed to load with error code : NoConnection",
                    &AdsManager::MaxRewardedCallBack, AdCallBack::None, AdCallBack::Failed, nullptr},
        HandlerCase{"RewardedFailedUnnamedCode",
                    [](FakeMediationSdk& s) {
                        // This code has no name in the enumeration, so the line falls back to the
                        // number itself instead of an empty or wrong name.
                        s.Rewarded.OnAdLoadFailedEvent.Raise(kRewarded, Sdk::MediationErrorInfo{-777, "odd"});
                    },
                    "MAX Rewarded Video failed to load with error code : -777", &AdsManager::MaxRewardedCallBack,
                    AdCallBack::None, AdCallBack::Failed, nullptr},
        HandlerCase{"RewardedDisplayFailed",
                    [](FakeMediationSdk& s) {
                        s.Rewarded.OnAdDisplayFailedEvent.Raise(kRewarded, kDisplay, Info(kRewarded, "REWARDED"));
                    },
                    "MAX Rewarded Video failed to display with error code : AdDisplayFailed",
                    &AdsManager::MaxRewardedCallBack, AdCallBack::Loaded, AdCallBack::Loaded, nullptr},
        HandlerCase{
            "RewardedDisplayed",
            [](FakeMediationSdk& s) { s.Rewarded.OnAdDisplayedEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); },
            "MAX Rewarded Video displayed", &AdsManager::MaxRewardedCallBack, AdCallBack::Loaded, AdCallBack::Loaded,
            nullptr},
        HandlerCase{
            "RewardedClicked",
            [](FakeMediationSdk& s) { s.Rewarded.OnAdClickedEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); },
            "MAX Rewarded Video clicked", &AdsManager::MaxRewardedCallBack, AdCallBack::Loaded, AdCallBack::Loaded,
            nullptr},
        HandlerCase{
            "RewardedDismissed",
            [](FakeMediationSdk& s) { s.Rewarded.OnAdHiddenEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); },
            "MAX Rewarded Video dismissed", &AdsManager::MaxRewardedCallBack, AdCallBack::Loaded, AdCallBack::None,
            "LoadRewardedAd 542c6d23a479d63f"}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

// ---- retries

using MaxRetries = MaxAdsFixture;

// Runs until the SDK is asked for a load of `call` again; the seconds that took.
double SecondsUntil(FakeMediationSdk& sdk, Runtime& runtime, const std::string& call) {
    // The loads made so far are the base, so earlier requests for the same unit do not end the
    // wait.
    int before = sdk.Count(call);
    double start = runtime.clock.realtime;
    // The limit of 100 seconds lies above the longest delay of 64. If no retry ever comes, the
    // function returns about 100, which then fails the caller's comparison instead of hanging the
    // test.
    while (sdk.Count(call) == before && runtime.clock.realtime - start < 100)
        runtime.Frame(1.f / 60.f);
    return runtime.clock.realtime - start;
}

TEST_F(MaxRetries, DoubleUpToSixtyFourAndStartAgainAfterASuccess) {
    Started();
    const std::string load = "LoadInterstitial " + kInter;
    std::vector<double> waits;
    auto fail = [&] {
        Event([&] { sdk.Interstitial.OnAdLoadFailedEvent.Raise(kInter, NoFill()); });
        // One frame is added for the delivery of the failure in Event(), which has passed before
        // SecondsUntil reads its starting time.
        waits.push_back(SecondsUntil(sdk, *runtime, load) + kFrame);
    };
    fail();
    fail();
    fail();
    Event([&] { sdk.Interstitial.OnAdLoadedEvent.Raise(kInter, Info(kInter, "INTER")); });
    // A success sets the counter back to zero, unlike the direct network's listener, where the
    // waits go on growing. The next failure therefore waits two seconds again.
    EXPECT_EQ(max->interstitialRetryAttempt, 0);
    fail();
    for (int i = 0; i < 4; ++i)
        fail();
    // Three failures give 2, 4 and 8. After the success come five more, which start over with 2
    // and reach 32.
    const double expected[] = {2, 4, 8, 2, 4, 8, 16, 32};
    ASSERT_EQ(waits.size(), std::size(expected));
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(waits[i], expected[i], 2.5 * kFrame) << "retry " << i;
}

TEST_F(MaxRetries, DelayIsCappedAtSixtyFourSeconds) {
    // Two to the power of the attempt, capped: attempt 6 gives 64, and attempt 7 would give 128
    // but stays at 64. The failure handlers count before they ask for the delay, so the first wait
    // is the value for attempt 1, two seconds.
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt)
        EXPECT_EQ(MaxAds::RetryDelay(attempt), expected[attempt]);
}

TEST_F(MaxRetries, RewardedRetriesWithItsOwnCounter) {
    Started();
    Event([&] { sdk.Rewarded.OnAdLoadFailedEvent.Raise(kRewarded, NoFill()); });
    Event([&] { sdk.Rewarded.OnAdLoadFailedEvent.Raise(kRewarded, NoFill()); });
    EXPECT_EQ(max->rewardedRetryAttempt, 2);
    EXPECT_EQ(max->interstitialRetryAttempt, 0);
    // The pending retry is looked up by the method's name. Only the rewarded one may be waiting,
    // which shows that the two formats share neither the counter nor the timer.
    EXPECT_TRUE(max->IsInvoking("LoadRewardedAd"));
    EXPECT_FALSE(max->IsInvoking("LoadInterstitial"));
}

TEST_F(MaxRetries, ALoadBeforeTheSdkStartedFailsAtOnceAndIsNotRetried) {
    max->InitializeMaxMediation();  // asked, not answered yet
    max->LoadInterstitial();
    max->LoadRewardedAd();
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Failed);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Failed);
    // Longer than the longest retry delay of 64 seconds, so a retry that had been scheduled would
    // have gone out by now.
    RunFor(70);
    EXPECT_FALSE(sdk.Called("LoadInterstitial " + kInter));
    EXPECT_FALSE(sdk.Called("LoadRewardedAd " + kRewarded));
    EXPECT_EQ(max->interstitialRetryAttempt, 0);
}

// ---- shows

using MaxShows = MaxAdsFixture;

TEST_F(MaxShows, ReadyInterstitialWithAFastPingIsShown) {
    Started();
    sdk.ready.insert(kInter);
    max->ShowInterstitial();
    // The show is decided when the ping answers, not inside ShowInterstitial, so the test runs on
    // for a moment before it looks at the calls.
    RunFor(1.2);
    EXPECT_EQ(Lines("Ads Call"), std::vector<std::string>{"Ads Call : Max Intersitial : True"});
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"ShowInterstitial " + kInter});
    EXPECT_TRUE(SDKManager::IsAdShowing);
    EXPECT_TRUE(direct->calls.empty());
    int impressions = 0;
    // The name is compared first, so the action and sdk fields are read only from events that are
    // ad events. The && chain binds tighter than the ?:, so each matching event adds one.
    for (const auto& e : outbox.Read("product"))
        impressions += e["name"] == "ad" && e["action"] == "show" && e["sdk"] == "max" ? 1 : 0;
    EXPECT_EQ(impressions, 1);
}

TEST_F(MaxShows, ReadyInterstitialWithASlowPingGoesToTheDirectNetwork) {
    Started();
    sdk.ready.insert(kInter);
    // The ad itself is ready. The slow ping alone sends the show to the direct network, which is
    // why the log first says True and then says that the ad is not ready.
    settings.pingMs = 500;
    max->ShowInterstitial();
    RunFor(1.5);
    const std::vector<std::string> expected = {"Ads Call : Max Intersitial : True",
                                               "Ads Call : Max Intersitial is not ready calling admob for ad"};
    EXPECT_EQ(Lines("Ads Call"), expected);
    EXPECT_FALSE(sdk.Called("ShowInterstitial " + kInter));
    EXPECT_EQ(direct->calls, std::vector<std::string>{"ShowInterstitial"});
    // The flag must not stay up after the fallback: this wrapper has put nothing on the screen,
    // and a flag left behind would refuse later requests.
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

TEST_F(MaxShows, RewardedNotReadyGoesToTheDirectNetwork) {
    Started();
    max->ShowRewardedAd();
    RunFor(1.2);
    const std::vector<std::string> expected = {"Ads Call : MAX Rewarded Video : False",
                                               "Ads Call : MAX Rewarded Video is not ready calling admob ad"};
    EXPECT_EQ(Lines("Ads Call"), expected);
    EXPECT_EQ(direct->calls, std::vector<std::string>{"ShowRewardBasedVideo"});
}

TEST_F(MaxShows, InReviewNothingHappensAtAll) {
    Started();
    sdk.ready.insert(kInter);
    sdk.ready.insert(kRewarded);
    firebase->ReviewBool = true;
    max->ShowInterstitial();
    max->ShowRewardedAd();
    RunFor(1.5);
    // Not even a ping goes out: the check for review comes before any other step of a show,
    // including its first log line.
    EXPECT_TRUE(android.pingedAddresses.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(direct->calls.empty());
}

TEST_F(MaxShows, ARequestWhileAnAdIsUpIsRefusedWithOneLine) {
    Started();
    sdk.ready.insert(kInter);
    sdk.ready.insert(kRewarded);
    SDKManager::IsAdShowing = true;
    max->ShowRewardedAd();
    RunFor(1.2);
    // Lines() is called without a prefix and so returns the whole log: the refusal may write this
    // one line and nothing else. A refused request does not fall back to the direct network
    // either.
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "Ads Call : MAX Rewarded Video : Not shown: another full-screen ad is on screen"});
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(direct->calls.empty());
}

TEST_F(MaxShows, TwoRequestsInQuickSuccessionShowOneAd) {
    Started();
    sdk.ready.insert(kInter);
    max->ShowInterstitial();
    // The second request comes while the first still waits for its ping. It has to be refused from
    // that point on, not only once the ad is up; otherwise both answers would show an ad, or the
    // second would go to the direct network.
    max->ShowInterstitial();
    RunFor(1.2);
    EXPECT_EQ(sdk.Count("ShowInterstitial " + kInter), 1);
    EXPECT_TRUE(direct->calls.empty());
}

// ---- rewards

using MaxRewardPayment = MaxAdsFixture;

// Puts the ad in the ready state and asks for the show. The caller still has to run past the
// ping's answer before it raises any event of the video.
void ShowReadyRewarded(FakeMediationSdk& sdk, MaxAds& max) {
    sdk.ready.insert(kRewarded);
    max.ShowRewardedAd();
}

TEST_F(MaxRewardPayment, AWatchedVideoPaysOnceHalfASecondLaterAndClearsTheFlagAfterOne) {
    Started();
    ShowReadyRewarded(sdk, *max);
    RunFor(1.2);
    ASSERT_TRUE(sdk.Called("ShowRewardedAd " + kRewarded));
    Event([&] { sdk.Rewarded.OnAdReceivedRewardEvent.Raise(kRewarded, {"coins", 1}, Info(kRewarded, "REWARDED")); });
    Event([&] { sdk.Rewarded.OnAdHiddenEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); });
    // Counted from the two events, the checks fall at 0.4, 0.6 and 1.1 seconds: unpaid, then paid
    // with the flag still up, then the flag down and still a single payment.
    RunFor(0.4);
    EXPECT_EQ(Rewards(), 0);
    RunFor(0.2);
    EXPECT_EQ(Rewards(), 1);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    RunFor(0.5);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(Rewards(), 1);
}

TEST_F(MaxRewardPayment, PaidOnceWhenTheHandlerIsAttachedTwiceAndTheEventComesTwice) {
    Started();
    // From here on each raised event runs its handler twice. Two reward events therefore make four
    // handler runs, of which one may pay.
    max->InitializeRewardedAds();  // a second attachment
    ShowReadyRewarded(sdk, *max);
    RunFor(1.2);
    for (int i = 0; i < 2; ++i)
        Event([&] {
            sdk.Rewarded.OnAdReceivedRewardEvent.Raise(kRewarded, {"coins", 1}, Info(kRewarded, "REWARDED"));
        });
    Event([&] { sdk.Rewarded.OnAdHiddenEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); });
    RunFor(2);
    EXPECT_EQ(Rewards(), 1);
    // The next ad pays again.
    SDKManager::IsAdShowing = false;
    max->ShowRewardedAd();
    RunFor(1.2);
    Event([&] { sdk.Rewarded.OnAdReceivedRewardEvent.Raise(kRewarded, {"coins", 1}, Info(kRewarded, "REWARDED")); });
    // The handler is still attached twice, so this single event again reaches it two times. The
    // total of two shows that the guard opened for the new ad and closed again after its first
    // payment.
    RunFor(1);
    EXPECT_EQ(Rewards(), 2);
}

TEST_F(MaxRewardPayment, AVideoClosedEarlyPaysNothing) {
    Started();
    ShowReadyRewarded(sdk, *max);
    RunFor(1.2);
    // The hidden event comes with no reward event before it, so nothing is owed when the video
    // closes. The flag and the status are still cleared as after a watched one.
    Event([&] { sdk.Rewarded.OnAdHiddenEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); });
    RunFor(2);
    EXPECT_EQ(Rewards(), 0);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::None);
}

TEST_F(MaxRewardPayment, AFailedDisplayIsNeitherReloadedNorMarkedAndTheFlagClearsASecondLater) {
    Started();
    gate->MaxRewardedCallBack = AdCallBack::Loaded;
    ShowReadyRewarded(sdk, *max);
    RunFor(1.2);
    // Drops the show call, so the empty list expected below means that the failed display did not
    // ask for another load.
    sdk.calls.clear();
    Event([&] { sdk.Rewarded.OnAdDisplayFailedEvent.Raise(kRewarded, kDisplay, Info(kRewarded, "REWARDED")); });
    EXPECT_TRUE(SDKManager::IsAdShowing);
    // Just over the one second after which the flag is lowered. Without that step a failed display
    // would block every later full-screen ad.
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Loaded);
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_EQ(Rewards(), 0);
}

// ---- an ad the app lost in the background

using MaxBackground = MaxAdsFixture;

TEST_F(MaxBackground, AnAdGoneWithNoHiddenEventIsTreatedAsDismissedAfterTheGrace) {
    Started();
    sdk.ready.insert(kInter);
    gate->MaxIntersitialCallBack = AdCallBack::Loaded;
    max->ShowInterstitial();
    RunFor(1.2);
    ASSERT_TRUE(SDKManager::IsAdShowing);
    sdk.calls.clear();
    // The app loses the focus and regains it while an ad is marked as shown, and no hidden event
    // follows. The return starts the wait for a late event.
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    // 1.9 and then 0.2 seconds enclose the grace of two seconds: before its end the ad still
    // counts as shown, after it the dismissal is made up for, with the reload and the status it
    // brings.
    RunFor(1.9);
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Loaded);
    RunFor(0.2);
    EXPECT_TRUE(log.Contains("MAX Interstitial gone with the app in the background"));
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::None);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"LoadInterstitial " + kInter});
    // The flag follows a second after the assumed dismissal, as it does after a real one.
    RunFor(1.05);
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

TEST_F(MaxBackground, AHiddenEventWithinTheGraceIsTheOnlyDismissal) {
    Started();
    sdk.ready.insert(kRewarded);
    max->ShowRewardedAd();
    RunFor(1.2);
    sdk.calls.clear();
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    Event([&] { sdk.Rewarded.OnAdHiddenEvent.Raise(kRewarded, Info(kRewarded, "REWARDED")); });
    // Runs beyond the grace, so a second dismissal by the timer would show as another load call
    // and as a log line about the background.
    RunFor(3);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"LoadRewardedAd " + kRewarded});
    EXPECT_FALSE(log.Contains("in the background"));
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

// ---- a show or hide that throws inside an SDK

namespace failures {

using Setup = std::function<void(FakeMediationSdk&, RecordingDirectAdapter&, AdsManager&)>;
using Act = std::function<void(MaxAds&)>;

struct FailureCase {
    const char* name;
    // Prepares the fakes before the act: which ad is ready, which SDK call throws, and which
    // status the gate shows.
    Setup setup;
    Act act;
    std::string error;  // after "Mediation_Plugin_Error"
};

constexpr int kBottomAnchor = static_cast<int>(Sdk::MediationBannerPosition::BottomCenter);

// The wrapper takes the position twice, once as the SDK's number and once as the game's own type.
// Both are given the same place here.
void ShowBanner(MaxAds& m) { m.ShowBanner(kBottomAnchor, BannerPosition::BottomCenter); }
void ShowMRec(MaxAds& m) { m.ShowSquareBanner(kBottomAnchor, BannerPosition::BottomCenter); }

}  // namespace failures

class MaxShowFailures : public MaxAdsFixture, public testing::WithParamInterface<failures::FailureCase> {};

TEST_P(MaxShowFailures, AreReportedAndNeverReachTheGameNorLeaveAnAdMarkedOnScreen) {
    Started();
    const failures::FailureCase& c = GetParam();
    c.setup(sdk, *direct, *gate);
    c.act(*max);
    RunFor(1.2);  // the full-screen shows go on in the ping check's answer
    EXPECT_TRUE(log.Contains("All Try Catch Errors : Mediation_Plugin_Error" + c.error)) << c.error;
    // The same failure must reach analytics exactly once, under a name made of the fixed prefix
    // and the case's error text. The + is evaluated before the ==, so the whole joined name is
    // compared.
    int errors = 0;
    for (const auto& e : outbox.Read("product"))
        errors += e["name"] == "all_try_catch_erros" + c.error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    // The flag, the record of which ad is up and the owed reward are separate pieces of state, and
    // a show that throws has to leave all three cleared. One left behind would refuse the next ad
    // or pay for a video nobody saw.
    EXPECT_EQ(max->shownAd, MaxFullScreenAd::None);
    EXPECT_FALSE(max->rewardOwed);
    // No impression is counted for an ad that never came up.
    for (const auto& e : outbox.Read("product"))
        EXPECT_FALSE(e["name"] == "ad" && e["action"] == "show") << e.dump();
    // The game goes on and the next request is not refused.
    RunFor(1.5);
    // The log is emptied and the fakes stop throwing, so the line looked for below could come only
    // from the new request, refused because of something the failure left behind.
    log.Clear();
    sdk.throwOn.clear();
    direct->throwOnShow = false;
    max->ShowInterstitial();
    RunFor(1.2);
    EXPECT_FALSE(log.Contains("another full-screen ad is on screen"));
}

// Each act goes through a different method that calls into an SDK. The two fallback rows make no
// ad ready, so the show passes on to the direct network, and it is that network's exception which
// must be caught and named.
INSTANTIATE_TEST_SUITE_P(
    Calls, MaxShowFailures,
    testing::Values(
        failures::FailureCase{"Interstitial",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager&) {
                                  s.ready.insert(kInter);
                                  s.throwOn.insert("ShowInterstitial");
                              },
                              [](MaxAds& m) { m.ShowInterstitial(); },
                              "Error On ShowInterstitial: the SDK's ShowInterstitial broke"},
        failures::FailureCase{"InterstitialFallback",
                              [](FakeMediationSdk&, RecordingDirectAdapter& d, AdsManager&) { d.throwOnShow = true; },
                              [](MaxAds& m) { m.ShowInterstitial(); },
                              "Error On ShowInterstitial: the direct network's show broke"},
        failures::FailureCase{"Rewarded",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager&) {
                                  s.ready.insert(kRewarded);
                                  s.throwOn.insert("ShowRewardedAd");
                              },
                              [](MaxAds& m) { m.ShowRewardedAd(); },
                              "Error On ShowRewardedAd: the SDK's ShowRewardedAd broke"},
        failures::FailureCase{
            "RewardedFallback", [](FakeMediationSdk&, RecordingDirectAdapter& d, AdsManager&) { d.throwOnShow = true; },
            [](MaxAds& m) { m.ShowRewardedAd(); }, "Error On ShowRewardedAd: the direct network's show broke"},
        failures::FailureCase{"RewardedInterstitial",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager&) {
                                  s.ready.insert(MaxAdsSettings::RewardedInterstitialAdUnitId);
                                  s.throwOn.insert("ShowRewardedInterstitialAd");
                              },
                              [](MaxAds& m) { m.ShowRewardedInterstitialAd(); },
                              "Error On ShowRewardedInterstitialAd: the SDK's ShowRewardedInterstitialAd broke"},
        failures::FailureCase{"Banner",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager& g) {
                                  // No banner is loaded in this test, so the status is set by hand
                                  // to let the show get as far as the SDK call that throws.
                                  g.MaxBannerCallBack = AdCallBack::Loaded;
                                  s.throwOn.insert("ShowBanner");
                              },
                              failures::ShowBanner, "Error On ShowBanner: the SDK's ShowBanner broke"},
        failures::FailureCase{"BannerHide",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager& g) {
                                  g.MaxBannerCallBack = AdCallBack::Loaded;
                                  s.throwOn.insert("HideBanner");
                              },
                              [](MaxAds& m) {
                                  // The show succeeds, since only HideBanner is set to throw, so
                                  // the hide has a visible banner to work on and the single error
                                  // comes from the hide.
                                  failures::ShowBanner(m);
                                  m.HideBanner();
                              },
                              "Error On HideBanner: the SDK's HideBanner broke"},
        failures::FailureCase{"MRec",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager& g) {
                                  g.MaxSquareBannerCallBack = AdCallBack::Loaded;
                                  // The SDK's name for this call differs from the wrapper's
                                  // method, and the expected error carries both: the wrapper's
                                  // ShowSquareBanner as the place, the SDK's ShowMRec as the
                                  // cause.
                                  s.throwOn.insert("ShowMRec");
                              },
                              failures::ShowMRec, "Error On ShowSquareBanner: the SDK's ShowMRec broke"},
        failures::FailureCase{"MRecHide",
                              [](FakeMediationSdk& s, RecordingDirectAdapter&, AdsManager& g) {
                                  g.MaxSquareBannerCallBack = AdCallBack::Loaded;
                                  s.throwOn.insert("HideMRec");
                              },
                              [](MaxAds& m) {
                                  failures::ShowMRec(m);
                                  m.HideSquareBanner();
                              },
                              "Error On HideSquareBanner: the SDK's HideMRec broke"}),
    [](const testing::TestParamInfo<failures::FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace MaxAdsTest

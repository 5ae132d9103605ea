/*
 * Checks what a listener for ad SDK events does with each one: the log lines it writes, the status
 * it leaves on the gate, and the reloads, reward payments and revenue records that follow. A table
 * calls single handlers directly and compares their immediate output. The later tests raise events
 * on the fake network's ads and move simulated time with RunFor, usually stopping just before a
 * delay ends and again just after. Start() has to come before any event in the fixture tests, and
 * the reward tests share a set-up that already has a video on screen.
 */
#include <gmock/gmock.h>

#include "adapters/AdmobFixture.h"
#include "platform/engine/DeviceClock.h"

namespace AdmobTest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ---------------------------------------------------------------- handler table

struct HandlerCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it has to be unique and hold only characters GoogleTest accepts there, such as letters and
    // digits.
    const char* name;
    // A plain function pointer, so only lambdas without captures convert to it. Whatever a case
    // needs, such as a fake ad, has to be made inside its lambda.
    void (*run)(AdmobEventListener&);
    // The complete log of the call, in order. An empty list means the handler must write nothing.
    std::vector<std::string> lines;
    // A pointer to member lets one test body serve the status fields of all formats. With nullptr
    // no status is preset or compared.
    AdCallBack AdsManager::*status;  // nullptr: none written
    // Read only when status is set; cases with nullptr carry None here as a filler.
    AdCallBack expected;
};

// The fixture supplies listener, gate and log, and the interface adds GetParam().
class Handlers : public AdmobFixture, public ::testing::WithParamInterface<HandlerCase> {};

// Runs one table row: start, preset the status, empty the log, call the handler, compare. No
// simulated time passes after the call, so a row sees only what the handler does at once, not work
// it schedules for later.
TEST_P(Handlers, WriteTheirLinesAndStatus) {
    const HandlerCase& c = GetParam();
    Start();
    // The preset makes a handler that leaves the field alone fail, even where None is expected and
    // might already have been there. The member access binds first, so this reads as
    // gate->*(c.status).
    if (c.status) gate->*c.status = AdCallBack::TimeOut;  // a value no handler writes
    // The match below is exact, so lines logged during the start would count against the handler.
    ClearLog();
    c.run(*listener);
    EXPECT_THAT(Lines(), ElementsAreArray(c.lines));
    if (c.status) {
        EXPECT_EQ(gate->*c.status, c.expected);
    }
}

// Code 7 and its message let a case show how much of a show error is logged: the interstitial line
// ends in "Code : 7", while the app-open line carries the message alone.
Sdk::AdError ShowError() { return {7, "The ad can not be shown", "com.google.android.gms.ads"}; }

// Each row is a test of its own, for example Table/Handlers.WriteTheirLinesAndStatus/BannerLoaded.
// In the rows a load ends at Loaded, a failed load at Failed, and the close or failed show of a
// full-screen ad at None. For the app-open ad those last two also log that a new load is starting.
INSTANTIATE_TEST_SUITE_P(
    Table, Handlers,
    ::testing::Values(
        HandlerCase{"BannerLoaded",
                    [](AdmobEventListener& l) { l.HandleBannerLoaded(); },
                    {"Ads Server CallBack : Admob Banner Loaded event received"},
                    &AdsManager::AdmobBannerCallBack,
                    AdCallBack::Loaded},
        HandlerCase{"BannerFailed",
                    [](AdmobEventListener& l) { l.HandleBannerFailedToLoad(NoFill()); },
                    {"Ads Server CallBack : Admob Banner Low Failed To Load : No fill. : Response : { \"Response "
                     "ID\": \"r-1\", \"Mediation Adapter Class Name\": \"\" } : Code : 3"},
                    &AdsManager::AdmobBannerCallBack,
                    AdCallBack::Failed},
        HandlerCase{"BannerOpened",
                    [](AdmobEventListener& l) { l.HandleBannerOpened(); },
                    {"Ads Server CallBack : Admob Banner Opened event received"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"BannerClosed",
                    [](AdmobEventListener& l) { l.HandleBannerClosed(); },
                    {"Ads Server CallBack : Admob Banner Closed event received"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"SquareLoaded",
                    [](AdmobEventListener& l) { l.HandleSqaureBannerLoaded(); },
                    {"Ads Server CallBack : Admob Sqaure Banner Loaded event received"},
                    &AdsManager::AdmobSquareBannerCallBack,
                    AdCallBack::Loaded},
        HandlerCase{"SquareFailed",
                    [](AdmobEventListener& l) { l.HandleSqaureBannerFailedToLoad(NoFill()); },
                    {"Ads Server CallBack : Admob Sqaure Banner Low Failed To Load : No fill. : Response : { "
                     "\"Response ID\": \"r-1\", \"Mediation Adapter Class Name\": \"\" } : Code : 3"},
                    &AdsManager::AdmobSquareBannerCallBack,
                    AdCallBack::Failed},
        HandlerCase{"InterstitialFailed",
                    [](AdmobEventListener& l) { l.HandleInterstitialCallBack(nullptr, NoFill()); },
                    {"Ads Server CallBack : Admob Interstitial Low Failed To Load : No fill. : Response : { "
                     "\"Response ID\": \"r-1\", \"Mediation Adapter Class Name\": \"\" } : Code : 3"},
                    &AdsManager::AdmobIntersitialCallBack,
                    AdCallBack::Failed},
        HandlerCase{"InterstitialClosed",
                    [](AdmobEventListener& l) { l.HandleInterstitialClosed(); },
                    {"Ads Server CallBack : Admob Interstitial Closed event received"},
                    &AdsManager::AdmobIntersitialCallBack,
                    AdCallBack::None},
        HandlerCase{"InterstitialShowFailed",
                    [](AdmobEventListener& l) { l.HandleInterstitialOpenedFailed(ShowError()); },
                    {"Ads Server CallBack : Admob Interstitial Failed To Opened event received : The ad can not be "
                     "shown : Code : 7"},
                    &AdsManager::AdmobIntersitialCallBack,
                    AdCallBack::None},
        HandlerCase{"RewardedFailed",
                    [](AdmobEventListener& l) { l.HandleRewardBasedVideoLoaded(nullptr, NoFill()); },
                    {"Ads Server CallBack : Admob Rewarded Video Low FailedToLoad event received with message : No "
                     "fill. : Response : { \"Response ID\": \"r-1\", \"Mediation Adapter Class Name\": \"\" } : "
                     "Code : 3"},
                    &AdsManager::AdmobRewardedCallBack,
                    AdCallBack::Failed},
        HandlerCase{"RewardedClosed",
                    [](AdmobEventListener& l) { l.HandleRewardBasedVideoClosed(); },
                    {"Ads Server CallBack : Admob Rewarded Video Closed event received"},
                    &AdsManager::AdmobRewardedCallBack,
                    AdCallBack::None},
        // The show error is not logged.
        HandlerCase{"RewardedShowFailed",
                    [](AdmobEventListener& l) { l.HandleRewardBasedVideoOpenedFailed(ShowError()); },
                    {"Ads Server CallBack : Admob Rewarded Video Closed event received"},
                    &AdsManager::AdmobRewardedCallBack,
                    AdCallBack::None},
        HandlerCase{"AppOpenNullAndError",
                    [](AdmobEventListener& l) { l.HandleApOpenLoaded(nullptr, NoFill()); },
                    {"Ads Server CallBack : Admob AppOpen ad is null",
                     "Ads Server CallBack : Admob AppOpen error is not null : No fill."},
                    &AdsManager::AppOpenCallBack,
                    AdCallBack::Failed},
        HandlerCase{"AppOpenNullOnly",
                    [](AdmobEventListener& l) { l.HandleApOpenLoaded(nullptr, std::nullopt); },
                    {"Ads Server CallBack : Admob AppOpen ad is null"},
                    &AdsManager::AppOpenCallBack,
                    AdCallBack::Failed},
        HandlerCase{"AppOpenShowFailed",
                    [](AdmobEventListener& l) { l.HandleAppOpenFailedToOpenEvent(ShowError()); },
                    {"Ads Server CallBack : Admob AppOpen Failed to present the ad : The ad can not be shown",
                     "Ads Server CallBack : Admob AppOpen Starting loading appopen ad"},
                    &AdsManager::AppOpenCallBack,
                    AdCallBack::None},
        HandlerCase{"AppOpenOpened",
                    [](AdmobEventListener& l) { l.HandleAppOpenOpennedEvent(); },
                    {"Ads Server CallBack : Admob AppOpen Displayed"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"AppOpenImpression",
                    [](AdmobEventListener& l) { l.HandleAdDidRecordImpression(); },
                    {"Ads Server CallBack : Admob AppOpen Recorded ad impression"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"AppOpenPaid",
                    [](AdmobEventListener& l) {
                        // The value is in millionths of the currency unit and is logged
                        // unconverted, after the currency: 1.5 EUR appears as 1500000.
                        l.HandlePaidEvent({1'500'000, "EUR", Sdk::AdValuePrecision::Precise});
                    },
                    {"Ads Server CallBack : Admob AppOpen Received paid event. : EUR : 1500000"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{
            "InterstitialLoaded",
            [](AdmobEventListener& l) { l.HandleInterstitialCallBack(std::make_shared<FakeInterstitial>(), {}); },
            {"Ads Server CallBack : Admob Interstitial Loaded event received"},
            &AdsManager::AdmobIntersitialCallBack,
            AdCallBack::Loaded},
        HandlerCase{"InterstitialOpened",
                    [](AdmobEventListener& l) { l.HandleInterstitialOpened(); },
                    {"Ads Server CallBack : Admob Interstitial Opened event received"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"RewardedLoaded",
                    [](AdmobEventListener& l) { l.HandleRewardBasedVideoLoaded(std::make_shared<FakeRewarded>(), {}); },
                    {"Ads Server CallBack : Admob Rewarded Video Loaded event received"},
                    &AdsManager::AdmobRewardedCallBack,
                    AdCallBack::Loaded},
        HandlerCase{"RewardedOpened",
                    [](AdmobEventListener& l) { l.HandleRewardBasedVideoOpened(); },
                    {"Ads Server CallBack : Admob Rewarded Video Opened event received"},
                    nullptr,
                    AdCallBack::None},
        HandlerCase{"AppOpenLoaded",
                    [](AdmobEventListener& l) { l.HandleApOpenLoaded(std::make_shared<FakeAppOpen>(), {}); },
                    {"Ads Server CallBack : Admob AppOpen Loaded"},
                    &AdsManager::AppOpenCallBack,
                    AdCallBack::Loaded},
        HandlerCase{"AppOpenClosed",
                    [](AdmobEventListener& l) { l.HandleAppOpenClosedEvent(); },
                    {"Ads Server CallBack : Admob AppOpen Closed",
                     "Ads Server CallBack : Admob AppOpen Starting loading appopen ad"},
                    &AdsManager::AppOpenCallBack,
                    AdCallBack::None},
        // Handlers that write their line and do nothing else (four of them hear no event at all).
        HandlerCase{"NotAttached",
                    [](AdmobEventListener& l) {
                        // The expected lines follow the order of these six calls, so the two lists
                        // have to be changed together.
                        l.HandleBannerLeftApplication();
                        l.HandleSqaureBannerLeftApplication();
                        l.HandleInterstitialLeftApplication();
                        l.HandleRewardBasedVideoStarted();
                        l.HandleSqaureBannerOpened();
                        l.HandleSqaureBannerClosed();
                    },
                    {"Ads Server CallBack : Admob Banner LeftApplication event received",
                     "Ads Server CallBack : Admob Sqaure Banner LeftApplication event received",
                     "Ads Server CallBack : Admob Interstitial LeftApplication event received",
                     "Ads Server CallBack : Admob Rewarded Video Started event received",
                     "Ads Server CallBack : Admob Sqaure Banner Opened event received",
                     "Ads Server CallBack : Admob Sqaure Banner Closed event received"},
                    nullptr,
                    AdCallBack::None},
        // Paid events of the other formats write nothing.
        HandlerCase{"InterstitialPaid",
                    [](AdmobEventListener& l) {
                        // The empty list of lines makes the matcher demand an empty log, so a line
                        // added to this handler fails the case.
                        l.OnIntersitialPaidEvent({20'000, "USD"});
                    },
                    {},
                    nullptr,
                    AdCallBack::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobFixture, AStartedSdkLoadsTheAppOpenAdHalfASecondLater) {
    Start();
    EXPECT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Successfull);
    // The two runs enclose the half second: nothing has been requested at 0.45 s, and exactly one
    // load is out at 0.55 s.
    RunFor(0.45);
    EXPECT_TRUE(network.appOpenLoads.empty());
    RunFor(0.1);
    // Fatal on failure, because the next lines index the first load.
    ASSERT_EQ(network.appOpenLoads.size(), 1u);
    EXPECT_EQ(network.appOpenLoads[0].adUnitId, "unit-appopen");
    EXPECT_TRUE(network.appOpenLoads[0].request.keywords.empty());
}

// ---------------------------------------------------------------- retry delays

// When each banner request after a failure goes out: the failure's retry delay later.
TEST_F(AdmobFixture, FailedLoadsRetryAfterGrowingDelaysThatStayAtTheLongest) {
    Start();
    listener->RequestBanners();
    // The second 64 shows that the delay has stopped growing. Seven entries mean seven failures,
    // which the counter check after the loop relies on.
    for (float expected : {2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f}) {
        std::size_t views = network.banners.size();
        // Each retry adds a new banner, so the failure has to be raised on the latest one.
        network.banners.back()->OnBannerAdLoadFailed.Raise(NoFill());
        // For the 2 s delay this stops at 1.9 s with no new banner, and the next run reaches 2.1 s
        // with one. The 0.1 s overshoot does not build up, since the next delay starts at the next
        // failure.
        RunFor(expected - 0.1f);
        EXPECT_EQ(network.banners.size(), views) << "too early for the " << expected << " s retry";
        RunFor(0.2);
        // Fatal on failure, because the next turn needs the new banner to fail in its place.
        ASSERT_EQ(network.banners.size(), views + 1) << "no retry after " << expected << " s";
    }
    // The counter goes on rising after the delay has reached its limit: seven failures give 7,
    // though the sixth already waited 64 s.
    EXPECT_EQ(listener->bannerRetryAttempt, 7);
}

// The attempt counter survives a successful load. It starts at 4, the success leaves it there, and
// the following failure raises it to 5, which gives a wait of 32 s. Had the success reset it, the
// retry would come after 2 s and the check at 31.9 s would fail.
TEST_F(AdmobFixture, ASuccessBetweenFailuresDoesNotShortenTheNextWait) {
    Start();
    // Stands in for four earlier failures without playing them through.
    listener->interstitialRetryAttempt = 4;
    listener->RequestInterstitial();
    network.FillInterstitial();
    EXPECT_EQ(gate->AdmobIntersitialCallBack, AdCallBack::Loaded);
    listener->RequestInterstitial();
    FakeDirectAds::Fail(network.interstitialLoads);
    // Counted after the failure, so that only the retry can raise it.
    std::size_t loads = network.interstitialLoads.size();
    RunFor(31.9);
    EXPECT_EQ(network.interstitialLoads.size(), loads);
    RunFor(0.2);
    EXPECT_EQ(network.interstitialLoads.size(), loads + 1);
    EXPECT_EQ(listener->interstitialRetryAttempt, 5);
}

// Attempts count from 1: the first gives 2 s, the sixth 64 s, and the seventh and eighth stay
// there. Powers of two are exact in a float, so comparing for equality is sound.
TEST(AdmobRetryDelay, DoublesUpToSixtyFourSeconds) {
    std::vector<float> delays;
    for (int attempt = 1; attempt <= 8; ++attempt)
        delays.push_back(AdmobEventListener::RetryDelay(attempt));
    EXPECT_THAT(delays, ElementsAre(2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f, 64.f));
}

// ---------------------------------------------------------------- rewards

class RewardedShown : public AdmobFixture {
protected:
    // Brings a rewarded video on screen in the order request, fill, show, after the base set-up
    // and the start. A failed ASSERT here keeps the test body from running, so the tests can rely
    // on a shown video and a set flag.
    void SetUp() override {
        AdmobFixture::SetUp();
        Start();
        ads->RequestRewardBasedVideo();
        video = network.FillRewarded();
        ads->ShowRewardBasedVideo();
        ASSERT_EQ(video->shows, 1);
        ASSERT_TRUE(SDKManager::IsAdShowing);
    }
    // The ad now on screen. Tests play the SDK by calling its earned callback and raising its
    // events.
    std::shared_ptr<FakeRewarded> video;
};

// Counted from the reward: unpaid at 0.45 s, paid at 0.55 s, flag still set at 0.95 s, clear at
// 1.05 s. The second half measures the close's own one-second delay in the same way.
TEST_F(RewardedShown, RewardPaysHalfASecondLaterAndTheFlagClearsASecondAfterRewardAndAfterClose) {
    video->earned({10.0, "coins"});
    RunFor(0.45);
    EXPECT_EQ(RewardsPaid(), 0);
    RunFor(0.1);
    EXPECT_EQ(RewardsPaid(), 1);
    RunFor(0.4);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    RunFor(0.1);
    EXPECT_FALSE(SDKManager::IsAdShowing);

    SDKManager::IsAdShowing = true;  // as if another ad had come up: the close's own clear
    ClearLog();
    video->OnAdFullScreenContentClosed.Raise();
    // Raising the ad's event gives two lines, where the table's direct call to
    // HandleRewardBasedVideoClosed gives only the first.
    EXPECT_THAT(Lines(), ElementsAre("Ads Server CallBack : Admob Rewarded Video Closed event received",
                                     "Ads Server CallBack : Admob Rewarded Video LeftApplication event received"));
    EXPECT_EQ(gate->AdmobRewardedCallBack, AdCallBack::None);
    // One load from the set-up and one from the close, with no time run in between.
    EXPECT_EQ(network.rewardedLoads.size(), 2u);  // a new video at once
    RunFor(0.95);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    RunFor(0.1);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    // The close must not pay again for a reward already paid.
    EXPECT_EQ(RewardsPaid(), 1);
}

// The second reward arrives before the first is paid. It must neither add a payment nor go
// unnoticed: it is counted once and logged once as ignored.
TEST_F(RewardedShown, ARewardRaisedTwiceIsPaidOnce) {
    video->earned({10.0, "coins"});
    video->earned({10.0, "coins"});
    // Long enough for both the payment at 0.5 s and the clearing of the flag at 1 s.
    RunFor(1.5);
    EXPECT_EQ(RewardsPaid(), 1);
    EXPECT_EQ(listener->ignoredRewardEvents, 1);
    int ignoredLines = 0;
    for (const auto& line : Lines())
        if (line.find("event ignored") != std::string::npos) ++ignoredLines;
    EXPECT_EQ(ignoredLines, 1);
}

// Here the close comes before the reward, and that order decides: once the video has closed
// unrewarded, a reward raised on it pays nothing. The flag still clears, through the close alone.
TEST_F(RewardedShown, AVideoClosedEarlyPaysNothingAndALateRewardIsNotPaid) {
    video->OnAdFullScreenContentClosed.Raise();
    video->earned({10.0, "coins"});
    RunFor(1.5);
    EXPECT_EQ(RewardsPaid(), 0);
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

// A failed show stands in for the close: status back to None, a replacement requested at once, and
// the flag cleared after a second, with nothing paid.
TEST_F(RewardedShown, AVideoThatFailsToShowIsReplacedAndClearsTheFlag) {
    video->OnAdFullScreenContentFailed.Raise(ShowError());
    EXPECT_EQ(gate->AdmobRewardedCallBack, AdCallBack::None);
    EXPECT_EQ(network.rewardedLoads.size(), 2u);
    RunFor(1.1);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(RewardsPaid(), 0);
}

// The close follows the reward before the half second is up, and the pending payment must survive
// it. The second video then has to pay as well, so the guard against double rewards may not carry
// over from one video to the next.
TEST_F(RewardedShown, EachShownVideoPaysItsOwnReward) {
    video->earned({10.0, "coins"});
    video->OnAdFullScreenContentClosed.Raise();
    RunFor(1.5);
    // The close has already requested this video, so it only needs filling.
    auto second = network.FillRewarded();
    ads->ShowRewardBasedVideo();
    ASSERT_EQ(second->shows, 1);
    second->earned({10.0, "coins"});
    RunFor(1.5);
    EXPECT_EQ(RewardsPaid(), 2);
}

// ---------------------------------------------------------------- revenue

TEST_F(AdmobFixture, PaidEventsOfEveryFormatReachAttribution) {
    Start();
    ads->RequestBanners();
    network.banners.back()->OnAdPaid.Raise({250'000, "USD", Sdk::AdValuePrecision::Estimated});
    ads->RequestInterstitial();
    network.FillInterstitial()->OnAdPaid.Raise({1'500'000, "USD", Sdk::AdValuePrecision::Precise});
    auto revenue = Revenue();
    // Fatal on failure, because the records are indexed below.
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0]["name"], "ad_revenue");
    EXPECT_EQ(revenue[0]["source"], "admob_sdk");
    // The second record is the interstitial's, raised last. Its 1'500'000 millionths are reported
    // as 1.5 whole units.
    EXPECT_DOUBLE_EQ(revenue[1]["revenue"].get<double>(), 1.5);
    EXPECT_EQ(revenue[1]["currency"], "USD");
}

// ---------------------------------------------------------------- app-open lifecycle

TEST_F(AdmobFixture, AppOpenLoadStampsTheTimeAndItsCloseLoadsANewOne) {
    Start();
    // Passes the half second after which the start requests the app-open ad, so there is a load to
    // fill.
    RunFor(0.6);
    // Separates the time of the request from the time of the load, which is the one to be stamped.
    runtime->AdvanceRealtime(100.0);
    auto ad = network.FillAppOpen();
    EXPECT_EQ(gate->AppOpenCallBack, AdCallBack::Loaded);
    // Holds only while no time is run between the fill and this check.
    EXPECT_DOUBLE_EQ(ads->loadTime, Engine::DeviceClock::UtcNow());
    ads->ShowOpenAd();
    ASSERT_EQ(ad->shows, 1);
    ad->OnAdFullScreenContentOpened.Raise();
    EXPECT_TRUE(ads->isShowingAd);
    EXPECT_FALSE(SDKManager::IsAdShowing);  // the app-open ad sets no ad-showing flag
    ad->OnAdFullScreenContentClosed.Raise();
    EXPECT_FALSE(ads->isShowingAd);
    // The closed ad is let go at once, and the new load has not been filled yet, so no ad is held.
    EXPECT_EQ(ads->request_appOpenAd, nullptr);
    EXPECT_EQ(gate->AppOpenCallBack, AdCallBack::None);
    // The start's load and the one the close requests.
    EXPECT_EQ(network.appOpenLoads.size(), 2u);
}

}  // namespace
}  // namespace AdmobTest

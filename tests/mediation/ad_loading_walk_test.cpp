// The first ad loads: the walk over the configured order, one request at a time, each ended by its
// network's answer or by its time-out, and the lines it writes.

#include <string>
#include <vector>

#include "AdLoadingFixture.h"
#include "mediation/RequestTimeOut.h"

namespace AdLoadingTest {
namespace {

using Loader = AdLoadingFixture;

// StatusLines returns whole lines, so the tests that compare against this need the exact length:
// the prefix followed by 70 hyphens.
const std::string kHyphens = "Ads Status : " + std::string(70, '-');

// Each of the eight requests: the adapter call it makes, the status field it ends in, the name of
// its time-out object and its start line.
struct RowCase {
    // Used twice: as the entry put in the calling order and as the name inside the "Loading" and
    // "TimeOut" log lines.
    const char* request;
    const char* loadCall;
    bool onMediation;
    // A pointer to member, applied as gate->*row.status, so one test body can read whichever of
    // the gate's eight fields the row belongs to.
    AdCallBack AdsManager::*status;
    // Spelled out because it can't be built from the request: MaxSqaureBanner has the time-out
    // MaxSquareBannerTimeOut, while AdmobSqaureBanner keeps its own spelling in
    // AdmobSqaureBannerTimeOut.
    const char* timeOutName;
};

class LoaderRow : public AdLoadingFixture, public ::testing::WithParamInterface<RowCase> {};

// No answer is set up for the load, so the fake leaves the status alone and the request can end
// just by its time-out, which the fixture sets to 5.
TEST_P(LoaderRow, LoadsThroughItsAdapterAndTimesOutUnderItsOwnName) {
    const RowCase& row = GetParam();
    order->AdsCallingOrder = {row.request};
    StartLoading();
    // Waiting for the time-out object fixes the moment the request began; the timing below is
    // counted from here, hence the ASSERT.
    ASSERT_TRUE(RunUntil([&] { return runtime->FindObject(row.timeOutName) != nullptr; }, 10));
    // The cast gives both arms of the conditional a common type; FakeMediation and FakeDirect
    // don't convert to each other, but both convert to FakeNetwork.
    FakeNetwork& asked = row.onMediation ? static_cast<FakeNetwork&>(*mediation) : *direct;
    FakeNetwork& other = row.onMediation ? static_cast<FakeNetwork&>(*direct) : *mediation;
    EXPECT_EQ(asked.loads, std::vector<std::string>{row.loadCall});
    EXPECT_TRUE(other.loads.empty());
    EXPECT_TRUE(Logged("Ads Status : Loading " + std::string(row.request) + "........."));
    EXPECT_EQ(gate->*row.status, AdCallBack::None);
    // Just past the 5 second limit, so the time-out has run out but little else can have happened.
    RunFor(5.1);
    EXPECT_EQ(gate->*row.status, AdCallBack::TimeOut);
    EXPECT_TRUE(Logged("Ads Status : " + std::string(row.request) + " : TimeOut"));
    // The time-out object may still be found in the frame that marks the status, so its removal is
    // checked one frame later.
    Frames(1);
    EXPECT_EQ(runtime->FindObject(row.timeOutName), nullptr);
}

// The last argument names each instance after its request, so a failure shows which row broke.
// Request names must therefore stay unique and free of characters that a test name can't hold.
INSTANTIATE_TEST_SUITE_P(EightRequests, LoaderRow,
                         ::testing::Values(RowCase{"MaxBanner", "InitializeBannerAds", true,
                                                   &AdsManager::MaxBannerCallBack, "MaxBannerTimeOut"},
                                           RowCase{"AdmobBanner", "RequestBanners", false,
                                                   &AdsManager::AdmobBannerCallBack, "AdmobBannerTimeOut"},
                                           RowCase{"MaxSqaureBanner", "InitializeMRecAds", true,
                                                   &AdsManager::MaxSquareBannerCallBack, "MaxSquareBannerTimeOut"},
                                           RowCase{"AdmobSqaureBanner", "RequestSqaureBanners", false,
                                                   &AdsManager::AdmobSquareBannerCallBack, "AdmobSqaureBannerTimeOut"},
                                           RowCase{"AdmobIntersitial", "RequestInterstitial", false,
                                                   &AdsManager::AdmobIntersitialCallBack, "AdmobIntersitialTimeOut"},
                                           RowCase{"MaxIntersitial", "LoadInterstitial", true,
                                                   &AdsManager::MaxIntersitialCallBack, "MaxIntersitialTimeOut"},
                                           RowCase{"MaxRewardedVideo", "LoadRewardedAd", true,
                                                   &AdsManager::MaxRewardedCallBack, "MaxRewardedVideoTimeOut"},
                                           RowCase{"AdmobRewardedVideo", "RequestRewardBasedVideo", false,
                                                   &AdsManager::AdmobRewardedCallBack, "AdmobRewardedVideoTimeOut"}),
                         [](const auto& info) { return std::string(info.param.request); });

// Each half leaves one network in progress while the other has failed. That shows a failure counts
// as finished, and that neither network alone can open the way.
TEST_F(Loader, WaitsForBothNetworksToFinishStartingFailedOrNot) {
    order->AdsCallingOrder = {"AdmobBanner"};
    StartLoading(InitializationProcess::InProgress, InitializationProcess::Failed);
    Frames(30);
    EXPECT_TRUE(direct->loads.empty());
    EXPECT_FALSE(Logged("Ads Status : Ads Loading Started"));
    // Both statuses change between two frames, so the loader never sees a frame in which both
    // networks are done.
    plugins->AdmobIsInitialized = InitializationProcess::Failed;
    plugins->MaxMediationIsInitialized = InitializationProcess::InProgress;
    Frames(30);
    EXPECT_TRUE(direct->loads.empty());
    plugins->MaxMediationIsInitialized = InitializationProcess::Successfull;
    EXPECT_TRUE(RunUntil([&] { return !direct->loads.empty(); }, 5));
}

// The answers differ in result and delay, so the log shows both outcome lines and that the second
// request starts after the first has ended: MaxBanner loads after 0.5 seconds, then AdmobBanner
// fails 0.2 seconds after being asked.
TEST_F(Loader, WritesTheOrderTheHyphensAndEachOutcome) {
    order->AdsCallingOrder = {"MaxBanner", "AdmobBanner"};
    mediation->answers["InitializeBannerAds"] = {Answer::Loaded, 0.5};
    direct->answers["RequestBanners"] = {Answer::Failed, 0.2};
    StartLoading();
    // This is the last line the walk writes, so the whole list can be compared once it appears.
    ASSERT_TRUE(RunUntil([&] { return Logged("Ads Status : AdmobBanner : Failed"); }));
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{
                                 "Ads Status : MaxBanner",
                                 "Ads Status : AdmobBanner",
                                 kHyphens,
                                 "Ads Status : Ads Loading Started",
                                 "Ads Status : Loading MaxBanner.........",
                                 "Ads Status : MaxBanner : Loaded",
                                 "Ads Status : Loading AdmobBanner.........",
                                 "Ads Status : AdmobBanner : Failed",
                             }));
    // The gate keeps the outcome of the last request after the walk has ended.
    EXPECT_EQ(gate->CurrentRequestInProcess, AdCallBack::Failed);
}

TEST_F(Loader, WritesNothingWithVerboseLoggingOffButLoadsAllTheSame) {
    firebase->ShowVerbose = false;
    order->AdsCallingOrder = {"MaxBanner", "AdmobBanner"};
    // A delay of 0 sets the status inside the load call itself, before the adapter returns to the
    // loader.
    mediation->answers["InitializeBannerAds"] = {Answer::Loaded, 0.0};
    direct->answers["RequestBanners"] = {Answer::Loaded, 0.0};
    StartLoading();
    // With logging off there is no line to wait for, so the second format's status tells when the
    // walk is through.
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobBannerCallBack == AdCallBack::Loaded; }, 20));
    EXPECT_TRUE(StatusLines().empty());
}

// Mediation failed at start-up: its interstitial fails at once and the walk ends without waiting;
// the time-out still runs to its end and marks it.
TEST_F(Loader, MediationFailedAtStartEndsTheWalkEarlyAndItsTimeOutStillMarksIt) {
    order->AdsCallingOrder = {"AdmobBanner", "MaxIntersitial"};
    direct->answers["RequestBanners"] = {Answer::Loaded, 1.0};
    mediation->answers["LoadInterstitial"] = {Answer::Failed, 0.0};
    StartLoading(InitializationProcess::Successfull, InitializationProcess::Failed);
    ASSERT_TRUE(RunUntil([&] { return Logged("Ads Status : MaxIntersitial : Failed"); }));
    double walkEnded = runtime->clock.time;
    // The banner takes 1 second and the interstitial fails at once. Had the walk waited for the
    // interstitial's time-out, this would be about 6.
    EXPECT_LT(walkEnded, 1.5);
    EXPECT_EQ(gate->AdmobBannerCallBack, AdCallBack::Loaded);
    EXPECT_EQ(gate->MaxIntersitialCallBack, AdCallBack::Failed);
    ASSERT_NE(runtime->FindObject("MaxIntersitialTimeOut"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return gate->MaxIntersitialCallBack == AdCallBack::TimeOut; }));
    // The interstitial was asked about 1 second in and its time-out lasts 5, so the mark comes
    // well over 4 seconds after the walk ended.
    EXPECT_GT(runtime->clock.time, walkEnded + 4.0);
    // The banner's own time-out found it loaded and left it so.
    RunFor(1.0);
    EXPECT_EQ(gate->AdmobBannerCallBack, AdCallBack::Loaded);
}

TEST_F(Loader, ALoadThatNeverAnswersTimesOutAfterItsGameTimeThenTheNextIsAsked) {
    order->AdsCallingOrder = {"AdmobIntersitial", "AdmobRewardedVideo"};
    StartLoading();
    ASSERT_TRUE(RunUntil([&] { return !direct->loads.empty(); }, 10));
    double asked = runtime->clock.time;
    // Half speed: five seconds of game time take ten on the wall.
    runtime->clock.timeScale = 0.5f;
    RunFor(4.9);
    EXPECT_EQ(gate->AdmobIntersitialCallBack, AdCallBack::None);
    EXPECT_EQ(direct->loads, std::vector<std::string>{"RequestInterstitial"});
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobIntersitialCallBack == AdCallBack::TimeOut; }, 100));
    // The clock's time advances at the scaled rate, so a time-out counted in unscaled time would
    // miss this range. Two frames of slack cover the frame steps at either end.
    EXPECT_NEAR(runtime->clock.time - asked, 5.0, 2 * kFrame);
    EXPECT_TRUE(RunUntil([&] { return direct->loads.size() == 2; }, 2));
    EXPECT_EQ(direct->loads.back(), "RequestRewardBasedVideo");
}

// The adapter is asked even for a format that is already loaded. What the early status changes is
// the wait: the walk finds Loaded and moves on without an answer.
TEST_F(Loader, AFormatLoadedBeforeItsTurnPassesTheNextFrameAndStaysLoaded) {
    order->AdsCallingOrder = {"AdmobBanner", "MaxBanner"};
    gate->AdmobBannerCallBack = AdCallBack::Loaded;
    StartLoading();
    ASSERT_TRUE(RunUntil([&] { return !direct->loads.empty(); }, 10));
    // Still the frame of the first request: the second must not be asked within it.
    EXPECT_TRUE(mediation->loads.empty());
    Frames(1);
    EXPECT_EQ(mediation->loads, std::vector<std::string>{"InitializeBannerAds"});
    EXPECT_TRUE(Logged("Ads Status : AdmobBanner : Loaded"));
    // Long enough for both 5 second time-outs to run out. The loaded banner escapes its own, and
    // the unanswered MaxBanner does not.
    RunFor(6.0);
    EXPECT_EQ(gate->AdmobBannerCallBack, AdCallBack::Loaded);
    EXPECT_EQ(gate->MaxBannerCallBack, AdCallBack::TimeOut);
}

// The order asset is left as created, with no names in it, so no name lines come before the
// hyphens.
TEST_F(Loader, AnEmptyOrderWritesOnlyTheOpeningLines) {
    StartLoading();
    Frames(30);
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{kHyphens, "Ads Status : Ads Loading Started"}));
    EXPECT_TRUE(direct->loads.empty());
    EXPECT_TRUE(mediation->loads.empty());
    EXPECT_EQ(runtime->FindObjectOfType<RequestTimeOut>(), nullptr);
}

// The misspelt name makes no request and starts no time-out, so the current request stays None and
// nothing can ever end the wait. The valid AdmobBanner behind it is never reached.
TEST_F(Loader, AnUnknownFirstNameStopsTheWalkForGood) {
    order->AdsCallingOrder = {"AdmobBaner", "AdmobBanner"};
    StartLoading();
    // Four times the 5 second time-out, so a walk that was merely slow would have moved on.
    RunFor(20.0);
    EXPECT_TRUE(direct->loads.empty());
    EXPECT_EQ(gate->CurrentRequestInProcess, AdCallBack::None);
    EXPECT_EQ(runtime->FindObjectOfType<RequestTimeOut>(), nullptr);
    EXPECT_TRUE(log.Contains("\"AdmobBaner\""));
}

// Unlike an unknown first name, this one finds the previous request's Failed still in place, and
// the walk takes that as the end of its wait.
TEST_F(Loader, AnUnknownLaterNameIsPassedOnThePreviousOutcome) {
    // Case matters: "maxbanner" is not "MaxBanner".
    order->AdsCallingOrder = {"AdmobBanner", "maxbanner", "MaxBanner"};
    direct->answers["RequestBanners"] = {Answer::Failed, 0.0};
    mediation->answers["InitializeBannerAds"] = {Answer::Loaded, 0.0};
    StartLoading();
    ASSERT_TRUE(RunUntil([&] { return Logged("Ads Status : MaxBanner : Loaded"); }, 30));
    EXPECT_EQ(mediation->loads, std::vector<std::string>{"InitializeBannerAds"});
    // The outcome it passes on is borrowed, and no outcome line is written under the unknown name.
    EXPECT_FALSE(Logged("Ads Status : maxbanner : Failed"));
}

// Counted from the start: the first format is asked at about 0 and timed out at 3, the second is
// asked then and loads at about 4, and the first one's answer arrives at about 10.
TEST_F(Loader, ASlowFormatNeverBlocksTheNextAndItsLateAnswerStands) {
    order->AdsCallingOrder = {"MaxRewardedVideo", "AdmobRewardedVideo"};
    // Must be set before the loader starts for the first request to use it.
    sdk->AdRequestTimeOutValue = 3;
    mediation->answers["LoadRewardedAd"] = {Answer::Loaded, 10.0};
    direct->answers["RequestRewardBasedVideo"] = {Answer::Loaded, 1.0};
    StartLoading();
    RunFor(3.2);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::TimeOut);
    EXPECT_EQ(direct->loads, std::vector<std::string>{"RequestRewardBasedVideo"});
    RunFor(1.2);
    EXPECT_EQ(gate->AdmobRewardedCallBack, AdCallBack::Loaded);
    // The loader does not look again; what the network says later is the status.
    RunFor(6.0);
    EXPECT_EQ(gate->MaxRewardedCallBack, AdCallBack::Loaded);
}

// What a time-out that runs out leaves of its format's status, whatever happened meanwhile.
struct TimeOutRuleCase {
    // The status the test writes into the gate at 4.5 seconds, shortly before the time-out ends.
    AdCallBack atTheEnd;
    AdCallBack after;
};

class TimeOutRule : public AdLoadingFixture, public ::testing::WithParamInterface<TimeOutRuleCase> {};

// The ad loads at 0.5 seconds, which ends the walk but not the time-out. The status is overwritten
// at 4.5, the time-out ends at about 5, and the result is read at 5.5.
TEST_P(TimeOutRule, OnlyALoadedAdEscapesIt) {
    order->AdsCallingOrder = {"AdmobIntersitial"};
    direct->answers["RequestInterstitial"] = {Answer::Loaded, 0.5};
    StartLoading();
    RunFor(4.5);
    // Shown and released, failed on a retry, or loaded again: the time-out is still running.
    ASSERT_NE(runtime->FindObject("AdmobIntersitialTimeOut"), nullptr);
    gate->AdmobIntersitialCallBack = GetParam().atTheEnd;
    RunFor(1.0);
    EXPECT_EQ(gate->AdmobIntersitialCallBack, GetParam().after);
}

// A status of None shows that the time-out judges by the value it finds at its end: the ad did
// load earlier, yet it is marked TimeOut.
INSTANTIATE_TEST_SUITE_P(Statuses, TimeOutRule,
                         ::testing::Values(TimeOutRuleCase{AdCallBack::Loaded, AdCallBack::Loaded},
                                           TimeOutRuleCase{AdCallBack::None, AdCallBack::TimeOut},
                                           TimeOutRuleCase{AdCallBack::Failed, AdCallBack::TimeOut},
                                           TimeOutRuleCase{AdCallBack::TimeOut, AdCallBack::TimeOut}));

}  // namespace
}  // namespace AdLoadingTest

// The direct network's wrapper and listener against the network's simulated SDK on a launched app:
// what each load outcome leaves, the retry delays on the clock, the app-open ad's four hours, how
// a rewarded video ends, revenue, and the thread every handler runs on.

#include <gmock/gmock.h>

#include <functional>

#include "adapters/direct_sim_fixture.h"
#include "platform/engine/MainThread.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/DirectAdsSim.h"

namespace DirectSimTest {
namespace {

using Sim::LoadOutcome;
using Sim::ViewerOutcome;
using ::testing::HasSubstr;

// Runs `fn` inside the next frame, where the game's own calls happen: an ad it puts up then takes
// the focus from the app as on a phone.
void InFrame(DirectSimFixture& f, std::function<void()> fn);

// ---------------------------------------------------------------- load outcomes per format

struct FormatCase {
    // The name goes into the generated test name, so it holds letters only and differs from row to
    // row. simFormat is the key under which the simulated SDK keeps its load settings and counts
    // its loads.
    const char* name;
    const char* simFormat;
    void (*request)(AdMobAds&);  // nullptr: the load the start makes by itself
    // The status, the retry counter and the held ad are reached through member pointers and a
    // function, so one test body can read a different field of the gate, the listener and the
    // wrapper for each format.
    AdCallBack AdsManager::*status;
    int32_t AdmobEventListener::*retries;
    bool (*holds)(const AdMobAds&);
};

// One row per format. A new format needs its own status and counter here, since a row that
// borrowed another format's field would check the wrong handler. AppOpen has no request function,
// because its load follows from the start.
const FormatCase kFormats[] = {
    {"Banner", "banner", [](AdMobAds& a) { a.RequestBanners(); }, &AdsManager::AdmobBannerCallBack,
     &AdmobEventListener::bannerRetryAttempt, [](const AdMobAds& a) { return a.bannerView != nullptr; }},
    {"SquareBanner", "mrec", [](AdMobAds& a) { a.RequestSqaureBanners(); }, &AdsManager::AdmobSquareBannerCallBack,
     &AdmobEventListener::sqaurebannerRetryAttempt, [](const AdMobAds& a) { return a.sqaurebannerView != nullptr; }},
    {"Interstitial", "interstitial", [](AdMobAds& a) { a.RequestInterstitial(); },
     &AdsManager::AdmobIntersitialCallBack, &AdmobEventListener::interstitialRetryAttempt,
     [](const AdMobAds& a) { return a.interstitial != nullptr; }},
    {"Rewarded", "rewarded", [](AdMobAds& a) { a.RequestRewardBasedVideo(); }, &AdsManager::AdmobRewardedCallBack,
     &AdmobEventListener::rewardedRetryAttempt, [](const AdMobAds& a) { return a.rewardBasedVideo != nullptr; }},
    {"AppOpen", "appopen", nullptr, &AdsManager::AppOpenCallBack, &AdmobEventListener::appopenRetryAttempt,
     [](const AdMobAds& a) { return a.request_appOpenAd != nullptr; }},
};

// One row per answer of the network, crossed with the formats above: five formats and three
// outcomes make fifteen tests. The expected values are those after a single load, before any retry
// has gone out.
struct OutcomeCase {
    const char* name;
    LoadOutcome outcome;
    AdCallBack status;  // what the format's status reads two seconds after its load was asked for
    // The listener's failure counter. A refused load counts one at once, although its retry is
    // still waiting. Silence counts nothing, because no failure handler has run.
    int retries;
};

const OutcomeCase kOutcomes[] = {
    {"Fill", LoadOutcome::Fill, AdCallBack::Loaded, 0},
    {"NoFill", LoadOutcome::NoFill, AdCallBack::Failed, 1},
    // No answer at all: the status stays as it was; the loader's time-out is what ends the wait.
    {"Silent", LoadOutcome::Silent, AdCallBack::None, 0},
};

class LoadOutcomes : public DirectSimFixture,
                     public ::testing::WithParamInterface<std::tuple<FormatCase, OutcomeCase>> {};

TEST_P(LoadOutcomes, LeaveTheirStatusAndRetry) {
    const auto& [format, outcome] = GetParam();
    // Set before the launch, because the app-open load goes out by itself after the start and
    // would otherwise be asked for before its outcome was chosen.
    settings.SetLoad("direct", format.simFormat, outcome.outcome, std::nullopt);
    LaunchAndStart();
    ASSERT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Successfull);
    if (format.request) format.request(*ads);
    RunFor(2.0);
    EXPECT_EQ(gate->*format.status, outcome.status);
    EXPECT_EQ(listener->*format.retries, outcome.retries);
    // Still one load after two seconds, even for NoFill: the retry delay of two seconds runs from
    // the failure, which comes after the request.
    EXPECT_EQ(app->directAds().Loads(format.simFormat), 1);
    if (outcome.outcome == LoadOutcome::Fill && format.status != &AdsManager::AdmobBannerCallBack &&
        format.status != &AdsManager::AdmobSquareBannerCallBack) {
        EXPECT_TRUE(format.holds(*ads));
    }
    // The app-open listener words its failure differently from the other four formats, so the log
    // check branches on the format before the retry check they share.
    if (outcome.outcome == LoadOutcome::NoFill) {
        if (format.status == &AdsManager::AppOpenCallBack)
            EXPECT_TRUE(Logged("Admob AppOpen error is not null : No fill."));
        else
            EXPECT_TRUE(Logged("Low Failed") && Logged("No fill. : Response : ") && Logged(" : Code : 3"));
        // The retry goes out two seconds after the failure (the app-open load starts half a second
        // after the start, the others at once).
        RunFor(1.6);
        // By now 3.6 seconds have passed since the request. For the app-open ad that leaves 3.6 -
        // 0.5 - 2 = 1.1 seconds for the network's answer. The count is exactly two, because a
        // second failure would wait four seconds before the third load.
        EXPECT_EQ(app->directAds().Loads(format.simFormat), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadOutcomes,
                         ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kOutcomes)),
                         [](const auto& info) {
                             // Joins the two row names into one, such as BannerNoFill or
                             // AppOpenSilent. GoogleTest needs these suffixes to be unique and
                             // free of spaces and punctuation.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct StartCase {
    const char* name;
    Sim::StartOutcome outcome;
    InitializationProcess status;  // a second after the start was asked for
    // Zero for each start that does not succeed: the first app-open load hangs on a good answer,
    // not on the request to start.
    int appOpenLoads;              // asked for half a second after a good start
    const char* error;             // the analytics error event, if any
};

class StartOutcomes : public DirectSimFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOutcomes, EndInTheStartStatus) {
    const StartCase& c = GetParam();
    // The outcome has to be in place before InitializeAdmob asks for the start. The start is
    // called by hand here, after a plain Launch, because its result is what the test examines.
    settings.start["direct"] = c.outcome;
    Launch();
    ads->InitializeAdmob();
    RunFor(1.1);
    EXPECT_EQ(plugins->AdmobIsInitialized, c.status);
    EXPECT_EQ(app->directAds().Loads("appopen"), c.appOpenLoads);
    int errors = 0;
    // Reads the product analytics and counts critical events. The default given to value() lets
    // events without a severity pass through the loop uncounted.
    for (const auto& e : app->outbox().Read("product"))
        if (e.value("severity", "") == "critical") {
            ++errors;
            EXPECT_THAT(e["name"].get<std::string>(), HasSubstr(c.error));
        }
    // The first character of the expected text decides the count: with no text, no critical event
    // may exist at all. So a start that merely reports failure sets the status quietly, while one
    // that throws also leaves an error event.
    EXPECT_EQ(errors, *c.error ? 1 : 0);
    // Loads go out only after a good start.
    ads->RequestInterstitial();
    RunFor(0.1);
    // A start still in progress refuses the load just as a failed one does, so the NeverAnswers
    // row expects zero here too.
    EXPECT_EQ(app->directAds().Loads("interstitial"), c.status == InitializationProcess::Successfull ? 1 : 0);
}

// Fail and Throw end in the same status and differ in the error event. Silent stays InProgress, as
// nothing in the 1.1 seconds the test runs turns an unanswered start into a failure.
INSTANTIATE_TEST_SUITE_P(
    Sdk, StartOutcomes,
    ::testing::Values(StartCase{"Ok", Sim::StartOutcome::Ok, InitializationProcess::Successfull, 1, ""},
                      StartCase{"NoAdapterReady", Sim::StartOutcome::Fail, InitializationProcess::Failed, 0, ""},
                      StartCase{"NeverAnswers", Sim::StartOutcome::Silent, InitializationProcess::InProgress, 0, ""},
                      StartCase{"Throws", Sim::StartOutcome::Throw, InitializationProcess::Failed, 0,
                                "all_try_catch_errosError On MobileAds.Initialize: "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- retry delays on the clock

// The real time of every load the network was asked for until `count` of them.
std::vector<double> LoadTimes(DirectSimFixture& f, const char* format, int count, double limit) {
    // The times are found by polling the SDK's load counter once a frame, so each is exact to
    // about a frame. That is why the callers compare gaps with a tolerance of two frames.
    std::vector<double> times;
    // Starts from zero, not from the present count, so loads made before the call are all stamped
    // with the time of the first poll. Callers must count those earlier loads in `count` and in
    // their indexes.
    int seen = 0;
    double end = f.app->runtime().clock.realtime + limit;
    // Ends at the wanted count or at the time limit, whichever comes first. On a time-out the list
    // is shorter than asked for, so callers assert its size before they index it.
    while (static_cast<int>(times.size()) < count && f.app->runtime().clock.realtime < end) {
        int loads = f.app->directAds().Loads(format);
        for (; seen < loads; ++seen)
            times.push_back(f.app->runtime().clock.realtime);
        f.app->Frame(DirectSimFixture::kFrame);
    }
    return times;
}

TEST_F(DirectSimFixture, FailedLoadsWaitTwoFourEightUpToSixtyFourSeconds) {
    settings.SetLoad("direct", "interstitial", LoadOutcome::NoFill, 1.0);
    LaunchAndStart();
    ads->RequestInterstitial();
    // Eight loads have seven gaps: the delays add up to 190 seconds and the seven answers to 7, so
    // the last load goes out after about 197 seconds, well inside the limit of 260.
    std::vector<double> times = LoadTimes(*this, "interstitial", 8, 260.0);
    ASSERT_EQ(times.size(), 8u);
    // Each gap is the second the network takes to say no, then the retry delay.
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(times[i + 1] - times[i], 1.0 + delays[i], 2 * kFrame) << "after failure " << i + 1;
    // Seven and not eight: polling stops in the moment the eighth load is seen, a second before
    // the network refuses it.
    EXPECT_EQ(listener->interstitialRetryAttempt, 7);
}

TEST_F(DirectSimFixture, ASuccessBetweenFailuresDoesNotShortenTheNextWait) {
    settings.SetLoad("direct", "rewarded", LoadOutcome::NoFill, 1.0);
    LaunchAndStart();
    ads->RequestRewardBasedVideo();
    // Four failures take four answers of one second and the waits of 2, 4 and 8 seconds between
    // them, about 18 seconds. The counter reaches four while the fifth load still has 16 seconds
    // to wait.
    ASSERT_TRUE(RunUntil([&] { return listener->rewardedRetryAttempt == 4; }, 60.0));
    // Switched during that 16-second wait, so the pending fifth load is the one that fills. The 40
    // seconds allowed below cover the rest of the wait and the answer.
    settings.SetLoad("direct", "rewarded", LoadOutcome::Fill, std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobRewardedCallBack == AdCallBack::Loaded; }, 40.0));
    settings.SetLoad("direct", "rewarded", LoadOutcome::NoFill, std::nullopt);
    ads->RequestRewardBasedVideo();
    // Six loads exist when polling starts: four refused, one filled and the one just asked for.
    // They all get the present time, which is the true time of the sixth, so times[5] is a sound
    // base for the gap that follows.
    std::vector<double> times = LoadTimes(*this, "rewarded", 7, 60.0);
    ASSERT_EQ(times.size(), 7u);
    // The success left the counter at four, so this failure is the fifth and waits 32 seconds. Had
    // the success reset the counter, the gap would be 1 + 2 seconds instead.
    EXPECT_NEAR(times[6] - times[5], 1.0 + 32.0, 2 * kFrame);
}

// ---------------------------------------------------------------- the app-open ad's four hours

class AppOpenLoaded : public DirectSimFixture {
protected:
    // Each test of this class begins with a loaded app-open ad. The three seconds cover the half
    // second before the load goes out as well as the network's answer.
    void SetUp() override {
        DirectSimFixture::SetUp();
        LaunchAndStart();
        ASSERT_TRUE(RunUntil([&] { return gate->AppOpenCallBack == AdCallBack::Loaded; }, 3.0));
    }
    // Real time passes with the app in the background, as between two sessions of the phone.
    void Age(double seconds) {
        // Moves the real clock in one jump and then runs a single frame, so the hours pass without
        // the frames in which other timers of the game would run on.
        app->runtime().AdvanceRealtime(seconds);
        Step();
    }
};

TEST_F(AppOpenLoaded, ShownJustUnderFourHoursOld) {
    // The ad was loaded a little before this jump, so it is slightly older than the 14340 seconds
    // added here. The missing minute keeps that small extra age from carrying it over the limit of
    // 14400.
    Age(4 * 3600 - 60);
    InFrame(*this, [&] { ads->ShowOpenAd(); });
    ASSERT_TRUE(app->AdCovers());
    // Current() is dereferenced, which is why the line before asserts, and so ends the test, when
    // no ad covers the app.
    EXPECT_EQ(app->adViewer().Current()->format, "appopen");
    ASSERT_TRUE(RunUntil([&] { return !app->AdCovers(); }, 10.0));
    RunFor(0.5);
    EXPECT_TRUE(Logged("Admob AppOpen Displayed"));
    EXPECT_TRUE(Logged("Admob AppOpen Closed"));
    EXPECT_FALSE(ads->isShowingAd);
    // Its close asked for the next one at once.
    EXPECT_EQ(app->directAds().Loads("appopen"), 2);
}

TEST_F(AppOpenLoaded, AtFourHoursItIsReloadedInsteadOfShown) {
    // The full 14400 seconds come on top of the moment since the load, so the ad is at or just
    // past the limit and has to count as expired.
    Age(4 * 3600);
    // Drops the lines of the start and the first load, so the message looked for below can only
    // come from this show.
    log.Clear();
    InFrame(*this, [&] { ads->ShowOpenAd(); });
    EXPECT_FALSE(app->AdCovers());
    EXPECT_EQ(app->adViewer().fullScreenShown(), 0);
    EXPECT_TRUE(Logged("Admob AppOpen not available : IsAdAvailable : False"));
    EXPECT_EQ(app->directAds().Loads("appopen"), 2);
    // The reload puts the status back to None, so the wait below ends with the new ad's answer and
    // not with the old ad's Loaded.
    EXPECT_EQ(gate->AppOpenCallBack, AdCallBack::None);
    ASSERT_TRUE(RunUntil([&] { return gate->AppOpenCallBack == AdCallBack::Loaded; }, 3.0));
    // The same clock reading now allows a show, because the age is counted from the new ad's load
    // and not from the launch.
    InFrame(*this, [&] { ads->ShowOpenAd(); });
    EXPECT_TRUE(app->AdCovers());
}

// ---------------------------------------------------------------- how a rewarded video ends

struct EndingCase {
    const char* name;
    ViewerOutcome viewer;
    // The payments expected for one video. Closing early and failing to show both pay nothing, but
    // only the first of them ever covered the app.
    int rewards;
    bool covered;  // the video came on the screen
};

class RewardedEndings : public DirectSimFixture, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RewardedEndings, PayOnlyForAVideoWatchedToTheEnd) {
    const EndingCase& c = GetParam();
    settings.viewer = c.viewer;
    // Three seconds on screen leave the wait of ten seconds below ample room. For the video that
    // fails to show, that wait is over at once.
    settings.viewerSeconds = 3.0;
    LaunchAndStart();
    ads->RequestRewardBasedVideo();
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobRewardedCallBack == AdCallBack::Loaded; }, 3.0));
    InFrame(*this, [&] { ads->ShowRewardBasedVideo(); });
    EXPECT_EQ(app->AdCovers(), c.covered);
    // The flag is up in each of the three cases, also when the display failed: it is raised by the
    // show and taken down later, which the check after the ad's end confirms.
    EXPECT_TRUE(SDKManager::IsAdShowing);
    ASSERT_TRUE(RunUntil([&] { return !app->AdCovers(); }, 10.0));
    // The payment, the lowering of the flag and the next load come after the ad has left the
    // screen, so the checks wait 1.5 seconds instead of following at once.
    RunFor(1.5);
    EXPECT_EQ(RewardsPaid(), c.rewards);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(ads->FullScreenAdUp(), AdMobAds::FullScreenKind::None);
    // Expected for the failed display as well: it runs through the same closing steps as a video
    // that was seen, and so also asks for the next one.
    EXPECT_TRUE(Logged("Admob Rewarded Video Closed event received"));
    // Compares two truth values: the reward line has to be present when a reward is due and absent
    // when it is not.
    EXPECT_EQ(Logged("Admob Rewarded Video Rewarded event received for  : 1 : coins"), c.rewards == 1);
    // The next video was asked for at once and is there.
    EXPECT_EQ(app->directAds().Loads("rewarded"), 2);
    EXPECT_EQ(gate->AdmobRewardedCallBack, AdCallBack::Loaded);
    EXPECT_FALSE(listener->rewardOwed);
}

INSTANTIATE_TEST_SUITE_P(Viewer, RewardedEndings,
                         ::testing::Values(EndingCase{"Watched", ViewerOutcome::Watch, 1, true},
                                           EndingCase{"ClosedEarly", ViewerOutcome::Close, 0, true},
                                           EndingCase{"FailedToShow", ViewerOutcome::Fail, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectSimFixture, AnInterstitialDismissedInTheBackgroundLeavesNoFlagUp) {
    LaunchAndStart();
    ads->RequestInterstitial();
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobIntersitialCallBack == AdCallBack::Loaded; }, 3.0));
    InFrame(*this, [&] { ads->ShowInterstitial(); });
    ASSERT_TRUE(app->AdCovers());
    app->DismissAdByBackground();   // the app goes to the background and the ad with it, unannounced
    app->runtime().SetFocus(true);  // and comes back
    // Long enough for the wrapper to notice that the ad is gone without a closed event, to lower
    // the flag, and for the next load to be asked for and answered.
    RunFor(3.5);
    EXPECT_TRUE(Logged("Admob Interstitial left the screen with no closed event"));
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(app->directAds().Loads("interstitial"), 2);
    EXPECT_EQ(gate->AdmobIntersitialCallBack, AdCallBack::Loaded);
}

// ---------------------------------------------------------------- a reward raised twice

// The network's SDK as some builds of it behave: every earned reward is reported twice. Everything
// else is the simulated SDK's own; its rewarded ads are passed on with their events.
class RewardsTwice : public Sdk::DirectAdNetwork {
public:
    // Keeps a reference and owns nothing, so the wrapped network must outlive this object.
    explicit RewardsTwice(Sdk::DirectAdNetwork& sdk) : sdk_(sdk) {}

    void SetRaiseAdEventsOnMainThread(bool value) override { sdk_.SetRaiseAdEventsOnMainThread(value); }
    void SetTestDeviceIds(std::vector<std::string> ids) override { sdk_.SetTestDeviceIds(std::move(ids)); }
    void Initialize(std::function<void(const Sdk::InitializationStatus&)> onComplete) override {
        sdk_.Initialize(std::move(onComplete));
    }
    std::shared_ptr<Sdk::BannerView> CreateBannerView(const std::string& unit, Sdk::AdSize size,
                                                      Sdk::AdPosition position) override {
        return sdk_.CreateBannerView(unit, size, position);
    }
    void LoadInterstitial(const std::string& unit, const Sdk::AdRequest& request,
                          Sdk::LoadCallback<Sdk::InterstitialAd> onLoaded) override {
        sdk_.LoadInterstitial(unit, request, std::move(onLoaded));
    }
    void LoadAppOpen(const std::string& unit, Sdk::Orientation orientation, const Sdk::AdRequest& request,
                     Sdk::LoadCallback<Sdk::AppOpenAd> onLoaded) override {
        sdk_.LoadAppOpen(unit, orientation, request, std::move(onLoaded));
    }
    void LoadRewarded(const std::string& unit, const Sdk::AdRequest& request,
                      Sdk::LoadCallback<Sdk::RewardedAd> onLoaded) override {
        // The callback is wrapped so that the game receives an Ad of this class instead of the
        // SDK's own. A failed load has no ad to wrap: the null and its error are handed on
        // unchanged.
        sdk_.LoadRewarded(unit, request,
                          [onLoaded](std::shared_ptr<Sdk::RewardedAd> ad, std::optional<Sdk::LoadAdError> error) {
                              onLoaded(ad ? Ad::Around(std::move(ad)) : nullptr, std::move(error));
                          });
    }

private:
    class Ad : public Sdk::RewardedAd {
    public:
        static std::shared_ptr<Ad> Around(std::shared_ptr<Sdk::RewardedAd> inner) {
            auto ad = std::make_shared<Ad>();
            ad->inner_ = inner;
            // The handlers below are stored in the inner ad, which this ad owns. Capturing a
            // shared_ptr in them would close a circle of ownership and neither ad would ever be
            // freed. With a weak_ptr, an event that comes after the wrapper is gone is dropped.
            std::weak_ptr<Ad> self = ad;
            inner->OnAdFullScreenContentOpened.Add([self] {
                if (auto a = self.lock()) a->OnAdFullScreenContentOpened.Raise();
            });
            inner->OnAdFullScreenContentClosed.Add([self] {
                if (auto a = self.lock()) a->OnAdFullScreenContentClosed.Raise();
            });
            inner->OnAdFullScreenContentFailed.Add([self](const Sdk::AdError& e) {
                if (auto a = self.lock()) a->OnAdFullScreenContentFailed.Raise(e);
            });
            inner->OnAdImpressionRecorded.Add([self] {
                if (auto a = self.lock()) a->OnAdImpressionRecorded.Raise();
            });
            inner->OnAdPaid.Add([self](const Sdk::AdValue& v) {
                if (auto a = self.lock()) a->OnAdPaid.Raise(v);
            });
            return ad;
        }
        bool CanShowAd() const override { return inner_->CanShowAd(); }
        void Destroy() override { inner_->Destroy(); }
        Sdk::ResponseInfo GetResponseInfo() const override { return inner_->GetResponseInfo(); }
        // Doubles the earned callback: the two calls follow each other directly, with the same
        // reward, before control returns to the SDK.
        void Show(std::function<void(const Sdk::Reward&)> earned) override {
            inner_->Show([earned](const Sdk::Reward& reward) {
                earned(reward);
                earned(reward);
            });
        }

    private:
        std::shared_ptr<Sdk::RewardedAd> inner_;
    };

    Sdk::DirectAdNetwork& sdk_;
};

TEST_F(DirectSimFixture, ARewardTheSdkReportsTwiceIsPaidOnce) {
    Launch();
    RewardsTwice twice(app->directAds());
    struct Installed {
        Sdk::DirectAdNetwork* before;
        // `installed` is declared after `twice`, so it is destroyed first. The service pointer is
        // thus back on the original network before `twice` goes, also when an ASSERT leaves the
        // test early.
        ~Installed() { Services::Replace(&Services::directAds, before); }
    } installed{Services::Replace(&Services::directAds, static_cast<Sdk::DirectAdNetwork*>(&twice))};
    // The start is made after the exchange, so the wrapper finds the doubling network from its
    // first call on. This is why the test uses Launch and not LaunchAndStart.
    ads->InitializeAdmob();
    ASSERT_TRUE(RunUntil([&] { return plugins->AdmobIsInitialized == InitializationProcess::Successfull; }, 2.0));
    ads->RequestRewardBasedVideo();
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobRewardedCallBack == AdCallBack::Loaded; }, 3.0));
    // Two videos, to show that the guard works per ad: each pays once and has one event ignored,
    // so both totals equal the video's number. A guard that was never reset would leave the
    // payments at one.
    for (int video = 1; video <= 2; ++video) {
        InFrame(*this, [&] { ads->ShowRewardBasedVideo(); });
        ASSERT_TRUE(app->AdCovers());
        ASSERT_TRUE(RunUntil([&] { return !app->AdCovers(); }, 10.0));
        RunFor(1.5);
        EXPECT_EQ(RewardsPaid(), video);
        EXPECT_EQ(listener->ignoredRewardEvents, video);
        ASSERT_TRUE(RunUntil([&] { return gate->AdmobRewardedCallBack == AdCallBack::Loaded; }, 3.0));
    }
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

// ---------------------------------------------------------------- revenue

struct RevenueCase {
    const char* name;
    const char* simFormat;
    std::function<void(DirectSimFixture&)> loadAndShow;
};

void LoadThenShow(DirectSimFixture& f, void (AdMobAds::*request)(), AdCallBack AdsManager::*status,
                  std::function<void()> show) {
    // Null for the app-open ad, whose load the start has already asked for. An ASSERT in this
    // helper leaves only the helper, so after a failed load the calling test goes on and also
    // fails on its missing revenue record.
    if (request) (f.ads->*request)();
    ASSERT_TRUE(f.RunUntil([&] { return f.gate->*status == AdCallBack::Loaded; }, 3.0));
    InFrame(f, std::move(show));
    // Banners never cover the app, so for them this returns at once. For the full-screen formats
    // it waits until the viewer has ended the ad.
    ASSERT_TRUE(f.RunUntil([&] { return !f.app->AdCovers(); }, 10.0));
    f.RunFor(0.5);
}

class Revenues : public DirectSimFixture, public ::testing::WithParamInterface<RevenueCase> {};

TEST_P(Revenues, EachImpressionReachesAttributionInDollars) {
    settings.revenue["direct"][GetParam().simFormat] = 1.5;
    LaunchAndStart();
    GetParam().loadAndShow(*this);
    auto records = RevenueRecords();
    // Exactly one record: the show must neither lose the impression nor report it twice.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "ad_revenue");
    EXPECT_EQ(records[0]["source"], "admob_sdk");
    EXPECT_DOUBLE_EQ(records[0]["revenue"].get<double>(), 1.5);
    EXPECT_EQ(records[0]["currency"], "USD");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Revenues,
    ::testing::Values(
        RevenueCase{"Banner", "banner",
                    [](DirectSimFixture& f) {
                        LoadThenShow(f, &AdMobAds::RequestBanners, &AdsManager::AdmobBannerCallBack,
                                     [&f] { f.ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Bottom)); });
                    }},
        RevenueCase{"SquareBanner", "mrec",
                    [](DirectSimFixture& f) {
                        LoadThenShow(f, &AdMobAds::RequestSqaureBanners, &AdsManager::AdmobSquareBannerCallBack,
                                     [&f] { f.ads->ShowSquareBanner(static_cast<int>(Sdk::AdPosition::Top)); });
                    }},
        RevenueCase{"Interstitial", "interstitial",
                    [](DirectSimFixture& f) {
                        LoadThenShow(f, &AdMobAds::RequestInterstitial, &AdsManager::AdmobIntersitialCallBack,
                                     [&f] { f.ads->ShowInterstitial(); });
                    }},
        RevenueCase{"Rewarded", "rewarded",
                    [](DirectSimFixture& f) {
                        LoadThenShow(f, &AdMobAds::RequestRewardBasedVideo, &AdsManager::AdmobRewardedCallBack,
                                     [&f] { f.ads->ShowRewardBasedVideo(); });
                    }},
        RevenueCase{"AppOpen", "appopen",
                    [](DirectSimFixture& f) {
                        LoadThenShow(f, nullptr, &AdsManager::AppOpenCallBack, [&f] { f.ads->ShowOpenAd(); });
                        // The network reports the amount in millionths of the currency unit: the
                        // 1500000 in this line is the 1.5 dollars that the revenue record must
                        // carry.
                        EXPECT_TRUE(f.Logged("Admob AppOpen Received paid event. : USD : 1500000"));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectSimFixture, BannersLoadHiddenAndShowWhereAsked) {
    LaunchAndStart();
    ads->RequestBanners();
    ads->RequestSqaureBanners();
    RunFor(1.5);
    ASSERT_EQ(gate->AdmobBannerCallBack, AdCallBack::Loaded);
    Sim::AdViewerSim& viewer = app->adViewer();
    // Both formats are loaded by now but not visible: a load alone must not put a view on the
    // screen.
    EXPECT_EQ(viewer.VisibleViews("direct", "banner"), 0);
    EXPECT_EQ(viewer.VisibleViews("direct", "mrec"), 0);
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Top));
    ads->ShowSquareBanner(static_cast<int>(Sdk::AdPosition::Bottom));
    EXPECT_EQ(viewer.VisibleViews("direct", "banner"), 1);
    EXPECT_EQ(viewer.VisibleViews("direct", "mrec"), 1);
    // The two views are asked for at opposite edges, so an anchor that was mixed up between them,
    // or left at a shared default, shows here.
    for (const auto& view : viewer.Views())
        EXPECT_EQ(view.anchor, view.format == "banner" ? "Top" : "Bottom");
    ads->HideBanner();
    ads->HideSquareBanner();
    EXPECT_EQ(viewer.VisibleViews("direct", "banner") + viewer.VisibleViews("direct", "mrec"), 0);
}

// ---------------------------------------------------------------- threads

// Whether the SDK was left to deliver on the main thread as the wrapper asked, or goes on raising
// its events on its own thread anyway: every handler runs on the main thread.
class Threads : public DirectSimFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Threads, EveryHandlerRunsOnTheMainThread) {
    LaunchAndStart();
    EXPECT_TRUE(app->directAds().raisesOnMainThread());
    bool sdkOnItsOwnThread = GetParam();
    // Set after the start, because the wrapper makes its own request for main-thread delivery
    // during the start and would overwrite an earlier setting.
    if (sdkOnItsOwnThread) app->directAds().SetRaiseAdEventsOnMainThread(false);
    // The refused banner brings a failure handler into the run, beside the load, show, reward and
    // close handlers of the other formats.
    settings.SetLoad("direct", "banner", LoadOutcome::NoFill, std::nullopt);
    ads->RequestBanners();
    ads->RequestInterstitial();
    ads->RequestRewardBasedVideo();
    ASSERT_TRUE(RunUntil([&] { return gate->AdmobRewardedCallBack == AdCallBack::Loaded; }, 3.0));
    InFrame(*this, [&] { ads->ShowRewardBasedVideo(); });
    ASSERT_TRUE(RunUntil([&] { return !app->AdCovers(); }, 10.0));
    RunFor(1.5);
    EXPECT_EQ(RewardsPaid(), 1);
    int handlerLines = 0;
    for (const auto& line : log.Lines()) {
        // rfind with position 0 tests whether the line starts with the prefix. Lines that do not
        // come from a handler are passed over.
        if (line.text.rfind("Ads Server CallBack", 0) != 0) continue;
        ++handlerLines;
        EXPECT_EQ(line.thread, mainThread) << line.text;
    }
    // Guards the loop above, which would pass without checking anything if no handler line had
    // been written.
    EXPECT_GE(handlerLines, 6);
}

INSTANTIATE_TEST_SUITE_P(Delivery, Threads, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SdkOnItsOwnThread" : "AsAsked"; });

void InFrame(DirectSimFixture& f, std::function<void()> fn) {
    // The function is queued and then run by the frame that Step() makes. Callers depend on it
    // having run when this returns: they look at the screen on the very next line, and their
    // lambdas hold references to locals.
    Engine::MainThread::Post(std::move(fn));
    f.Step();
}

}  // namespace
}  // namespace DirectSimTest

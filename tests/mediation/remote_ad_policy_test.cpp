// The ad policy and the ad-order gate against two counting network adapters: the interstitial
// timer and its restarts, the eight interstitial variants, the two switches that suppress ads, the
// rewarded request's record and the reward's dispatch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Services.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/RemoteConfigSimulator.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace Engine;
using namespace QuorvelMediation;

// What each adapter was asked to do, in order ("interstitial", "rewarded", "banner 7", "hide banner").
std::vector<std::string> calls;

// Writes its calls into the same list as CountingDirect, so one comparison covers both what was
// asked and in which order across the two networks. The prefix tells them apart. It sets no status
// on the gate.
class CountingMediation : public MediationNetworkAdapter {
public:
    // The answer of IsVideoLoaded. It stays true throughout these tests while the direct adapter
    // answers no, and under that setting the rewarded tests expect the mediation network to be
    // used.
    bool videoLoaded = true;
    void InitializeMaxMediation() override { calls.push_back("mediation start"); }
    void InitializeBannerAds() override { calls.push_back("mediation load banner"); }
    void InitializeMRecAds() override { calls.push_back("mediation load mrec"); }
    void LoadInterstitial() override { calls.push_back("mediation load interstitial"); }
    void LoadRewardedAd() override { calls.push_back("mediation load rewarded"); }
    // The BannerPosition argument is dropped from the record, so a test can check just the number.
    void ShowBanner(int position, BannerPosition) override {
        calls.push_back("mediation banner " + std::to_string(position));
    }
    void HideBanner() override { calls.push_back("mediation hide banner"); }
    void ShowSquareBanner(int position, BannerPosition) override {
        calls.push_back("mediation square " + std::to_string(position));
    }
    void HideSquareBanner() override { calls.push_back("mediation hide square"); }
    void ShowInterstitial() override { calls.push_back("mediation interstitial"); }
    void ShowRewardedAd() override { calls.push_back("mediation rewarded"); }
    bool IsVideoLoaded() override { return videoLoaded; }
};

// The counterpart for the direct network. It reports no video, so a rewarded request that reached
// it would stand out as "direct rewarded".
class CountingDirect : public DirectNetworkAdapter {
public:
    void InitializeAdmob() override { calls.push_back("direct start"); }
    void RequestBanners() override { calls.push_back("direct load banner"); }
    void RequestSqaureBanners() override { calls.push_back("direct load square"); }
    void RequestInterstitial() override { calls.push_back("direct load interstitial"); }
    void RequestRewardBasedVideo() override { calls.push_back("direct load rewarded"); }
    void ShowBanner(int position) override { calls.push_back("direct banner " + std::to_string(position)); }
    void HideBanner() override { calls.push_back("direct hide banner"); }
    void ShowSquareBanner(int position) override { calls.push_back("direct square " + std::to_string(position)); }
    void HideSquareBanner() override { calls.push_back("direct hide square"); }
    void ShowInterstitial() override { calls.push_back("direct interstitial"); }
    void ShowRewardBasedVideo() override { calls.push_back("direct rewarded"); }
    bool IsVideoLoaded() override { return false; }
    void ShowOpenAd() override { calls.push_back("direct app open"); }
};

// Puts the policy, the gate and the configuration component on one object, with both networks
// replaced by the counting adapters. Remote values, preferences and the log come from the
// fixture's own members. The component pointers stay null until the scene is built, so a test has
// to call LaunchWith before using them.
class AdPolicyTest : public EngineTest::RuntimeTest {
protected:
    void SetUp() override {
        // Static state outlives a test, so it is reset here and again in TearDown: neither an
        // earlier test nor a later one sees values from this one.
        AppStatics::ResetAll();
        // The list is a global, not a member, so it would otherwise carry over from the previous
        // test.
        calls.clear();
        RuntimeTest::SetUp();
        // Replace hands back the service that was installed; it is kept so TearDown can put it
        // back.
        previousSdk = Services::Replace(&Services::remoteConfigSdk, static_cast<Sdk::RemoteConfig*>(&service));
        previousPrefs = Services::Replace(&Services::prefs, static_cast<PrefsStore*>(&prefs));
        previousSink = Debug::Sink();
        Debug::SetSink(&log);
        // Just stores the steps; the objects are created when the test launches.
        build = [this] {
            GameObject* layer = GameObject::Create("Layer");
            sdk = layer->AddComponent<SDKManager>();
            gate = layer->AddComponent<AdsManager>();
            remote = layer->AddComponent<FirebaseManager>();
            remote->ShowVerbose = true;
            ads = layer->AddComponent<CustomAdsScript>();
            // The preference key that marks ads as removed. The test of removed ads writes this
            // same key, so the two must match.
            ads->RemoveAdsPlayerPrefID = "RemoveAds";
            mediation = layer->AddComponent<CountingMediation>();
            direct = layer->AddComponent<CountingDirect>();
            // The components find each other through these fields: the SDK manager leads to the
            // gate and the configuration, and the gate leads to the two adapters.
            sdk->adsManager = gate;
            sdk->firebaseManager = remote;
            gate->maxAds = mediation;
            gate->AdmobManager = direct;
        };
    }
    // The runtime is taken down first, while the log, the preferences and the remote service it
    // may still use are in place. The previous ones are then restored, because the members
    // installed in SetUp are destroyed with the fixture and a pointer left behind would dangle.
    void TearDown() override {
        RuntimeTest::TearDown();
        Debug::SetSink(previousSink);
        Services::Replace(&Services::remoteConfigSdk, previousSdk);
        Services::Replace(&Services::prefs, previousPrefs);
        AppStatics::ResetAll();
    }
    // Starts with these server values already active.
    void LaunchWith(std::vector<std::pair<std::string, std::string>> values) {
        for (auto& [key, value] : values)
            server.Set(key, value);
        // Must come before Launch, so that code running at start-up already reads these values and
        // not the defaults.
        service.FetchAndActivateAtOnce();
        Launch();
        // Drops whatever start-up asked of the adapters, so a test compares just the calls it
        // causes itself.
        calls.clear();
    }
    bool Logged(std::string_view text) const { return log.Contains(text); }

    // Declared before the service that is given its address, so it is built first and destroyed
    // last.
    RemoteConfigServer server;
    Sim::RemoteConfigSimulator service{&server};
    Sdk::RemoteConfig* previousSdk = nullptr;
    MemoryPrefsStore prefs;  // a fresh install for every test
    PrefsStore* previousPrefs = nullptr;
    LogSink* previousSink = nullptr;
    MemoryLogSink log;
    SDKManager* sdk = nullptr;
    AdsManager* gate = nullptr;
    FirebaseManager* remote = nullptr;
    CustomAdsScript* ads = nullptr;
    CountingMediation* mediation = nullptr;
    CountingDirect* direct = nullptr;
};

using Calls = std::vector<std::string>;

// ---- the timer ----

TEST_F(AdPolicyTest, TheTimerCountsDownEveryFrameAndOnBelowZero) {
    LaunchWith({});
    EXPECT_TRUE(ads->CanShowAdNow);  // it starts at 0: allowed from the first frame
    ads->AdTimeExtra = 0.05;
    runtime->Frame(kFrame);
    EXPECT_FALSE(ads->CanShowAdNow);
    runtime->Frame(kFrame);
    runtime->Frame(kFrame);
    runtime->Frame(kFrame);
    EXPECT_TRUE(ads->CanShowAdNow);
    // The timer isn't stopped at zero: it holds the start value less four whole frames. The
    // tolerance absorbs rounding.
    EXPECT_NEAR(ads->AdTimeExtra, 0.05 - 4 * static_cast<double>(kFrame), 1e-6);
    EXPECT_LT(ads->AdTimeExtra, 0.0);
}

struct StartTimerCase {
    const char* startAdTime;  // nullptr: the default
    // Written as the session number after launching, in place of whatever start-up left there.
    int launch;
    double expected;
};
class StartTimer : public AdPolicyTest, public ::testing::WithParamInterface<StartTimerCase> {};

// With AdTime at 20, a StartAdTime of "30" gives 30 on launch 1 but 20 on launch 2. A value of
// "0", "-1" or none falls back to 20 even on the first launch.
TEST_P(StartTimer, StartAdTimeOnTheFirstLaunchOnlyWhenAboveZero) {
    std::vector<std::pair<std::string, std::string>> values = {{"AdTime", "20"}};
    // For nullptr the key is left out altogether, which differs from sending an empty value.
    if (GetParam().startAdTime) values.emplace_back("StartAdTime", GetParam().startAdTime);
    LaunchWith(values);
    CustomAdsScript::SetSeassionNumber(GetParam().launch);
    ads->ResetTimerOnStartAdTime();
    EXPECT_EQ(ads->AdTimeExtra, GetParam().expected);
}

// The "0.5" row shows that fractions are kept and that the limit is zero, not one.
INSTANTIATE_TEST_SUITE_P(Launches, StartTimer,
                         ::testing::Values(StartTimerCase{"30", 1, 30}, StartTimerCase{"30", 2, 20},
                                           StartTimerCase{"0", 1, 20}, StartTimerCase{nullptr, 1, 20},
                                           StartTimerCase{"-1", 1, 20}, StartTimerCase{"0.5", 1, 0.5}));

// ---- the interstitial variants ----

struct VariantCase {
    InterstitialType type;
    // The arguments passed on to ShowIntersitial: whether the timer must have run out, and whether
    // it starts again afterwards.
    bool withTimer, resetTimer;
    bool timerRunning;
    const char* call;  // nullptr: nothing shown
    // Whether the timer is expected back at AdTime. It differs from resetTimer where nothing is
    // shown.
    bool restarts;
};
class Variant : public AdPolicyTest, public ::testing::WithParamInterface<VariantCase> {};

// AdTime is 20 while the timer begins at 5 or -1, so a restart can't be mistaken for an untouched
// timer.
TEST_P(Variant, ShowsThroughItsNetworkAndRestartsTheTimerAsNamed) {
    const VariantCase& v = GetParam();
    LaunchWith({{"AdTime", "20"}, {"AdType", "1"}});
    ads->AdTimeExtra = v.timerRunning ? 5.0 : -1.0;
    // No frame runs between here and the call, so the flag has to be set by hand to agree with the
    // timer.
    ads->CanShowAdNow = !v.timerRunning;
    ads->ShowIntersitial(v.type, v.withTimer, v.resetTimer);
    EXPECT_EQ(calls, v.call ? Calls{v.call} : Calls{});
    EXPECT_EQ(ads->AdTimeExtra, v.restarts ? 20.0 : (v.timerRunning ? 5.0 : -1.0));
}

// Short names to keep each row of the table below on one line where possible.
constexpr auto M = InterstitialType::Mediation;
constexpr auto A = InterstitialType::Admob;
// With a running timer, {true, true} shows nothing and leaves 5, while {false, true} shows the ad
// and goes back to 20. The last row uses a type that is neither of the two networks: nothing is
// shown, and the timer isn't restarted although that was asked for.
INSTANTIATE_TEST_SUITE_P(Table, Variant,
                         ::testing::Values(VariantCase{M, true, true, false, "mediation interstitial", true},
                                           VariantCase{M, true, true, true, nullptr, false},
                                           VariantCase{M, true, false, false, "mediation interstitial", false},
                                           VariantCase{M, true, false, true, nullptr, false},
                                           VariantCase{M, false, true, true, "mediation interstitial", true},
                                           VariantCase{M, false, false, true, "mediation interstitial", false},
                                           VariantCase{A, true, true, false, "direct interstitial", true},
                                           VariantCase{A, true, true, true, nullptr, false},
                                           VariantCase{A, true, false, false, "direct interstitial", false},
                                           VariantCase{A, false, true, true, "direct interstitial", true},
                                           VariantCase{A, false, false, true, "direct interstitial", false},
                                           VariantCase{static_cast<InterstitialType>(2), false, true, false, nullptr,
                                                       false}));

// "0" leads to the direct network and "2" to none. Unlike an unknown type handed to
// ShowIntersitial, an unknown AdType doesn't stop the timer from restarting.
TEST_F(AdPolicyTest, AdTypeSelectsTheNetworkOfTheNormalInterstitialsAndAnyOtherShowsNone) {
    LaunchWith({{"AdType", "0"}});
    ads->ShowNormalAdsWithOutTimer();
    EXPECT_EQ(calls, Calls{"direct interstitial"});
    calls.clear();
    // The new value takes effect in the running scene once it is fetched; no new launch is needed.
    server.Set("AdType", "2");
    service.FetchAndActivateAtOnce();
    // Any value other than 20 would do: it makes the restart visible.
    ads->AdTimeExtra = 3;
    ads->ShowNormalAdsWithOutTimer();
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ads->AdTimeExtra, 20.0);  // the gate still restarts the timer
}

struct PlayButtonCase {
    int missionValue;
    bool shows;
};
class PlayButton : public AdPolicyTest, public ::testing::WithParamInterface<PlayButtonCase> {};

// Multiples of five show an ad, negative ones included: 5, 10 and -5 do and 7 doesn't. Zero is the
// exception, since it divides evenly but shows nothing.
TEST_P(PlayButton, EveryFifthMissionShowsWhileTheTimerRuns) {
    LaunchWith({});
    // Time is left and the flag is off, so an ad shown here can't be owed to a timer that ran out.
    ads->AdTimeExtra = 15;
    ads->CanShowAdNow = false;
    ads->ShowAdOnPlayButtonSenario(GetParam().missionValue);
    EXPECT_EQ(calls, GetParam().shows ? Calls{"mediation interstitial"} : Calls{});
}

INSTANTIATE_TEST_SUITE_P(Values, PlayButton,
                         ::testing::Values(PlayButtonCase{0, false}, PlayButtonCase{7, false}, PlayButtonCase{5, true},
                                           PlayButtonCase{10, true}, PlayButtonCase{-5, true}));

TEST_F(AdPolicyTest, GameEndWithTimeLeftShowsNothingAndLeavesTheTimer) {
    LaunchWith({{"AdOnGameEnd", "true"}});
    ads->AdTimeExtra = 5;
    // Lets the frame update turn the flag off, as 5 seconds are still left.
    runtime->Frame(kFrame);
    // Read after the frame has taken its share, so the exact comparison below isn't upset by it.
    double left = ads->AdTimeExtra;
    ads->ShowAdsOnGameEndFunction();
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ads->AdTimeExtra, left);
    // From 0, one frame takes the timer below zero and allows ads again.
    ads->AdTimeExtra = 0;
    runtime->Frame(kFrame);
    ads->ShowAdsOnGameEndFunction();
    EXPECT_EQ(calls, Calls{"mediation interstitial"});
    EXPECT_EQ(ads->AdTimeExtra, 20.0);
}

// The timer starts at 0 and so allows ads; what holds this one back is the missing AdOnGameEnd
// value.
TEST_F(AdPolicyTest, GameEndIsOffByDefault) {
    LaunchWith({});
    ads->ShowAdsOnGameEndFunction();
    EXPECT_EQ(calls, Calls{});
}

// ---- the switches ----

TEST_F(AdPolicyTest, RemovedAdsHideBannersAndDropInterstitialsButNotRewardedVideos) {
    // Written before the launch, as a purchase from an earlier session would be. It goes to the
    // in-memory store that SetUp installed.
    PlayerPrefs::SetInt("RemoveAds", 1);
    LaunchWith({});
    ads->AdTimeExtra = -3;
    // A request to show one simple banner turns into hiding both kinds on both networks, so a
    // banner already on screen would go too.
    ads->ShowBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
    EXPECT_EQ(calls,
              (Calls{"mediation hide banner", "direct hide banner", "mediation hide square", "direct hide square"}));
    calls.clear();
    ads->ShowNormalAdsWithOutTimer();
    ads->ShowAdmobAdsWithoutDefaultTimer();
    gate->ShowAppOpen();
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ads->AdTimeExtra, -3.0);  // nothing shown, nothing restarted
    ads->ShowRewardedVideo(VideoType::FreeCoins, "FreeCoins");
    EXPECT_EQ(calls, Calls{"mediation rewarded"});
}

// Stricter than removed ads: the rewarded video is suppressed as well. The flag is set straight on
// the component after launching, so it acts without a restart.
TEST_F(AdPolicyTest, ReviewSuppressesEverythingButTheBannersTakingDown) {
    LaunchWith({});
    remote->ReviewBool = true;
    ads->ShowBanner(BannerType::Both, BannerPosition::TopCenter, true);
    EXPECT_EQ(calls,
              (Calls{"mediation hide banner", "direct hide banner", "mediation hide square", "direct hide square"}));
    calls.clear();
    ads->ShowNormalAdsWithOutTimer();
    gate->ShowAppOpen();
    ads->ShowRewardedVideo(VideoType::ContinueLevel, "ContinueLevel");
    EXPECT_EQ(calls, Calls{});
    // GiveCoins is the value found when no request has been recorded.
    EXPECT_EQ(ads->videoType, VideoType::GiveCoins);  // no request recorded: no reward to earn
}

// A remote value under the key "Reviewbool" has no effect on ads, while the component's ReviewBool
// field, set in the test above, suppresses them.
TEST_F(AdPolicyTest, TheRemoteReviewKeyIsNotTheReviewFlag) {
    LaunchWith({{"Reviewbool", "true"}});
    ads->ShowNormalAdsWithOutTimer();
    EXPECT_EQ(calls, Calls{"mediation interstitial"});
}

// ---- rewarded videos ----

TEST_F(AdPolicyTest, TheRequestIsRecordedAndLoggedBeforeTheShow) {
    LaunchWith({});
    ads->ShowRewardedVideo(VideoType::ContinueLevel, "ContinueLevel");
    EXPECT_EQ(ads->videoType, VideoType::ContinueLevel);
    EXPECT_EQ(ads->EventTextToSend, "ContinueLevel");
    EXPECT_TRUE(Logged("Ads Call : VideoCalled : Argument : ContinueLevel : Custom Variable : ContinueLevel"));
    EXPECT_EQ(calls, Calls{"mediation rewarded"});
}

// Two requests are made with no reward between them. The second replaces the first, so the reward
// is for FreeCoins, and the type stays in place afterwards.
TEST_F(AdPolicyTest, TheRewardPaysForTheLastRequestAndRestartsTheTimer) {
    // A value other than the default of 20, so the result shows that the restart reads the remote
    // setting.
    LaunchWith({{"AdTime", "25"}});
    ads->ShowRewardedVideo(VideoType::ContinueLevel, "ContinueLevel");
    ads->ShowRewardedVideo(VideoType::FreeCoins, "FreeCoins");
    ads->AdTimeExtra = 3;
    ads->RewardFunction("max");
    EXPECT_EQ(ads->videoType, VideoType::FreeCoins);
    EXPECT_EQ(ads->AdTimeExtra, 25.0);
}

// The counting adapter records the show and never calls RewardFunction, which is how a video
// closed early looks to the policy. No frame runs either, so the timer must be exactly 3.
TEST_F(AdPolicyTest, AClosedVideoWithoutARewardLeavesTheTimer) {
    LaunchWith({});
    ads->AdTimeExtra = 3;
    ads->ShowRewardedVideo(VideoType::FreeCoins, "FreeCoins");
    EXPECT_EQ(ads->AdTimeExtra, 3.0);
}

// Without the remote value the button neither reaches an adapter nor counts as a request. After
// "on" is fetched, the same call goes through with its own reward type and event text.
TEST_F(AdPolicyTest, GridButtonAsksForAVideoOnlyWhenTheRemoteValueSaysSo) {
    LaunchWith({});
    ads->GridAdBtnFunction();
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ads->rewardedRequests, 0);
    server.Set("GridAdBtn", "on");
    service.FetchAndActivateAtOnce();
    ads->GridAdBtnFunction();
    EXPECT_EQ(calls, Calls{"mediation rewarded"});
    EXPECT_EQ(ads->videoType, VideoType::BulletBtnReward);
    EXPECT_EQ(ads->EventTextToSend, "BulletBtnReward");
}

}  // namespace

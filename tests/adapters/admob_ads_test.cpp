#include <gmock/gmock.h>

#include "adapters/AdmobFixture.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Prefs.h"

namespace AdmobTest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- start

TEST_F(AdmobFixture, StartAsksForMainThreadEventsAndReportsSuccessWhenAnAdapterIsReady) {
    ads->InitializeAdmob();
    EXPECT_EQ(plugins->AdmobIsInitialized, InitializationProcess::InProgress);
    EXPECT_TRUE(network.mainThreadDelivery);
    network.AnswerStart(true);
    EXPECT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Successfull);
}

TEST_F(AdmobFixture, AStartWithNoAdapterReadyIsAFailure) {
    ads->InitializeAdmob();
    network.AnswerStart(false);
    EXPECT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Failed);
    RunFor(1.0);
    EXPECT_TRUE(network.appOpenLoads.empty());
    ads->RequestInterstitial();
    EXPECT_TRUE(network.interstitialLoads.empty());
}

TEST_F(AdmobFixture, AStartThatThrowsFailsAndIsReportedAsAnError) {
    network.throwOnInitialize = true;
    ads->InitializeAdmob();
    EXPECT_EQ(plugins->AdmobIsInitialized, InitializationProcess::Failed);
    auto errors = outbox.Read("product");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0]["name"].get<std::string>(),
                HasSubstr("Error On MobileAds.Initialize: the SDK could not start: no activity"));
}

TEST_F(AdmobFixture, RequestsBeforeTheStartChangeNothing) {
    ads->InitializeAdmob();  // not answered yet
    gate->AdmobBannerCallBack = AdCallBack::None;
    ads->RequestBanners();
    ads->RequestSqaureBanners();
    ads->RequestInterstitial();
    ads->RequestRewardBasedVideo();
    ads->LoadOpenAd();
    EXPECT_TRUE(network.banners.empty());
    EXPECT_TRUE(network.interstitialLoads.empty());
    EXPECT_TRUE(network.rewardedLoads.empty());
    EXPECT_TRUE(network.appOpenLoads.empty());
    EXPECT_EQ(gate->AdmobBannerCallBack, AdCallBack::None);
}

TEST_F(AdmobFixture, TestingModeUsesTheSampleIdsAndTheSameOneForBothBanners) {
    sdk->InTestingMode = true;
    Start();
    EXPECT_EQ(ads->AdmobBannerId, ads->sampleAdUnitIds.banner);
    EXPECT_EQ(ads->AdmobSquareBannerId, ads->sampleAdUnitIds.banner);
    EXPECT_EQ(ads->AdmobInterstitialId, ads->sampleAdUnitIds.interstitial);
    EXPECT_EQ(ads->AdmobRewardedId, ads->sampleAdUnitIds.rewarded);
    EXPECT_EQ(ads->AdmobAppOpenId, ads->sampleAdUnitIds.appOpen);
    EXPECT_EQ(ads->AdmobNativeAdsId, ads->sampleAdUnitIds.nativeAdvanced);
    EXPECT_EQ(ads->AdmobAppId, "app-id-of-the-game");
    ads->RequestBanners();
    ads->RequestSqaureBanners();
    EXPECT_EQ(network.banners[0]->adUnitId, network.banners[1]->adUnitId);
    // The published form: "ca-app-pub-", 16 digits, "/", 10 digits.
    for (const std::string& id :
         {ads->sampleAdUnitIds.banner, ads->sampleAdUnitIds.interstitial, ads->sampleAdUnitIds.rewarded,
          ads->sampleAdUnitIds.appOpen, ads->sampleAdUnitIds.nativeAdvanced})
        EXPECT_THAT(id, ::testing::MatchesRegex("ca-app-pub-[0-9]{16}/[0-9]{10}"));
}

TEST_F(AdmobFixture, OutsideTestingModeTheConfiguredIdsStand) {
    Start();
    EXPECT_EQ(ads->AdmobBannerId, "unit-banner");
    ads->RequestInterstitial();
    EXPECT_EQ(network.interstitialLoads[0].adUnitId, "unit-interstitial");
    // Ids are configuration, never written to the log.
    for (const auto& line : Lines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("unit-")));
}

// ---------------------------------------------------------------- banners

TEST_F(AdmobFixture, ABannerLoadsHiddenAtTheBottomWithTheKeyword) {
    Start();
    ads->RequestBanners();
    ASSERT_EQ(network.banners.size(), 1u);
    FakeBannerView& view = *network.banners[0];
    EXPECT_EQ(view.adUnitId, "unit-banner");
    EXPECT_TRUE(view.size.adaptive);
    EXPECT_EQ(view.size.width, Sdk::AdSize::kFullWidth);
    EXPECT_EQ(view.createdAt, Sdk::AdPosition::Bottom);
    EXPECT_THAT(view.calls, ElementsAre("LoadAd", "Hide"));
    ASSERT_EQ(view.requests.size(), 1u);
    EXPECT_THAT(view.requests[0].keywords, ElementsAre(AdMobAds::kRequestKeyword));
    EXPECT_EQ(view.OnBannerAdLoaded.Count(), 1u);
    EXPECT_EQ(view.OnAdPaid.Count(), 1u);

    ads->RequestSqaureBanners();
    FakeBannerView& square = *network.banners[1];
    EXPECT_EQ(square.size.width, 300);
    EXPECT_EQ(square.size.height, 250);
    EXPECT_EQ(square.createdAt, Sdk::AdPosition::Top);
}

TEST_F(AdmobFixture, ASecondShowOnlyLogsAndKeepsThePosition) {
    Start();
    ads->RequestBanners();
    network.banners[0]->OnBannerAdLoaded.Raise();
    ClearLog();
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Bottom));
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Top));
    EXPECT_THAT(Lines(), ElementsAre("Ads Call : Admob Banner : Loaded", "Ads Call : Admob Banner Position : Bottom",
                                     "Ads Call : Admob Banner : Loaded"));
    EXPECT_TRUE(AdMobAds::SimpleBannerIsShowing);
    EXPECT_EQ(ads->simplebanneradposition, Sdk::AdPosition::Bottom);
    EXPECT_THAT(network.banners[0]->calls, ElementsAre("LoadAd", "Hide", "Hide", "SetPosition Bottom", "Show"));
}

TEST_F(AdmobFixture, AFixedPositionIgnoresTheArgumentButStoresAndLogsIt) {
    gate->UseSimpleBannerFixedPosition = true;
    gate->SimpleBannerPosition = {12.9f, 640.2f};
    Start();
    ads->RequestBanners();
    ClearLog();
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Top));
    EXPECT_EQ(network.banners[0]->calls.back(), "Show");
    EXPECT_EQ(network.banners[0]->calls[network.banners[0]->calls.size() - 2], "SetPosition 12,640");
    EXPECT_EQ(ads->simplebanneradposition, Sdk::AdPosition::Top);
    EXPECT_EQ(Lines().back(), "Ads Call : Admob Banner Position : Top");
}

TEST_F(AdmobFixture, HidingAHiddenBannerMakesNoCallAndALoadHidesAShownOne) {
    Start();
    ads->RequestBanners();
    FakeBannerView& view = *network.banners[0];
    std::size_t calls = view.calls.size();
    ads->HideBanner();
    EXPECT_EQ(view.calls.size(), calls);
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Bottom));
    EXPECT_TRUE(view.visible);
    view.OnBannerAdLoaded.Raise();  // a refresh
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(AdMobAds::SimpleBannerIsShowing);
}

TEST_F(AdmobFixture, AShowThatThrowsIsReportedAndTheFlagStays) {
    Start();
    ads->RequestSqaureBanners();
    network.banners[0]->throwOnShow = true;
    ads->ShowSquareBanner(static_cast<int>(Sdk::AdPosition::Top));
    EXPECT_TRUE(AdMobAds::SqaureBannerIsShowing);
    auto errors = outbox.Read("product");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0]["name"].get<std::string>(), HasSubstr("Error On ShowSquareBanner: the view is gone"));
}

TEST_F(AdmobFixture, ANewBannerRequestDestroysTheOldView) {
    Start();
    ads->RequestBanners();
    ads->ShowBanner(static_cast<int>(Sdk::AdPosition::Bottom));
    ads->RequestBanners();
    EXPECT_EQ(network.banners[0]->calls.back(), "Destroy");
    EXPECT_FALSE(AdMobAds::SimpleBannerIsShowing);
    EXPECT_EQ(network.banners.size(), 2u);
}

// ---------------------------------------------------------------- the show gate

struct GateCase {
    const char* name;
    bool review;
    int memoryMb;
};

class ShowGate : public AdmobFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ShowGate, ShowsNothingAndLogsNothing) {
    Start();
    RunFor(0.6);
    ads->RequestBanners();
    ads->RequestInterstitial();
    auto interstitial = network.FillInterstitial();
    ads->RequestRewardBasedVideo();
    auto video = network.FillRewarded();
    auto appOpen = network.FillAppOpen();
    firebase->ReviewBool = GetParam().review;
    settings.memoryMb = GetParam().memoryMb;
    ClearLog();
    ads->ShowBanner(1);
    ads->ShowSquareBanner(0);
    ads->ShowInterstitial();
    ads->ShowRewardBasedVideo();
    ads->ShowOpenAd();
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(interstitial->shows + video->shows + appOpen->shows, 0);
    EXPECT_FALSE(AdMobAds::SimpleBannerIsShowing);
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowGate,
                         ::testing::Values(GateCase{"InReview", true, 4096}, GateCase{"SmallDevice", false, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- full-screen shows

TEST_F(AdmobFixture, AnInterstitialShowSetsTheFlagAndReportsTheImpression) {
    Start();
    ads->RequestInterstitial();
    EXPECT_THAT(network.interstitialLoads[0].request.keywords, ElementsAre(AdMobAds::kRequestKeyword));
    auto ad = network.FillInterstitial();
    ClearLog();
    ads->ShowInterstitial();
    EXPECT_EQ(ad->shows, 1);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    EXPECT_THAT(Lines(), ElementsAre("Ads Call : Admob Intersitial : True"));
    auto events = outbox.Read("product");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["sdk"], "admob");
    EXPECT_EQ(events[0]["placement"], "intersitial");
    ad->OnAdFullScreenContentClosed.Raise();
    EXPECT_EQ(network.interstitialLoads.size(), 2u);
    EXPECT_TRUE(ad->destroyed);
    RunFor(1.1);
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

TEST_F(AdmobFixture, AnAdThatCannotShowOnlyLogs) {
    Start();
    ads->RequestInterstitial();
    auto ad = network.FillInterstitial();
    ad->canShow = false;
    ClearLog();
    ads->ShowInterstitial();
    EXPECT_THAT(Lines(),
                ElementsAre("Ads Call : Admob Intersitial : False", "Ads Call : Admob Intersitial is not ready"));
    EXPECT_EQ(ad->shows, 0);
    EXPECT_FALSE(SDKManager::IsAdShowing);
}

struct RefusalCase {
    const char* name;
    void (*prepare)(AdmobFixture&);
    const char* line;
};

class Refusals : public AdmobFixture, public ::testing::WithParamInterface<RefusalCase> {
public:
    void Prepare() {
        Start();
        ads->RequestInterstitial();
        ads->RequestRewardBasedVideo();
        GetParam().prepare(*this);
    }
};

// A show with nothing loaded, or while another full-screen ad is up, is refused with one line and
// leaves every flag as it was.
TEST_P(Refusals, OneLineNoShowNoFlag) {
    Prepare();
    bool flagBefore = SDKManager::IsAdShowing;
    ClearLog();
    ads->ShowInterstitial();
    ads->ShowRewardBasedVideo();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_THAT(line, HasSubstr(GetParam().line));
    EXPECT_EQ(SDKManager::IsAdShowing, flagBefore);
    EXPECT_FALSE(listener->rewardOwed);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         ::testing::Values(RefusalCase{"NothingLoaded", [](AdmobFixture&) {}, "no ad loaded"},
                                           RefusalCase{"AnotherAdUp",
                                                       [](AdmobFixture& f) {
                                                           f.network.FillInterstitial();
                                                           f.network.FillRewarded();
                                                           SDKManager::IsAdShowing = true;
                                                       },
                                                       "another full-screen ad is on screen"},
                                           RefusalCase{"AppOpenUp",
                                                       [](AdmobFixture& f) {
                                                           f.network.FillInterstitial();
                                                           f.network.FillRewarded();
                                                           f.ads->isShowingAd = true;
                                                       },
                                                       "another full-screen ad is on screen"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobFixture, AShowThatThrowsLeavesNoFlagBehind) {
    Start();
    ads->RequestInterstitial();
    auto ad = network.FillInterstitial();
    ad->throwOnShow = true;
    EXPECT_THROW(ads->ShowInterstitial(), std::runtime_error);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(ads->FullScreenAdUp(), AdMobAds::FullScreenKind::None);
}

// ---------------------------------------------------------------- app-open availability

class AppOpenHeld : public AdmobFixture {
protected:
    void SetUp() override {
        AdmobFixture::SetUp();
        Start();
        RunFor(0.6);
        ASSERT_EQ(network.appOpenLoads.size(), 1u);
        ad = network.FillAppOpen();
    }
    std::shared_ptr<FakeAppOpen> ad;
};

TEST_F(AppOpenHeld, AvailableUnderFourHoursAndNotAtFour) {
    ads->loadTime = Engine::DeviceClock::UtcNow() - (3 * 3600 + 59 * 60);
    EXPECT_TRUE(ads->IsAdAvailable());
    ads->loadTime = Engine::DeviceClock::UtcNow() - 4 * 3600;
    EXPECT_FALSE(ads->IsAdAvailable());
}

// An ad past its four hours is not shown but replaced, so that the next chance finds a fresh one.
TEST_F(AppOpenHeld, AnExpiredAdIsReloadedInsteadOfShown) {
    runtime->AdvanceRealtime(4 * 3600);
    ASSERT_EQ(gate->AppOpenCallBack, AdCallBack::Loaded);
    ClearLog();
    ads->ShowOpenAd();
    EXPECT_THAT(Lines(), ElementsAre("Ads Server CallBack : Admob AppOpen not available : IsAdAvailable : False : "
                                     "isShowingAd : False",
                                     "Ads Server CallBack : Admob AppOpen expired, loading a new one",
                                     "Ads Server CallBack : Admob AppOpen Starting loading appopen ad"));
    EXPECT_EQ(ad->shows, 0);
    EXPECT_TRUE(ad->destroyed);
    EXPECT_EQ(ads->request_appOpenAd, nullptr);
    EXPECT_EQ(gate->AppOpenCallBack, AdCallBack::None);
    ASSERT_EQ(network.appOpenLoads.size(), 2u);

    // A second try before the new one is there asks for nothing more.
    ads->ShowOpenAd();
    EXPECT_EQ(network.appOpenLoads.size(), 2u);

    auto fresh = network.FillAppOpen();
    EXPECT_EQ(gate->AppOpenCallBack, AdCallBack::Loaded);
    ads->ShowOpenAd();
    EXPECT_EQ(fresh->shows, 1);
}

// An app-open ad that is up is never taken for an expired one, however old it is.
TEST_F(AppOpenHeld, AnAdOnScreenIsNotReplaced) {
    ads->ShowOpenAd();
    ad->OnAdFullScreenContentOpened.Raise();
    runtime->AdvanceRealtime(4 * 3600);
    ads->ShowOpenAd();
    EXPECT_FALSE(ad->destroyed);
    EXPECT_EQ(network.appOpenLoads.size(), 1u);
}

TEST_F(AppOpenHeld, AgesOnTheDeviceClock) {
    runtime->AdvanceRealtime(4 * 3600 - 60);
    EXPECT_TRUE(ads->IsAdAvailable());
    runtime->AdvanceRealtime(60);
    EXPECT_FALSE(ads->IsAdAvailable());
}

TEST_F(AppOpenHeld, ResumeShowsTheAppOpenAdUnlessAFullScreenAdFlagIsSet) {
    SDKManager::IsAdShowing = true;  // an interstitial's one-second tail
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    EXPECT_EQ(ad->shows, 0);
    SDKManager::IsAdShowing = false;
    runtime->SetFocus(false);
    ClearLog();
    runtime->SetFocus(true);
    EXPECT_EQ(ad->shows, 1);
    EXPECT_THAT(Lines(), ElementsAre("Ads Server CallBack : Admob AppOpen shown"));
}

TEST_F(AppOpenHeld, ResumeShowsNothingOnceAdsAreRemoved) {
    custom->RemoveAdsPlayerPrefID = "RemoveAds";
    PlayerPrefs::SetInt("RemoveAds", 1);
    runtime->SetFocus(false);
    ClearLog();
    runtime->SetFocus(true);
    EXPECT_EQ(ad->shows, 0);
    EXPECT_THAT(Lines(), IsEmpty());
    PlayerPrefs::SetInt("RemoveAds", 0);
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(AdmobFixture, ResumeWithoutAnAppOpenAdWritesTheNotAvailableLine) {
    Start();
    runtime->SetFocus(false);
    ClearLog();
    runtime->SetFocus(true);
    EXPECT_THAT(Lines(), ElementsAre("Ads Server CallBack : Admob AppOpen not available : IsAdAvailable : False : "
                                     "isShowingAd : False"));
}

// ---------------------------------------------------------------- dismissed in the background

TEST_F(AdmobFixture, AnInterstitialDismissedInTheBackgroundIsClosedAfterTheGrace) {
    Start();
    ads->RequestInterstitial();
    auto ad = network.FillInterstitial();
    ads->ShowInterstitial();
    runtime->SetFocus(false);
    runtime->SetFocus(true);  // back, and the ad said nothing
    RunFor(1.9);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    EXPECT_EQ(network.interstitialLoads.size(), 1u);
    RunFor(0.2);
    EXPECT_EQ(gate->AdmobIntersitialCallBack, AdCallBack::None);
    EXPECT_EQ(network.interstitialLoads.size(), 2u);
    EXPECT_TRUE(log.Contains("Admob Interstitial left the screen with no closed event"));
    RunFor(1.1);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    // Its close, should it still come, changes nothing more.
    ad->OnAdFullScreenContentClosed.Raise();
    EXPECT_EQ(network.interstitialLoads.size(), 2u);
}

TEST_F(AdmobFixture, AnAdThatClosesNormallyIsNotClosedAgainByTheResumeCheck) {
    Start();
    ads->RequestRewardBasedVideo();
    auto video = network.FillRewarded();
    ads->ShowRewardBasedVideo();
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    video->earned({1.0, "coins"});
    video->OnAdFullScreenContentClosed.Raise();
    RunFor(3.0);
    EXPECT_EQ(network.rewardedLoads.size(), 2u);
    EXPECT_FALSE(log.Contains("left the screen with no closed event"));
    EXPECT_EQ(RewardsPaid(), 1);
}

TEST_F(AppOpenHeld, AnAppOpenAdDismissedInTheBackgroundFreesItsFlag) {
    ads->ShowOpenAd();
    ad->OnAdFullScreenContentOpened.Raise();
    ASSERT_TRUE(ads->isShowingAd);
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    RunFor(2.1);
    EXPECT_FALSE(ads->isShowingAd);
    EXPECT_EQ(ads->request_appOpenAd, nullptr);
    EXPECT_EQ(network.appOpenLoads.size(), 2u);
}

}  // namespace
}  // namespace AdmobTest

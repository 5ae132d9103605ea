// Both ad networks' simulators on a running clock: when they answer, on which thread, what a
// no-fill says, when an app-open ad is too old, when a reward is paid and what each impression pays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AdsSimFixture.h"
#include "platform/engine/DeviceClock.h"

namespace SimTest {
namespace {

using Sim::AdViewerSim;
using Sim::LoadOutcome;
using Sim::ViewerOutcome;

// Drives the direct network's simulator. The helpers start it and load ads by moving the clock
// past the default answer times, and Record turns an ad's events into one ordered list that a test
// can compare whole.
class DirectAdsSimTest : public AdsSimFixture {
protected:
    // Starts the SDK and lets its answer come.
    void Start() {
        direct->Initialize([this](const Sdk::InitializationStatus&) { started = true; });
        Advance(0.6);
        // A fatal assertion in a helper leaves the helper, not the test that called it, so a test
        // goes on after a failed Start.
        ASSERT_TRUE(started);
    }
    // Returns null when no ad came within 1.1 seconds. The callback writes to a local variable, so
    // use this helper just for loads that answer in that time; a test with a longer load time has
    // to keep its own variable.
    std::shared_ptr<Sdk::InterstitialAd> LoadInterstitial() {
        std::shared_ptr<Sdk::InterstitialAd> loaded;
        direct->LoadInterstitial("unit-inter", {}, [&](std::shared_ptr<Sdk::InterstitialAd> ad, auto) { loaded = ad; });
        Advance(1.1);
        return loaded;
    }
    std::shared_ptr<Sdk::RewardedAd> LoadRewarded() {
        std::shared_ptr<Sdk::RewardedAd> loaded;
        direct->LoadRewarded("unit-rewarded", {}, [&](std::shared_ptr<Sdk::RewardedAd> ad, auto) { loaded = ad; });
        Advance(1.1);
        return loaded;
    }
    // What a full-screen ad raised, in order.
    void Record(Sdk::FullScreenAd& ad) {
        // Attach before Show, or the events raised from the show onwards are not in the list.
        ad.OnAdFullScreenContentOpened.Add([this] { raised.push_back("opened"); });
        ad.OnAdImpressionRecorded.Add([this] { raised.push_back("impression"); });
        ad.OnAdPaid.Add([this](const Sdk::AdValue& v) {
            raised.push_back("paid");
            paid.push_back(v);
        });
        ad.OnAdFullScreenContentClosed.Add([this] { raised.push_back("closed"); });
        // The code becomes part of the text, so comparing the list also checks why the show
        // failed.
        ad.OnAdFullScreenContentFailed.Add(
            [this](const Sdk::AdError& e) { raised.push_back("failed " + std::to_string(e.code)); });
    }

    bool started = false;
    std::vector<std::string> raised;
    std::vector<Sdk::AdValue> paid;
};

TEST_F(DirectAdsSimTest, StartAnswersAfterHalfASecondOnTheSdksThread) {
    std::optional<Sdk::InitializationStatus> status;
    // Begins as the value the test rejects, so the callback itself has to clear it.
    bool onMain = true;
    direct->Initialize([&](const Sdk::InitializationStatus& s) {
        status = s;
        onMain = OnMain();
    });
    // The two steps bracket the half second: nothing at 0.45, an answer by 0.55.
    Advance(0.45);
    EXPECT_FALSE(status);
    Advance(0.1);
    ASSERT_TRUE(status);
    EXPECT_FALSE(onMain);
    ASSERT_FALSE(status->adapters.empty());
    for (const auto& [name, adapter] : status->adapters)
        EXPECT_EQ(adapter.state, Sdk::AdapterState::Ready) << name;
}

TEST_F(DirectAdsSimTest, AFailedStartCompletesWithNoAdapterReadyAndLoadsFail) {
    // A failed start still calls back, so the callback alone does not mean success; the adapter
    // states do.
    settings.start["direct"] = Sim::StartOutcome::Fail;
    std::optional<Sdk::InitializationStatus> status;
    direct->Initialize([&](const Sdk::InitializationStatus& s) { status = s; });
    Advance(0.6);
    ASSERT_TRUE(status);
    for (const auto& [name, adapter] : status->adapters)
        EXPECT_EQ(adapter.state, Sdk::AdapterState::NotReady) << name;
    std::optional<Sdk::LoadAdError> error;
    // The error is kept outside the callback so that the assertion below fails both when no answer
    // came and when the answer was an ad.
    direct->LoadInterstitial("unit", {}, [&](auto ad, std::optional<Sdk::LoadAdError> e) {
        EXPECT_EQ(ad, nullptr);
        error = e;
    });
    Advance(1.1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, static_cast<int>(Sdk::LoadErrorCode::InternalError));
}

TEST_F(DirectAdsSimTest, ThrowingAndSilentStarts) {
    settings.start["direct"] = Sim::StartOutcome::Throw;
    // The exception leaves Initialize itself, on the caller's thread, and not a later frame point.
    // The same simulator can then be started again with another outcome.
    EXPECT_THROW(direct->Initialize([](auto&) {}), std::runtime_error);
    settings.start["direct"] = Sim::StartOutcome::Silent;
    bool answered = false;
    direct->Initialize([&](auto&) { answered = true; });
    Advance(30);
    EXPECT_FALSE(answered);
}

TEST_F(DirectAdsSimTest, MainThreadDeliveryWhenAsked) {
    direct->SetRaiseAdEventsOnMainThread(true);
    bool onMain = false;
    direct->Initialize([&](auto&) { onMain = OnMain(); });
    Advance(0.6);
    EXPECT_TRUE(onMain);
    std::shared_ptr<Sdk::InterstitialAd> ad;
    // This callback writes onMain anew, and a non-null ad shows that it ran, so the last check
    // does not rest on the value left by the start.
    direct->LoadInterstitial("unit", {}, [&](auto loaded, auto) {
        ad = loaded;
        onMain = OnMain();
    });
    Advance(1.1);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(onMain);
}

TEST_F(DirectAdsSimTest, LoadFillsAfterTheSetTimeOrAnswersNoFillWithTheNetworksError) {
    Start();
    std::shared_ptr<Sdk::InterstitialAd> ad;
    bool answered = false;
    direct->LoadInterstitial("unit", {}, [&](auto loaded, auto) {
        answered = true;
        ad = loaded;
    });
    // The default load time is bracketed too: no answer at 0.95 seconds, an ad by 1.05.
    Advance(0.95);
    EXPECT_FALSE(answered);
    Advance(0.1);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(ad->GetResponseInfo().mediationAdapterClassName, Sim::DirectAdsSim::kAdapterClassName);

    // A set time replaces the default for this one format: at 1.9 seconds there is still no
    // answer, at 2.1 there is the error.
    settings.SetLoad("direct", "rewarded", LoadOutcome::NoFill, 2.0);
    std::optional<Sdk::LoadAdError> error;
    direct->LoadRewarded("unit", {}, [&](auto loaded, std::optional<Sdk::LoadAdError> e) {
        EXPECT_EQ(loaded, nullptr);
        error = e;
    });
    Advance(1.9);
    EXPECT_FALSE(error);
    Advance(0.2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 3);
    EXPECT_EQ(error->message, "No fill.");

    settings.network = false;
    // Without the reset, the no-fill error from above would satisfy the assertion even if this
    // load never answered.
    error.reset();
    // An interstitial, because rewarded loads are still set to give no fill, and the code here
    // must come from the lost network.
    direct->LoadInterstitial("unit", {}, [&](auto, std::optional<Sdk::LoadAdError> e) { error = e; });
    Advance(1.1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
}

TEST_F(DirectAdsSimTest, ASilentLoadNeverAnswers) {
    Start();
    // No load time is given, since no answer is due; the minute that follows is far longer than
    // the default of one second.
    settings.SetLoad("direct", "appopen", LoadOutcome::Silent, std::nullopt);
    bool answered = false;
    direct->LoadAppOpen("unit", Sdk::Orientation::Portrait, {}, [&](auto, auto) { answered = true; });
    Advance(60);
    EXPECT_FALSE(answered);
}

TEST_F(DirectAdsSimTest, AnAppOpenAdExpiresFourHoursAfterItLoaded) {
    Start();
    // A slow load, so that four hours from the request and four hours from the load differ.
    settings.SetLoad("direct", "appopen", LoadOutcome::Fill, 100.0);
    std::shared_ptr<Sdk::AppOpenAd> ad;
    direct->LoadAppOpen("unit", Sdk::Orientation::Portrait, {}, [&](auto loaded, auto) { ad = loaded; });
    // Half-second steps keep the long wait to about 200 frame points instead of some 6000.
    Advance(100.1, 0.5);
    ASSERT_TRUE(ad);
    double loadedAt = Engine::DeviceClock::UtcNow();
    // The ad is now about 1.9 seconds short of its expiry, while the request was made about 98
    // seconds more than the expiry time ago. Counting from the request would already have made the
    // ad too old.
    Jump(Sdk::AppOpenAd::kExpirySeconds - 2);
    EXPECT_TRUE(ad->CanShowAd());
    Jump(3);
    EXPECT_GE(Engine::DeviceClock::UtcNow() - loadedAt, Sdk::AppOpenAd::kExpirySeconds);
    EXPECT_FALSE(ad->CanShowAd());
    // Showing an expired ad raises one failure and never covers the screen.
    Record(*ad);
    ad->Show();
    Advance(0.1);
    EXPECT_FALSE(viewer->Covers());
    EXPECT_THAT(raised, ::testing::ElementsAre("failed " + std::to_string(Sim::DirectAdsSim::kShowNotReady)));
}

// One way of watching a rewarded ad and whether it should pay; the suites of both networks use the
// same three cases.
struct RewardCase {
    const char* name;
    ViewerOutcome viewer;
    bool closeByHand;  // the user taps the close button early
    bool rewarded;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DirectRewardTest : public DirectAdsSimTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(DirectRewardTest, PaysOnlyWhenWatchedToTheEndAndBeforeClosing) {
    Start();
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    settings.viewer = GetParam().viewer;
    // With a run of 4 seconds, the tap at 1 second falls well before the end. The test then goes
    // on to 5 seconds, so a reward wrongly paid at the normal end would still be caught.
    settings.viewerSeconds = 4;
    Record(*ad);
    int rewards = 0;
    // The reward goes into the same list as the events, which is how its place before "closed"
    // gets checked.
    ad->Show([&](const Sdk::Reward& r) {
        ++rewards;
        EXPECT_GT(r.Amount, 0);
        raised.push_back("reward");
    });
    // No time has passed since Show, so the ad has to cover the screen before that call returns.
    EXPECT_TRUE(viewer->Covers());
    EXPECT_TRUE(viewer->Current()->rewarded);
    Advance(1);
    if (GetParam().closeByHand) {
        EXPECT_TRUE(viewer->Close());
    }
    Advance(4);
    EXPECT_FALSE(viewer->Covers());
    if (GetParam().rewarded) {
        EXPECT_THAT(raised, ::testing::ElementsAre("opened", "impression", "paid", "reward", "closed"));
    } else {
        EXPECT_THAT(raised, ::testing::ElementsAre("opened", "impression", "paid", "closed"));
    }
    EXPECT_EQ(rewards, GetParam().rewarded ? 1 : 0);
}

// ClosedByHand keeps the Watch outcome, so the tap alone is what costs the reward.
INSTANTIATE_TEST_SUITE_P(Viewer, DirectRewardTest,
                         ::testing::Values(RewardCase{"Watched", ViewerOutcome::Watch, false, true},
                                           RewardCase{"ClosedEarly", ViewerOutcome::Close, false, false},
                                           RewardCase{"ClosedByHand", ViewerOutcome::Watch, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectAdsSimTest, OnePaidEventPerImpressionAndAnAdFillsOneShow) {
    settings.revenue["direct"]["interstitial"] = 0.25;
    Start();
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    Record(*ad);
    ad->Show();
    Advance(6);
    ASSERT_EQ(paid.size(), 1u);
    // Settings give revenue in whole currency units and the event in millionths: 0.25 becomes
    // 250000.
    EXPECT_EQ(paid[0].valueMicros, 250000);
    EXPECT_EQ(paid[0].currencyCode, "USD");
    EXPECT_FALSE(ad->CanShowAd());
    // The ad was used up by its first show. The second one adds a failure to the list but no
    // payment.
    ad->Show();
    Advance(6);
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(raised.back(), "failed " + std::to_string(Sim::DirectAdsSim::kShowAdReused));
}

TEST_F(DirectAdsSimTest, ViewerFailureAndASecondAdWhileOneIsUp) {
    Start();
    auto first = LoadInterstitial();
    auto second = LoadInterstitial();
    ASSERT_TRUE(first && second);
    first->Show();
    Record(*second);
    second->Show();
    Advance(0.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("failed " + std::to_string(Sim::DirectAdsSim::kShowAnotherAdUp)));
    EXPECT_TRUE(second->CanShowAd()) << "a show refused because another ad is up does not use the ad";
    // Lets the first ad run out, so that the next failure comes from the viewer and not from
    // another ad still being up.
    Advance(6);

    raised.clear();
    settings.viewer = ViewerOutcome::Fail;
    second->Show();
    Advance(0.1);
    EXPECT_FALSE(viewer->Covers());
    EXPECT_THAT(raised, ::testing::ElementsAre("failed " + std::to_string(Sim::DirectAdsSim::kShowInternalError)));
}

TEST_F(DirectAdsSimTest, BackgroundingDismissesTheAdWithoutAClosedEvent) {
    Start();
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    Record(*ad);
    ad->Show();
    Advance(1);
    // Dismiss takes the ad off the screen as Close does, but raises no event. The ten seconds
    // after it show that no late "closed" follows either.
    EXPECT_TRUE(viewer->Dismiss());
    Advance(10);
    EXPECT_FALSE(viewer->Covers());
    EXPECT_THAT(raised, ::testing::ElementsAre("opened", "impression", "paid"));
    EXPECT_EQ(viewer->dismissed(), 1);
}

TEST_F(DirectAdsSimTest, ABannerViewIsOnScreenUntilHiddenAndPaysWhenSeen) {
    Start();
    auto view = direct->CreateBannerView("unit-banner", Sdk::AdSize::Banner(), Sdk::AdPosition::Bottom);
    int loaded = 0, paidEvents = 0;
    view->OnBannerAdLoaded.Add([&] { ++loaded; });
    view->OnAdPaid.Add([&](const Sdk::AdValue&) { ++paidEvents; });
    // A new view counts as visible before it has loaded anything.
    EXPECT_EQ(viewer->VisibleViews("direct", "banner"), 1);
    // Hidden before the load, so the load event and the payment come apart: the ad arrives now and
    // pays at the later Show.
    view->Hide();
    view->LoadAd({});
    Advance(1.1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(paidEvents, 0) << "a hidden banner earns nothing";
    EXPECT_EQ(viewer->VisibleViews("direct", "banner"), 0);
    view->Show();
    Advance(0.1);
    EXPECT_EQ(paidEvents, 1);
    view->Hide();
    view->Show();
    Advance(0.1);
    EXPECT_EQ(paidEvents, 1) << "the same ad seen again is the same impression";
    view->Destroy();
    EXPECT_EQ(viewer->Views().size(), 0u);
}

// ---------------------------------------------------------------- mediation

// Ad unit ids of the form the mediation network issues.
constexpr const char* kUnit = "0a1b2c3d4e5f6a7b";
constexpr const char* kUnit2 = "9f8e7d6c5b4a3f2e";
// Well formed but never loaded, so it is not ready for want of an ad and not because of its form.
constexpr const char* kOtherUnit = "ffffffffffffffff";
constexpr const char* kInterUnit = "1234567890abcdef";
constexpr const char* kBannerUnit = "abcdef0123456789";

// Drives the mediation network's simulator. Its events belong to the simulator and not to an ad
// object, so one subscription at set-up serves every load and show of a test.
class MediationAdsSimTest : public AdsSimFixture {
protected:
    // The base set-up has to run first because it creates the simulator. Rewarded events alone go
    // into the list; tests of other formats add their own handlers, and an interstitial shown
    // beside a rewarded ad leaves no entry.
    void SetUp() override {
        AdsSimFixture::SetUp();
        mediation->OnSdkInitializedEvent.Add([this](const Sdk::MediationSdkConfiguration& c) {
            configuration = c;
            startedOnMain = OnMain();
        });
        auto& r = mediation->Rewarded;
        r.OnAdLoadedEvent.Add([this](const std::string&, const Sdk::MediationAdInfo&) { raised.push_back("loaded"); });
        r.OnAdLoadFailedEvent.Add([this](const std::string&, const Sdk::MediationErrorInfo& e) {
            raised.push_back("load failed " + std::to_string(e.Code));
            errors.push_back(e);
        });
        r.OnAdDisplayedEvent.Add(
            [this](const std::string&, const Sdk::MediationAdInfo&) { raised.push_back("displayed"); });
        r.OnAdDisplayFailedEvent.Add(
            [this](const std::string&, const Sdk::MediationErrorInfo& e, const Sdk::MediationAdInfo&) {
                raised.push_back("display failed " + std::to_string(e.Code));
            });
        r.OnAdRevenuePaidEvent.Add([this](const std::string&, const Sdk::MediationAdInfo& info) {
            raised.push_back("revenue");
            revenue.push_back(info);
        });
        r.OnAdReceivedRewardEvent.Add([this](const std::string&, const Sdk::MediationReward&,
                                             const Sdk::MediationAdInfo&) { raised.push_back("reward"); });
        r.OnAdHiddenEvent.Add([this](const std::string&, const Sdk::MediationAdInfo&) { raised.push_back("hidden"); });
    }
    void Start() {
        mediation->InitializeSdk();
        Advance(0.6);
        ASSERT_TRUE(configuration);
        ASSERT_TRUE(mediation->IsInitialized());
    }

    std::optional<Sdk::MediationSdkConfiguration> configuration;
    bool startedOnMain = true;
    std::vector<std::string> raised;
    std::vector<Sdk::MediationErrorInfo> errors;
    std::vector<Sdk::MediationAdInfo> revenue;
};

TEST_F(MediationAdsSimTest, StartAnswersAfterHalfASecondAndNeedsAKey) {
    // A second simulator, because the fixture has already given its own one a key.
    Sim::MediationAdsSim keyless(*viewer, 7);
    EXPECT_THROW(keyless.InitializeSdk(), std::invalid_argument);

    mediation->InitializeSdk();
    Advance(0.45);
    EXPECT_FALSE(configuration);
    Advance(0.1);
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->IsSuccessfullyInitialized);
    EXPECT_FALSE(startedOnMain);
}

TEST_F(MediationAdsSimTest, AFailedStartSaysSoAndLoadsAreRefused) {
    settings.start["mediation"] = Sim::StartOutcome::Fail;
    mediation->InitializeSdk();
    Advance(0.6);
    ASSERT_TRUE(configuration);
    EXPECT_FALSE(configuration->IsSuccessfullyInitialized);
    EXPECT_FALSE(mediation->IsInitialized());
    // The id is well formed, so the refusal comes from the failed start. It arrives within a tenth
    // of a second, without the usual load time.
    mediation->LoadRewardedAd(kUnit);
    Advance(0.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("load failed -1"));
}

TEST_F(MediationAdsSimTest, LoadsFillAfterFiveSecondsOrFailWithTheSdksCodes) {
    Start();
    mediation->LoadRewardedAd(kUnit);
    // Again a bracket, now around five seconds: nothing at 4.9, loaded by 5.1.
    Advance(4.9);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(mediation->IsRewardedAdReady(kUnit));
    Advance(0.2);
    EXPECT_THAT(raised, ::testing::ElementsAre("loaded"));
    EXPECT_TRUE(mediation->IsRewardedAdReady(kUnit));
    EXPECT_FALSE(mediation->IsRewardedAdReady(kOtherUnit));

    raised.clear();
    settings.SetLoad("mediation", "rewarded", LoadOutcome::NoFill, 1.0);
    // Another unit, since the first one already holds a loaded ad.
    mediation->LoadRewardedAd(kUnit2);
    Advance(1.1);
    ASSERT_THAT(raised, ::testing::ElementsAre("load failed 204"));
    EXPECT_EQ(Sdk::NameOfMediationError(errors.back().Code), "NoFill");

    raised.clear();
    // Rewarded loads are still set to give no fill, so the new code shows that a lost network
    // takes precedence over the set outcome.
    settings.network = false;
    mediation->LoadRewardedAd(kUnit2);
    Advance(1.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("load failed -1009"));
}

TEST_F(MediationAdsSimTest, AdUnitIdsItNeverIssuedFailToLoad) {
    std::vector<std::pair<std::string, Sdk::MediationErrorInfo>> mrecFailures;
    mediation->MRec.OnAdLoadFailedEvent.Add(
        [&](const std::string& unit, const Sdk::MediationErrorInfo& e) { mrecFailures.emplace_back(unit, e); });
    Start();
    // Each id misses the form in its own way: placeholder text, a short word, capitals, 15
    // characters, 17 characters, a letter beyond f, and nothing at all. What passes is exactly 16
    // lowercase hexadecimal digits.
    for (const char* unit : {"ENTER_REWARD_INTER_AD_UNIT_ID_HERE", "unit", "0A1B2C3D4E5F6A7B", "0a1b2c3d4e5f6a7",
                             "0a1b2c3d4e5f6a7b0", "0a1b2c3d4e5f6a7g", ""}) {
        raised.clear();
        errors.clear();
        mediation->LoadRewardedAd(unit);
        Advance(5.1);
        ASSERT_THAT(raised, ::testing::ElementsAre("load failed -5001")) << unit;
        EXPECT_EQ(Sdk::NameOfMediationError(errors[0].Code), "AdLoadFailed");
        // Leaves out the first letter so that the word matches with or without a capital.
        EXPECT_NE(errors[0].Message.find("nknown"), std::string::npos) << errors[0].Message;
        EXPECT_NE(errors[0].Message.find(std::string("\"") + unit + "\""), std::string::npos) << errors[0].Message;
        EXPECT_FALSE(mediation->IsRewardedAdReady(unit));
    }
    // A view of an unknown id fails each time it asks, and never goes up loaded.
    settings.bannerRefreshSeconds = 10;
    mediation->CreateMRec("ENTER_MREC_AD_UNIT_ID_HERE", Sdk::MediationBannerPosition::Centered);
    // Shown on purpose, so that the missing revenue below cannot be put down to a hidden view.
    mediation->ShowMRec("ENTER_MREC_AD_UNIT_ID_HERE");
    // Room for a failed load of 5 seconds, a wait of 10 and a second failed load of 5: 20 of the
    // 20.2 seconds, hence two failures.
    Advance(5.1 + 10 + 5.1);
    ASSERT_EQ(mrecFailures.size(), 2u);
    EXPECT_EQ(mrecFailures[0].first, "ENTER_MREC_AD_UNIT_ID_HERE");
    EXPECT_EQ(mrecFailures[0].second.Code, -5001);
    EXPECT_EQ(mediation->Heard("mrecLoaded"), 0);
    EXPECT_EQ(mediation->Heard("mrecRevenue"), 0);
    // A well-formed id still fills.
    raised.clear();
    mediation->LoadRewardedAd(kUnit);
    Advance(5.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("loaded"));
}

TEST_F(MediationAdsSimTest, EventsOnTheMainThreadWhenAsked) {
    // Set before the start, so that it governs the start event as well as the later load event.
    mediation->SetInvokeEventsOnMainThread(true);
    bool loadedOnMain = false;
    mediation->Interstitial.OnAdLoadedEvent.Add(
        [&](const std::string&, const Sdk::MediationAdInfo&) { loadedOnMain = OnMain(); });
    Start();
    EXPECT_TRUE(startedOnMain);
    mediation->LoadInterstitial(kUnit);
    Advance(5.1);
    EXPECT_TRUE(loadedOnMain);
}

class MediationRewardTest : public MediationAdsSimTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(MediationRewardTest, RewardOnlyWhenWatchedToTheEndBeforeHidden) {
    Start();
    mediation->LoadRewardedAd(kUnit);
    Advance(5.1);
    // Drops the "loaded" entry, so the comparison below covers the show alone.
    raised.clear();
    settings.viewer = GetParam().viewer;
    mediation->ShowRewardedAd(kUnit, "placement");
    EXPECT_TRUE(viewer->Covers());
    // Readiness ends at the moment of the show, not when the ad closes.
    EXPECT_FALSE(mediation->IsRewardedAdReady(kUnit)) << "a loaded ad fills one show";
    Advance(1);
    if (GetParam().closeByHand) {
        EXPECT_TRUE(viewer->Close());
    }
    Advance(5);
    if (GetParam().rewarded) {
        EXPECT_THAT(raised, ::testing::ElementsAre("displayed", "revenue", "reward", "hidden"));
    } else {
        EXPECT_THAT(raised, ::testing::ElementsAre("displayed", "revenue", "hidden"));
    }
    // Revenue is paid on display, so an ad closed early earns the same single payment as one
    // watched to the end.
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].placement, "placement");
    EXPECT_DOUBLE_EQ(revenue[0].revenue, 0.01);
    // These come through the callback handed to the simulator's constructor, a separate route from
    // the revenue event.
    ASSERT_EQ(impressions.size(), 1u) << "every impression reaches the product analytics too";
}

INSTANTIATE_TEST_SUITE_P(Viewer, MediationRewardTest,
                         ::testing::Values(RewardCase{"Watched", ViewerOutcome::Watch, false, true},
                                           RewardCase{"ClosedEarly", ViewerOutcome::Close, false, false},
                                           RewardCase{"ClosedByHand", ViewerOutcome::Watch, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdsSimTest, ShowErrors) {
    Start();
    // Nothing has been loaded yet. The three codes in this test tell apart no ad ready, another ad
    // on screen and a failure of the viewer.
    mediation->ShowRewardedAd(kUnit);
    Advance(0.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("display failed -24"));

    mediation->LoadRewardedAd(kUnit);
    mediation->LoadInterstitial(kInterUnit);
    Advance(5.1);
    raised.clear();
    mediation->ShowInterstitial(kInterUnit);
    mediation->ShowRewardedAd(kUnit);
    Advance(0.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("display failed -23"));
    EXPECT_TRUE(mediation->IsRewardedAdReady(kUnit));
    // Lets the interstitial finish. The refused rewarded ad stays loaded and is used again below
    // without a new load.
    Advance(6);

    raised.clear();
    settings.viewer = ViewerOutcome::Fail;
    mediation->ShowRewardedAd(kUnit);
    Advance(0.1);
    EXPECT_THAT(raised, ::testing::ElementsAre("display failed -4205"));
    EXPECT_TRUE(revenue.empty());
}

TEST_F(MediationAdsSimTest, AHiddenBannerStaysHiddenThroughRefreshesAndPaysOnlyWhenSeen) {
    settings.bannerRefreshSeconds = 10;
    int loads = 0, paidEvents = 0;
    mediation->Banner.OnAdLoadedEvent.Add([&](const std::string&, const Sdk::MediationAdInfo&) { ++loads; });
    mediation->Banner.OnAdRevenuePaidEvent.Add([&](const std::string&, const Sdk::MediationAdInfo&) { ++paidEvents; });
    Start();
    mediation->CreateBanner(kBannerUnit, Sdk::MediationBannerPosition::TopCenter);
    // With adaptive size off the banner has the fixed width of 320 that is checked below.
    mediation->SetBannerExtraParameter(kBannerUnit, "adaptive_banner", "false");
    Advance(5.1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(viewer->VisibleViews("mediation", "banner"), 0);
    // The first load ends at 5 seconds, the refresh waits 10 and the second load takes 5, so by
    // 21.1 seconds there are two loads, both unseen.
    Advance(16);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(viewer->VisibleViews("mediation", "banner"), 0);
    EXPECT_EQ(paidEvents, 0);
    EXPECT_EQ(viewer->Views()[0].width, 320);
    mediation->ShowBanner(kBannerUnit);
    Advance(0.1);
    EXPECT_EQ(viewer->VisibleViews("mediation", "banner"), 1);
    // Two ads have loaded by now but one is paid: the ad replaced while hidden earns nothing
    // afterwards.
    EXPECT_EQ(paidEvents, 1);
    Advance(15);  // a refresh while shown is a new impression
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(paidEvents, 2);
    mediation->HideBanner(kBannerUnit);
    // Time enough for another refresh, which must neither bring the banner back nor pay.
    Advance(15);
    EXPECT_EQ(viewer->VisibleViews("mediation", "banner"), 0);
    EXPECT_EQ(paidEvents, 2);
}

// ---------------------------------------------------------------- determinism

// What one seed's run hands out: the direct network's response ids and the mediation network's
// serving networks.
std::vector<std::string> Draws(uint64_t seed, Sim::AdViewerSim& viewer, const std::function<void(double)>& advance) {
    // New simulators for each call, so that every run draws from the start of its seed; the viewer
    // is shared between the runs.
    Sim::DirectAdsSim direct(viewer, seed);
    Sim::MediationAdsSim mediation(viewer, seed);
    mediation.SetSdkKey("key");
    std::vector<std::string> draws;
    direct.Initialize([](auto&) {});
    mediation.InitializeSdk();
    mediation.Interstitial.OnAdLoadedEvent.Add(
        [&](const std::string&, const Sdk::MediationAdInfo& info) { draws.push_back(info.networkName); });
    advance(0.6);
    for (int i = 0; i < 12; ++i) {
        direct.LoadInterstitial("unit", {}, [&](auto ad, auto) { draws.push_back(ad->GetResponseInfo().responseId); });
        mediation.LoadInterstitial(kInterUnit);
        // Long enough for both networks, one answering in a second and the other in five, so each
        // round adds one response id and then one network name.
        advance(5.1);
    }
    return draws;
}

class AdsSimDeterminism : public AdsSimFixture {};

TEST_F(AdsSimDeterminism, TheSameSeedGivesTheSameAnswers) {
    // Coarse steps, because each run covers 61.8 simulated seconds.
    auto advance = [this](double s) { Advance(s, 0.5); };
    auto first = Draws(42, *viewer, advance);
    // This run begins later on the same clock than the first, so equal answers also show that they
    // do not depend on the time.
    auto again = Draws(42, *viewer, advance);
    auto other = Draws(43, *viewer, advance);
    // Twelve rounds with two answers each. Without this check, two empty lists would count as
    // equal.
    ASSERT_EQ(first.size(), 24u);
    EXPECT_EQ(first, again);
    // Guards against answers that ignore the seed, which would pass the comparison above.
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace SimTest

// The ad invariants over the real layer (both networks' adapters, the facade, the gate, the ad
// policy that pays rewards) on the headless host with both ad networks simulated: random loads and
// shows against networks and a viewer that fail at random, the app sent to the background under an
// ad now and then, and every invariant checked after every step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/FirebaseManager.h"
#include "adapters/MaxAds.h"
#include "autoplay/AdInvariants.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"

namespace {

using namespace Engine;
using namespace QuorvelMediation;

constexpr float kFrame = 1.f / 60.f;

struct Layer {
    SDKManager* manager = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    AdMobAds* admob = nullptr;
    MaxAds* max = nullptr;
    CustomAdsScript* custom = nullptr;
};

class AdInvariantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("tesslin-ad-invariants-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        scenes_.Add(0, "Layer", [this] { Build(); });
        Host::HeadlessApp::Options options;
        options.data.root = folder_;
        options.seed = 11;
        options.services.simSettings = &settings;
        options.services.log = &log;
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(0, kFrame);
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::remove_all(folder_);
    }

    void Build() {
        GameObject* root = GameObject::Create("SDKManager");
        layer.manager = root->AddComponent<SDKManager>();
        layer.plugins = root->AddComponent<PluginsInitializerScript>();
        layer.manager->pluginsInitializerScript = layer.plugins;
        layer.gate = root->AddComponent<AdsManager>();
        layer.manager->adsManager = layer.gate;
        auto* firebase = root->AddComponent<FirebaseManager>();
        firebase->PingThreshold = 120;
        firebase->ShowVerbose = true;
        layer.manager->firebaseManager = firebase;
        root->AddComponent<AnalyticsManager>();
        layer.admob = root->AddComponent<AdMobAds>();
        auto* listener = root->AddComponent<AdmobEventListener>();
        layer.admob->admobEventListener = listener;
        listener->adMob = layer.admob;
        layer.admob->AdmobBannerId = "direct-banner";
        layer.admob->AdmobSquareBannerId = "direct-square";
        layer.admob->AdmobInterstitialId = "direct-interstitial";
        layer.admob->AdmobRewardedId = "direct-rewarded";
        layer.admob->AdmobAppOpenId = "direct-appopen";
        layer.max = root->AddComponent<MaxAds>();
        layer.gate->AdmobManager = layer.admob;
        layer.gate->maxAds = layer.max;
        layer.custom = GameObject::Create("CustomAdsScript")->AddComponent<CustomAdsScript>();
        layer.custom->videoType = VideoType::FreeCoins;
        layer.custom->EventTextToSend = "FreeCoins";
    }

    // One step of the app: a frame, or a frame's worth of real time under an ad.
    void Step() {
        if (app_->AdCovers())
            app_->PassTimeUnderAd(kFrame);
        else
            app_->Frame(kFrame);
    }
    void RunFor(double seconds, Autoplay::AdInvariants& invariants) {
        double end = app_->runtime().clock.realtime + seconds;
        while (app_->runtime().clock.realtime + 1e-9 < end) {
            Step();
            invariants.Check(app_->runtime().clock.realtime, true);
        }
    }

    // The layer's last lines, for a failure's message.
    std::string LogTail() const {
        auto lines = log.Lines();
        std::string tail;
        for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
            tail += "\n  " + lines[i].text;
        return tail;
    }

    Autoplay::AdInvariants Invariants() {
        return Autoplay::AdInvariants({&app_->adViewer(), &app_->directAds(), &app_->mediationAds(), &app_->outbox()});
    }

    // Both networks started, the product analytics SDK too (rewards report themselves there).
    void Start(Autoplay::AdInvariants& invariants) {
        Services::Current().productAnalytics->Initialize();
        Services::Current().attribution->Start(
            {"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
        layer.admob->InitializeAdmob();
        layer.max->InitializeMaxMediation();
        RunFor(5, invariants);
        ASSERT_EQ(layer.plugins->AdmobIsInitialized, InitializationProcess::Successfull);
        ASSERT_EQ(layer.plugins->MaxMediationIsInitialized, InitializationProcess::Successfull);
    }

    Sim::SimSettings settings;
    MemoryLogSink log;
    Layer layer;

protected:
    std::filesystem::path folder_;
    SceneRegistry scenes_;
    std::unique_ptr<Host::HeadlessApp> app_;
};

std::string Listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

class RandomAdRequests : public AdInvariantsTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomAdRequests, KeepEveryInvariantAgainstNetworksThatFailAtRandom) {
    Autoplay::AdInvariants invariants = Invariants();
    Start(invariants);
    std::mt19937 rng(GetParam());
    std::optional<std::string> firstBreachLog;  // what the layer logged up to the first breach
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto seconds = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
    const char* directFormats[] = {"interstitial", "rewarded", "appopen"};
    const char* mediationFormats[] = {"interstitial", "rewarded"};
    auto randomLoad = [&](const char* network, const char* format) {
        double roll = seconds(0, 1);
        Sim::LoadOutcome outcome = roll < 0.6    ? Sim::LoadOutcome::Fill
                                   : roll < 0.85 ? Sim::LoadOutcome::NoFill
                                                 : Sim::LoadOutcome::Silent;
        settings.SetLoad(network, format, outcome, seconds(0.2, 3));
    };

    for (int request = 0; request < 200; ++request) {
        for (const char* format : directFormats)
            randomLoad("direct", format);
        for (const char* format : mediationFormats)
            randomLoad("mediation", format);
        double roll = seconds(0, 1);
        settings.viewer = roll < 0.5   ? Sim::ViewerOutcome::Watch
                          : roll < 0.8 ? Sim::ViewerOutcome::Close
                                       : Sim::ViewerOutcome::Fail;
        settings.viewerSeconds = seconds(0.5, 4);
        settings.network = !chance(0.1);

        {
            switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
                case 0:
                    layer.max->LoadInterstitial();
                    break;
                case 1:
                    layer.max->LoadRewardedAd();
                    break;
                case 2:
                    layer.admob->RequestInterstitial();
                    break;
                case 3:
                    layer.admob->RequestRewardBasedVideo();
                    break;
                case 4:
                    layer.admob->LoadOpenAd();
                    break;
                case 5:
                    layer.max->ShowInterstitial();
                    break;
                case 6:
                    layer.max->ShowRewardedAd();
                    break;
                case 7:
                    layer.admob->ShowInterstitial();
                    break;
                case 8:
                    layer.admob->ShowRewardBasedVideo();
                    break;
                case 9:
                    layer.admob->ShowOpenAd();
                    break;
            }
        }
        app_->FollowCover();
        double end = app_->runtime().clock.realtime + seconds(0.1, 8);
        while (app_->runtime().clock.realtime + 1e-9 < end) {
            Step();
            invariants.Check(app_->runtime().clock.realtime, true);
            if (!invariants.ok() && !firstBreachLog) firstBreachLog = LogTail();
            if (!app_->AdCovers()) continue;
            if (chance(0.004)) {
                // The user sends the app away under the ad, and comes back a while later.
                app_->DismissAdByBackground();
                app_->runtime().SetFocus(false);
                invariants.Check(app_->runtime().clock.realtime, false);
                app_->runtime().AdvanceRealtime(seconds(0.5, 10));
                invariants.Check(app_->runtime().clock.realtime, false);
                app_->runtime().SetFocus(true);
            } else if (chance(0.004)) {
                app_->adViewer().Close();
            }
        }
    }
    // Everything answers again; the layer settles.
    settings = Sim::SimSettings{};
    RunFor(20, invariants);
    invariants.CheckSettled();
    EXPECT_TRUE(invariants.ok()) << Listed(invariants.violations())
                                 << "\nthe layer's log up to the first:" << firstBreachLog.value_or("");
    // The run reached what it is about: rewards earned and paid on both networks, ads shown.
    EXPECT_GT(invariants.directRewards().earned, 0);
    EXPECT_GT(invariants.mediationRewards().earned, 0);
    EXPECT_GT(app_->adViewer().fullScreenShown(), 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomAdRequests, ::testing::Values(2027u, 7u, 99u));

// The checker itself finds each kind of breach, after a watched rewarded ad of the mediation
// network: one reward too many, the ad-showing flag left up, and the shown ad's status set back to
// Loaded with no new fill.
TEST_F(AdInvariantsTest, FindsARewardPaidTwiceAFlagLeftUpAndAStatusLeftLoaded) {
    Autoplay::AdInvariants invariants = Invariants();
    Start(invariants);
    settings.SetLoad("mediation", "rewarded", Sim::LoadOutcome::Fill, 1.0);
    settings.viewerSeconds = 1;
    layer.max->LoadRewardedAd();
    RunFor(1.5, invariants);
    ASSERT_EQ(layer.gate->MaxRewardedCallBack, AdCallBack::Loaded);
    settings.SetLoad("mediation", "rewarded", Sim::LoadOutcome::Silent, std::nullopt);
    layer.max->ShowRewardedAd();
    RunFor(3, invariants);
    ASSERT_EQ(invariants.mediationRewards().earned, 1);
    ASSERT_EQ(invariants.mediationRewards().paid, 1);
    ASSERT_TRUE(invariants.ok()) << Listed(invariants.violations());

    layer.custom->RewardFunction("max");
    SDKManager::IsAdShowing = true;
    layer.gate->MaxRewardedCallBack = AdCallBack::Loaded;
    RunFor(Autoplay::AdInvariants::kSettleSeconds + 0.5, invariants);
    invariants.CheckSettled();
    ASSERT_EQ(invariants.violations().size(), 4u) << Listed(invariants.violations());
    EXPECT_THAT(invariants.violations()[0], ::testing::HasSubstr("2 rewards paid on the mediation network, 1 earned"));
    EXPECT_THAT(invariants.violations()[1], ::testing::HasSubstr("SDKManager.IsAdShowing is true"));
    EXPECT_THAT(invariants.violations()[2],
                ::testing::HasSubstr("AdsManager.MaxRewardedCallBack is Loaded for an ad that was shown"));
    EXPECT_THAT(invariants.violations()[3],
                ::testing::HasSubstr("at the end: 1 rewards earned on the mediation network, 2 paid"));
}

// A full-screen show asked of either network while another full-screen ad is up is a breach,
// whatever the network then does with it (the viewer turns a second ad away, an unloaded format has
// nothing to show). The layer's own show calls under an ad are turned away by its guard before any
// network hears of them, and shows refused with no ad up are no breach of this.
TEST_F(AdInvariantsTest, FindsAShowAskedForWhileAnotherAdIsUp) {
    Autoplay::AdInvariants invariants = Invariants();
    Start(invariants);
    settings.viewerSeconds = 3;
    for (const char* format : {"interstitial", "rewarded"}) {
        settings.SetLoad("mediation", format, Sim::LoadOutcome::Fill, 0.5);
        settings.SetLoad("direct", format, Sim::LoadOutcome::Fill, 0.5);
    }
    auto loadAll = [&] {
        layer.max->LoadInterstitial();
        layer.max->LoadRewardedAd();
        layer.admob->RequestInterstitial();
        RunFor(1.5, invariants);
        ASSERT_EQ(layer.gate->MaxIntersitialCallBack, AdCallBack::Loaded);
        ASSERT_EQ(layer.gate->MaxRewardedCallBack, AdCallBack::Loaded);
        ASSERT_TRUE(layer.admob->interstitial);
    };
    const struct {
        const char* name;
        bool underAd;  // asked while the layer's mediation rewarded ad is up
        std::function<void()> ask;
        int asks;              // shows it asks of the networks
        const char* reported;  // nullptr: no breach
    } cases[] = {
        {"mediation, loaded, over an ad", true,
         [&] { app_->mediationAds().ShowInterstitial(layer.max->InterstitialAdUnitId); }, 1,
         "(mediation interstitial over mediation rewarded)"},
        {"mediation, nothing loaded, over an ad", true,
         [&] { app_->mediationAds().ShowRewardedInterstitialAd(layer.max->RewardedInterstitialAdUnitId); }, 1,
         "(mediation rewardedinterstitial over mediation rewarded)"},
        {"direct, loaded, over an ad", true, [&] { layer.admob->interstitial->Show(); }, 1,
         "(direct interstitial over mediation rewarded)"},
        {"the layer's own calls under an ad", true,
         [&] {
             layer.max->ShowInterstitial();
             layer.admob->ShowInterstitial();
             layer.admob->ShowRewardBasedVideo();
         },
         0, nullptr},
        {"nothing loaded, no ad up", false,
         [&] { app_->mediationAds().ShowRewardedInterstitialAd(layer.max->RewardedInterstitialAdUnitId); }, 1,
         nullptr},
        {"the viewer fails it, no ad up", false,
         [&] {
             settings.viewer = Sim::ViewerOutcome::Fail;
             layer.max->ShowInterstitial();
             RunFor(0.5, invariants);
             settings.viewer = Sim::ViewerOutcome::Watch;
         },
         1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadAll();
        std::size_t before = invariants.violations().size();
        int asked = app_->adViewer().showsAsked();
        if (c.underAd) {
            layer.max->ShowRewardedAd();
            RunFor(0.5, invariants);
            ASSERT_TRUE(app_->AdCovers());
        }
        c.ask();
        RunFor(Autoplay::AdInvariants::kSettleSeconds + 3, invariants);
        EXPECT_EQ(app_->adViewer().showsAsked() - asked, (c.underAd ? 1 : 0) + c.asks);
        std::vector<std::string> found(invariants.violations().begin() + static_cast<long>(before),
                                       invariants.violations().end());
        if (c.reported) {
            ASSERT_EQ(found.size(), 1u) << Listed(found);
            EXPECT_THAT(found[0], ::testing::HasSubstr("a full-screen show was asked for while another full-screen "
                                                       "ad was up"));
            EXPECT_THAT(found[0], ::testing::HasSubstr(c.reported));
        } else {
            EXPECT_TRUE(found.empty()) << Listed(found);
        }
    }
    EXPECT_EQ(app_->adViewer().fullScreenUp(), 0);
}

// Rewards paid by earlier launches on the same data folder are in its outbox too; they are not this
// launch's, whose networks have earned nothing yet. Lines that are not what the layer writes (a field
// of another kind) are not rewards.
TEST_F(AdInvariantsTest, RewardsOfEarlierLaunchesAreNotCountedAgainstThisOne) {
    for (const char* sdk : {"max", "admob", "max"})
        app_->outbox().Append("product", "ad", {{"action", "reward_received"}, {"sdk", sdk}});
    app_->outbox().Append("product", "ad", {{"action", 5}, {"sdk", "max"}});
    Autoplay::AdInvariants invariants = Invariants();
    Start(invariants);
    EXPECT_EQ(invariants.mediationRewards().paid, 0);
    EXPECT_EQ(invariants.directRewards().paid, 0);
    invariants.CheckSettled();
    EXPECT_TRUE(invariants.ok()) << Listed(invariants.violations());
}

}  // namespace

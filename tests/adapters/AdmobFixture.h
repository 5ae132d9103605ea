#pragma once
// The direct network's wrapper and its listener in the start-up scene's company (the facade, the
// start-up sequence, the gate, the remote-configuration component with verbose logging on,
// analytics and the ad policy), against the hand-driven fake SDK, on a simulated device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/FakeDirectAds.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "platform/sim/SimSettings.h"
#include "platform/sim/SimulatedAndroid.h"

namespace AdmobTest {

using namespace Engine;
using namespace QuorvelMediation;

class AdmobFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        AppStatics::ResetAll();
        Services services;
        services.android = &android;
        services.simSettings = &settings;
        services.prefs = &prefs;
        services.log = &log;
        services.outbox = &outbox;
        services.productAnalytics = &product;
        services.attribution = &attribution;
        services.directAds = &network;
        scope_ = std::make_unique<ScopedServices>(services);
        product.Initialize();
        attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
        scenes_.Add(0, "Layer", [this] { Build(); });
        runtime = std::make_unique<Runtime>(scenes_);
        runtime->LoadScene(0);
        runtime->Frame(kFrame);
    }
    void TearDown() override {
        runtime.reset();
        AppStatics::ResetAll();
        scope_.reset();
    }

    void Build() {
        GameObject* root = GameObject::Create("SDKManager");
        sdk = root->AddComponent<SDKManager>();
        plugins = root->AddComponent<PluginsInitializerScript>();
        sdk->pluginsInitializerScript = plugins;
        gate = root->AddComponent<AdsManager>();
        sdk->adsManager = gate;
        firebase = root->AddComponent<FirebaseManager>();
        firebase->ShowVerbose = true;
        sdk->firebaseManager = firebase;
        root->AddComponent<AnalyticsManager>();
        ads = root->AddComponent<AdMobAds>();
        listener = root->AddComponent<AdmobEventListener>();
        ads->admobEventListener = listener;
        listener->adMob = ads;
        ads->AdmobAppId = "app-id-of-the-game";
        ads->AdmobBannerId = "unit-banner";
        ads->AdmobSquareBannerId = "unit-square";
        ads->AdmobInterstitialId = "unit-interstitial";
        ads->AdmobRewardedId = "unit-rewarded";
        ads->AdmobAppOpenId = "unit-appopen";
        ads->AdmobNativeAdsId = "unit-native";
        gate->AdmobManager = ads;
        GameObject* policy = GameObject::Create("CustomAdsScript");
        custom = policy->AddComponent<CustomAdsScript>();
        custom->videoType = VideoType::FreeCoins;
        custom->EventTextToSend = "FreeCoins";
    }

    // The SDK has started and every status reads as after a good start.
    void Start() {
        ads->InitializeAdmob();
        network.AnswerStart(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
    void RunFor(double seconds) {
        double end = runtime->clock.time + seconds;
        while (runtime->clock.time + 1e-9 < end)
            runtime->Frame(kFrame);
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            lines.push_back(line.text);
        return lines;
    }
    // The lines written from now on.
    void ClearLog() { log.Clear(); }

    // Rewards paid out into the game (each paid reward reports itself to product analytics).
    int RewardsPaid() const {
        int n = 0;
        for (const auto& e : outbox.Read("product"))
            if (e.value("action", "") == "reward_received") ++n;
        return n;
    }
    std::vector<nlohmann::ordered_json> Revenue() const { return outbox.Read("attribution"); }

public:  // the parts the table cases reach

    Sim::SimSettings settings;
    Sim::SimulatedAndroid android;
    MemoryPrefsStore prefs;
    MemoryLogSink log;
    Outbox outbox;
    Sim::ProductAnalyticsSim product;
    Sim::AttributionSim attribution;
    FakeDirectAds network;
    SceneRegistry scenes_;
    std::unique_ptr<ScopedServices> scope_;
    std::unique_ptr<Runtime> runtime;
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    FirebaseManager* firebase = nullptr;
    AdMobAds* ads = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace AdmobTest

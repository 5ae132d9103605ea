#pragma once
// MaxAds in the start-up scene's company against the simulators the headless host runs the app
// with: the mediation network's SDK, the direct network's SDK behind the real direct-network
// wrapper and its listener, and the phone's screen that full-screen ads cover. Time moves as in
// the app: frames while the game is in front, real time alone while an ad covers it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/FirebaseManager.h"
#include "adapters/MaxAds.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "platform/host/HeadlessApp.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ProductAnalytics.h"
#include "platform/sim/SimSettings.h"

namespace MaxAdsSimTest {

using namespace Engine;
using namespace QuorvelMediation;

class MaxAdsSimFixture : public ::testing::Test {
public:
    // The two optional formats get ids of the network's form, as the editor supplies them: with
    // their placeholder texts the network loads neither.
    static constexpr const char* kMRecUnit = "7a3e91c04d5b26f8";
    static constexpr const char* kRewardedInterUnit = "c52e0b9d7f14a683";

protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests name themselves with slashes
        data.root =
            std::filesystem::temp_directory_path() / ("tesslin-max-sim-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(data.root);
        std::filesystem::create_directories(data.root);
        scenes_.Add(0, "MaxLayer", [this] { Build(); });
        Host::HeadlessApp::Options options;
        options.data = data;
        options.services.log = &log;
        options.services.simSettings = &settings;
        app = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app->Launch(0, kFrame);
        // As the start-up sequence's analytics steps leave them.
        const Services& services = Services::Current();
        services.productAnalytics->Initialize();
        services.productAnalytics->SubscribeMediationImpressions();
        services.attribution->Start(
            {"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data.root);
    }

    void Build() {
        GameObject* root = GameObject::Create("SDKManager");
        manager = root->AddComponent<SDKManager>();
        plugins = root->AddComponent<PluginsInitializerScript>();
        manager->pluginsInitializerScript = plugins;
        gate = root->AddComponent<AdsManager>();
        manager->adsManager = gate;
        firebase = root->AddComponent<FirebaseManager>();
        firebase->ShowVerbose = true;
        firebase->PingThreshold = 120;
        manager->firebaseManager = firebase;
        root->AddComponent<AnalyticsManager>();
        max = root->AddComponent<MaxAds>();
        max->MRecAdUnitId = kMRecUnit;
        max->RewardedInterstitialAdUnitId = kRewardedInterUnit;
        admob = root->AddComponent<AdMobAds>();
        listener = root->AddComponent<AdmobEventListener>();
        admob->admobEventListener = listener;
        listener->adMob = admob;
        admob->AdmobAppId = "app-id-of-the-game";
        admob->AdmobBannerId = "unit-banner";
        admob->AdmobSquareBannerId = "unit-square";
        admob->AdmobInterstitialId = "unit-interstitial";
        admob->AdmobRewardedId = "unit-rewarded";
        admob->AdmobAppOpenId = "unit-appopen";
        admob->AdmobNativeAdsId = "unit-native";
        gate->maxAds = max;
        gate->AdmobManager = admob;
        custom = GameObject::Create("CustomAdsScript")->AddComponent<CustomAdsScript>();
        custom->videoType = VideoType::FreeCoins;
        custom->EventTextToSend = "FreeCoins";
    }

    // One step of the app: a frame while the game is in front, a frame's worth of real time under
    // a full-screen ad.
    void Step() {
        if (app->AdCovers())
            app->PassTimeUnderAd(kFrame);
        else
            app->Frame(kFrame);
    }
    double Now() const { return app->runtime().clock.realtime; }
    void RunFor(double seconds) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end)
            Step();
    }
    // Runs until `done` holds; false when it has not after `timeout` seconds.
    bool RunUntil(const std::function<bool()>& done, double timeout = 30) {
        double end = Now() + timeout;
        while (!done()) {
            if (Now() > end) return false;
            Step();
        }
        return true;
    }

    // Both networks asked to start, as the start-up sequence does, and their answers heard; the
    // mediation network's full-screen handlers are attached 4 s after its answer.
    void StartNetworks() {
        admob->InitializeAdmob();
        max->InitializeMaxMediation();
        ASSERT_TRUE(RunUntil([this] {
            return IsFinished(plugins->AdmobIsInitialized) && IsFinished(plugins->MaxMediationIsInitialized);
        }));
        RunFor(4.1);
    }
    static bool IsFinished(InitializationProcess status) {
        return status == InitializationProcess::Successfull || status == InitializationProcess::Failed;
    }

    Sim::MediationAdsSim& mediation() { return app->mediationAds(); }
    Sim::AdViewerSim& viewer() { return app->adViewer(); }
    void Load(const char* network, const char* format, Sim::LoadOutcome outcome, double after) {
        settings.SetLoad(network, format, outcome, after);
    }

    bool Logged(const std::string& text) const { return log.Contains(text); }
    std::vector<nlohmann::ordered_json> Events(const std::string& service, const std::string& name) const {
        std::vector<nlohmann::ordered_json> events;
        for (const auto& e : app->outbox().Read(service))
            if (e["name"] == name) events.push_back(e);
        return events;
    }
    // Rewards paid out into the game by the given network.
    int RewardsPaid(const std::string& sdk) const {
        int n = 0;
        for (const auto& e : Events("product", "ad"))
            n += e["action"] == "reward_received" && e["sdk"] == sdk ? 1 : 0;
        return n;
    }

    Host::DataFolder data;
    MemoryLogSink log;
    Sim::SimSettings settings;
    SceneRegistry scenes_;
    std::unique_ptr<Host::HeadlessApp> app;
    SDKManager* manager = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    FirebaseManager* firebase = nullptr;
    MaxAds* max = nullptr;
    AdMobAds* admob = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace MaxAdsSimTest

#pragma once
// The direct network's wrapper and its listener in the start-up scene's company, launched as on a
// phone by the headless host: the network's simulated SDK answers in time and on its own threads,
// and a full-screen ad covers the game (no frames, the focus lost) until it has gone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "platform/host/HeadlessApp.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ProductAnalytics.h"
#include "platform/sim/SimSettings.h"

namespace DirectSimTest {

using namespace Engine;
using namespace QuorvelMediation;

// Every line with the thread that wrote it.
class ThreadNotingSink : public LogSink {
public:
    struct Line {
        std::thread::id thread;
        std::string text;
    };
    void Write(LogLevel, std::string_view line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back({std::this_thread::get_id(), std::string(line)});
    }
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

class DirectSimFixture : public ::testing::Test {
public:  // the helpers and parts the table cases reach
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        data.root =
            std::filesystem::temp_directory_path() / ("tesslin-direct-sim-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data.root);
        std::filesystem::create_directories(data.root);
        scenes.Add(0, "Layer", [this] { Build(); });
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data.root);
    }

    void Launch() {
        Host::HeadlessApp::Options options;
        options.data = data;
        options.services.log = &log;
        options.services.simSettings = &settings;
        app = std::make_unique<Host::HeadlessApp>(scenes, options);
        app->Launch(0, kFrame);
        mainThread = std::this_thread::get_id();
    }

    void Build() {
        const Services& services = Services::Current();
        services.productAnalytics->Initialize();
        services.attribution->Start(
            {"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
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
        ads->AdmobBannerId = "unit-banner";
        ads->AdmobSquareBannerId = "unit-square";
        ads->AdmobInterstitialId = "unit-interstitial";
        ads->AdmobRewardedId = "unit-rewarded";
        ads->AdmobAppOpenId = "unit-appopen";
        gate->AdmobManager = ads;
        GameObject* policy = GameObject::Create("CustomAdsScript");
        custom = policy->AddComponent<CustomAdsScript>();
        custom->videoType = VideoType::FreeCoins;
        custom->EventTextToSend = "FreeCoins";
    }

    // Launches and starts the SDK; returns once the start has answered.
    void LaunchAndStart() {
        Launch();
        ads->InitializeAdmob();
        RunUntil([&] { return plugins->AdmobIsInitialized != InitializationProcess::InProgress; }, 2.0);
    }

    double Now() const { return app->runtime().clock.realtime; }
    // One frame of the app, or, while a full-screen ad covers it, one frame's time under the ad.
    void Step(float frame = kFrame) {
        if (app->AdCovers())
            app->PassTimeUnderAd(frame);
        else
            app->Frame(frame);
    }
    void RunFor(double seconds, float frame = kFrame) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end)
            Step(frame);
    }
    // Runs until `done` holds; false when it has not after `limit` seconds.
    template <typename Done>
    bool RunUntil(Done done, double limit, float frame = kFrame) {
        double end = Now() + limit;
        while (!done()) {
            if (Now() > end) return false;
            Step(frame);
        }
        return true;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& line : log.Lines())
            texts.push_back(line.text);
        return texts;
    }
    bool Logged(std::string_view fragment) const {
        for (const auto& line : log.Lines())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    // Rewards paid out into the game (each paid reward reports itself to product analytics).
    int RewardsPaid() {
        int n = 0;
        for (const auto& e : app->outbox().Read("product"))
            if (e.value("action", "") == "reward_received") ++n;
        return n;
    }
    std::vector<nlohmann::ordered_json> RevenueRecords() { return app->outbox().Read("attribution"); }

    SceneRegistry scenes;
    Host::DataFolder data;
    ThreadNotingSink log;
    Sim::SimSettings settings;
    std::unique_ptr<Host::HeadlessApp> app;
    std::thread::id mainThread;
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    FirebaseManager* firebase = nullptr;
    AdMobAds* ads = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace DirectSimTest

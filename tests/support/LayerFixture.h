#pragma once
// The layer's start-up object built the way the start-up scene holds it — the "SDKManager" root
// with the facade, the start-up sequence and the gate wired together — and the pieces most tests
// put next to them (the remote-configuration component with verbose logging, the direct network's
// wrapper with its listener, the ad policy). Two drivers run the scene:
//  - LayerRuntimeFixture: a bare runtime on a simulated device, with the services each fixture
//    adds to the common ones;
//  - LayerHostFixture: the headless host, which launches the scene as on a phone with every
//    simulator in place and lets time pass under full-screen ads.
// A fixture adds its own components in AddParts, in the order the components are to wake.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "platform/host/HeadlessApp.h"
#include "platform/sim/SimSettings.h"
#include "platform/sim/SimulatedAndroid.h"

namespace LayerTest {

using namespace Engine;
using namespace QuorvelMediation;

class LayerFixture : public ::testing::Test {
public:
    static constexpr float kFrame = 1.f / 60.f;

    // Builds the scene: the root with the facade, the start-up sequence and the gate, then the
    // fixture's own parts.
    virtual void Build() {
        GameObject* root = GameObject::Create("SDKManager");
        manager = root->AddComponent<SDKManager>();
        plugins = root->AddComponent<PluginsInitializerScript>();
        manager->pluginsInitializerScript = plugins;
        gate = root->AddComponent<AdsManager>();
        manager->adsManager = gate;
        AddParts(root);
    }

    // The remote-configuration component with verbose logging, known to the facade.
    void AddRemoteConfig(GameObject* root) {
        firebase = root->AddComponent<FirebaseManager>();
        firebase->ShowVerbose = true;
        manager->firebaseManager = firebase;
    }

    // The direct network's wrapper and its listener, each knowing the other, with the ad units of
    // the game's formats; the gate's direct-network adapter.
    AdMobAds* AddDirectWrapper(GameObject* root, AdmobEventListener*& listener) {
        auto* wrapper = root->AddComponent<AdMobAds>();
        listener = root->AddComponent<AdmobEventListener>();
        wrapper->admobEventListener = listener;
        listener->adMob = wrapper;
        wrapper->AdmobBannerId = "unit-banner";
        wrapper->AdmobSquareBannerId = "unit-square";
        wrapper->AdmobInterstitialId = "unit-interstitial";
        wrapper->AdmobRewardedId = "unit-rewarded";
        wrapper->AdmobAppOpenId = "unit-appopen";
        gate->AdmobManager = wrapper;
        return wrapper;
    }

    // The ad policy on an object of its own, sending `eventText` with its events.
    static CustomAdsScript* AddPolicy(const std::string& eventText) {
        auto* policy = GameObject::Create("CustomAdsScript")->AddComponent<CustomAdsScript>();
        policy->EventTextToSend = eventText;
        return policy;
    }
    // The policy behind the free-coins button.
    static CustomAdsScript* AddFreeCoinsPolicy() {
        CustomAdsScript* policy = AddPolicy("FreeCoins");
        policy->videoType = VideoType::FreeCoins;
        return policy;
    }

    SDKManager* manager = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    FirebaseManager* firebase = nullptr;

protected:
    virtual void AddParts(GameObject* root) = 0;
};

// The scene on a bare runtime, loaded and run one frame before each test.
class LayerRuntimeFixture : public LayerFixture {
public:
    void SetUp() override {
        AppStatics::ResetAll();
        MainThread::Clear();
        Services services;
        services.android = &android;
        services.simSettings = &settings;
        services.prefs = &prefs;
        services.log = &log;
        AddServices(services);
        scope_ = std::make_unique<ScopedServices>(services);
        ServicesReady();
        scenes_.Add(0, "Layer", [this] { Build(); });
        runtime = std::make_unique<Runtime>(scenes_);
        runtime->LoadScene(0);
        runtime->Frame(kFrame);
    }
    void TearDown() override {
        runtime.reset();
        MainThread::Clear();
        AppStatics::ResetAll();
        scope_.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
    // Frames until `seconds` more have passed: of real time, or of game time where the fixture
    // counts that (game time stands still while the game is paused).
    void RunFor(double seconds) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end)
            runtime->Frame(kFrame);
    }
    double Now() const { return countGameTime ? runtime->clock.time : runtime->clock.realtime; }

    Sim::SimSettings settings;
    Sim::SimulatedAndroid android;
    MemoryPrefsStore prefs;
    MemoryLogSink log;
    SceneRegistry scenes_;
    std::unique_ptr<ScopedServices> scope_;
    std::unique_ptr<Runtime> runtime;

protected:
    // The services the fixture adds to the device, the settings, the preferences and the log.
    virtual void AddServices(Services&) {}
    // Runs once the services are in place, before the scene loads.
    virtual void ServicesReady() {}

    bool countGameTime = false;  // RunFor counts game time, not real time
};

// The scene launched by the headless host, with a data folder of its own for each test.
class LayerHostFixture : public LayerFixture {
public:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests name themselves with slashes
        data.root =
            std::filesystem::temp_directory_path() / ("tesslin-layer-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(data.root);
        std::filesystem::create_directories(data.root);
        scenes.Add(0, "Layer", [this] { Build(); });
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data.root);
    }

    // Launches the app into the scene, on this thread.
    void Launch() {
        Host::HeadlessApp::Options options;
        options.data = data;
        options.services.log = &Sink();
        options.services.simSettings = &settings;
        app = std::make_unique<Host::HeadlessApp>(scenes, options);
        app->Launch(0, kFrame);
        mainThread = std::this_thread::get_id();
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
    bool RunUntil(Done done, double limit = 30, float frame = kFrame) {
        double end = Now() + limit;
        while (!done()) {
            if (Now() > end) return false;
            Step(frame);
        }
        return true;
    }

    SceneRegistry scenes;
    Host::DataFolder data;
    Sim::SimSettings settings;
    std::unique_ptr<Host::HeadlessApp> app;
    std::thread::id mainThread;

protected:
    // Where the app's log goes.
    virtual LogSink& Sink() = 0;
};

}  // namespace LayerTest

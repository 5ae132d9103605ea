#pragma once
// The facade with the pieces of the layer it talks to (the start-up sequence, the gate with the two
// recording ad adapters, the remote-configuration component with verbose logging on) in one scene,
// on a simulated device whose settings each test may change.

#include <gtest/gtest.h>

#include <memory>

#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/RecordingAdapters.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/sim/SimSettings.h"
#include "platform/sim/SimulatedAndroid.h"

namespace StartupTest {

using namespace Engine;
using namespace QuorvelMediation;

class StartupFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        AppStatics::ResetAll();
        Services services;
        services.android = &android;
        services.simSettings = &settings;
        services.prefs = &prefs;
        services.log = &log;
        scope_ = std::make_unique<ScopedServices>(services);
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
        mediation = root->AddComponent<RecordingMediationAdapter>();
        direct = root->AddComponent<RecordingDirectAdapter>();
        gate->maxAds = mediation;
        gate->AdmobManager = direct;
        firebase = root->AddComponent<FirebaseManager>();
        firebase->ShowVerbose = true;
        sdk->firebaseManager = firebase;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
    void RunFor(double seconds) {
        double end = runtime->clock.realtime + seconds;
        while (runtime->clock.realtime + 1e-9 < end)
            runtime->Frame(kFrame);
    }

    Sim::SimSettings settings;
    Sim::SimulatedAndroid android;
    MemoryPrefsStore prefs;
    MemoryLogSink log;
    SceneRegistry scenes_;
    std::unique_ptr<ScopedServices> scope_;
    std::unique_ptr<Runtime> runtime;
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    AdsManager* gate = nullptr;
    RecordingMediationAdapter* mediation = nullptr;
    RecordingDirectAdapter* direct = nullptr;
    FirebaseManager* firebase = nullptr;
};

}  // namespace StartupTest

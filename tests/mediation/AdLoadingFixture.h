#pragma once
// The loader's pieces of the layer in one scene — the facade, the start-up statuses, the gate with
// its status fields, the load order and two fake ad adapters — so the loader can be driven frame by
// frame and the adapters answered the way each test needs.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/AdsOrderScriptable.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ScriptableObject.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"
#include "platform/sim/SimSettings.h"
#include "platform/sim/SimulatedAndroid.h"

namespace AdLoadingTest {

using namespace Engine;
using namespace QuorvelMediation;

// How a fake network answers one load: with a status after a delay of game time, or not at all.
struct Answer {
    enum Kind { Never, Loaded, Failed } kind = Never;
    double after = 0.0;
};

// What both fakes share: the loads asked of them in order, and the answers each load gets.
class FakeNetwork {
public:
    std::vector<std::string> loads;
    std::map<std::string, Answer> answers;  // by load call; a call without one is never answered

    void Loaded(AdsManager* gate) { gate_ = gate; }

protected:
    void Load(const std::string& call, AdCallBack AdsManager::*status) {
        loads.push_back(call);
        auto it = answers.find(call);
        if (it == answers.end() || it->second.kind == Answer::Never) return;
        AdCallBack value = it->second.kind == Answer::Loaded ? AdCallBack::Loaded : AdCallBack::Failed;
        if (it->second.after <= 0.0)
            gate_->*status = value;
        else
            pending_.push_back({Time::time() + it->second.after, status, value});
    }
    void Deliver() {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (Time::time() + 1e-6 >= it->at) {
                gate_->*(it->status) = it->value;
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Pending {
        double at;
        AdCallBack AdsManager::*status;
        AdCallBack value;
    };
    AdsManager* gate_ = nullptr;
    std::vector<Pending> pending_;
};

class FakeMediation : public MediationNetworkAdapter, public FakeNetwork {
public:
    void InitializeMaxMediation() override {}
    void InitializeBannerAds() override { Load("InitializeBannerAds", &AdsManager::MaxBannerCallBack); }
    void InitializeMRecAds() override { Load("InitializeMRecAds", &AdsManager::MaxSquareBannerCallBack); }
    void LoadInterstitial() override { Load("LoadInterstitial", &AdsManager::MaxIntersitialCallBack); }
    void LoadRewardedAd() override { Load("LoadRewardedAd", &AdsManager::MaxRewardedCallBack); }
    void ShowBanner(int, BannerPosition) override {}
    void HideBanner() override {}
    void ShowSquareBanner(int, BannerPosition) override {}
    void HideSquareBanner() override {}
    void ShowInterstitial() override {}
    void ShowRewardedAd() override {}
    bool IsVideoLoaded() override { return false; }
    void Inspect(Inspector&) override {}

protected:
    void Update() override { Deliver(); }
};

class FakeDirect : public DirectNetworkAdapter, public FakeNetwork {
public:
    void InitializeAdmob() override {}
    void RequestBanners() override { Load("RequestBanners", &AdsManager::AdmobBannerCallBack); }
    void RequestSqaureBanners() override { Load("RequestSqaureBanners", &AdsManager::AdmobSquareBannerCallBack); }
    void RequestInterstitial() override { Load("RequestInterstitial", &AdsManager::AdmobIntersitialCallBack); }
    void RequestRewardBasedVideo() override { Load("RequestRewardBasedVideo", &AdsManager::AdmobRewardedCallBack); }
    void ShowBanner(int) override {}
    void HideBanner() override {}
    void ShowSquareBanner(int) override {}
    void HideSquareBanner() override {}
    void ShowInterstitial() override {}
    void ShowRewardBasedVideo() override {}
    bool IsVideoLoaded() override { return false; }
    void ShowOpenAd() override {}
    void Inspect(Inspector&) override {}

protected:
    void Update() override { Deliver(); }
};

class AdLoadingFixture : public ::testing::Test {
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
        sdk->AdRequestTimeOutValue = 5;
        plugins = root->AddComponent<PluginsInitializerScript>();
        sdk->pluginsInitializerScript = plugins;
        gate = root->AddComponent<AdsManager>();
        sdk->adsManager = gate;
        mediation = root->AddComponent<FakeMediation>();
        direct = root->AddComponent<FakeDirect>();
        mediation->Loaded(gate);
        direct->Loaded(gate);
        gate->maxAds = mediation;
        gate->AdmobManager = direct;
        firebase = root->AddComponent<FirebaseManager>();
        firebase->ShowVerbose = true;
        sdk->firebaseManager = firebase;
        order = ScriptableObject::CreateInstance<AdsOrderScriptable>();
        sdk->adsOrderScriptable = order;
    }

    // Both networks done starting (as the start-up sequence leaves them), then the loader started.
    void StartLoading(InitializationProcess admob = InitializationProcess::Successfull,
                      InitializationProcess max = InitializationProcess::Successfull) {
        plugins->AdmobIsInitialized = admob;
        plugins->MaxMediationIsInitialized = max;
        sdk->StartCoroutine(sdk->StartLoadingAds());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
    // Frames until `seconds` more of game time have passed.
    void RunFor(double seconds) {
        double end = runtime->clock.time + seconds;
        while (runtime->clock.time + 1e-9 < end)
            runtime->Frame(kFrame);
    }
    // Frames until the condition holds; false when it has not after `limit` frames.
    template <typename Condition>
    bool RunUntil(Condition condition, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            runtime->Frame(kFrame);
        }
        return condition();
    }

    bool Logged(const std::string& line) const {
        for (const auto& l : log.Lines())
            if (l.text == line) return true;
        return false;
    }
    // The "Ads Status" lines so far, in order.
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> lines;
        for (const auto& l : log.Lines())
            if (l.text.rfind("Ads Status", 0) == 0) lines.push_back(l.text);
        return lines;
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
    FakeMediation* mediation = nullptr;
    FakeDirect* direct = nullptr;
    FirebaseManager* firebase = nullptr;
    AdsOrderScriptable* order = nullptr;
};

}  // namespace AdLoadingTest

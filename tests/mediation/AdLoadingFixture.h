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
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/AdsOrderScriptable.h"
#include "platform/engine/ScriptableObject.h"
#include "platform/engine/Time.h"
#include "support/LayerFixture.h"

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

class AdLoadingFixture : public LayerTest::LayerRuntimeFixture {
protected:
    AdLoadingFixture() { countGameTime = true; }

    void AddParts(GameObject* root) override {
        manager->AdRequestTimeOutValue = 5;
        mediation = root->AddComponent<FakeMediation>();
        direct = root->AddComponent<FakeDirect>();
        mediation->Loaded(gate);
        direct->Loaded(gate);
        gate->maxAds = mediation;
        gate->AdmobManager = direct;
        AddRemoteConfig(root);
        order = ScriptableObject::CreateInstance<AdsOrderScriptable>();
        manager->adsOrderScriptable = order;
    }

    // Both networks done starting (as the start-up sequence leaves them), then the loader started.
    void StartLoading(InitializationProcess admob = InitializationProcess::Successfull,
                      InitializationProcess max = InitializationProcess::Successfull) {
        plugins->AdmobIsInitialized = admob;
        plugins->MaxMediationIsInitialized = max;
        sdk->StartCoroutine(sdk->StartLoadingAds());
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

    SDKManager*& sdk = manager;
    FakeMediation* mediation = nullptr;
    FakeDirect* direct = nullptr;
    AdsOrderScriptable* order = nullptr;
};

}  // namespace AdLoadingTest

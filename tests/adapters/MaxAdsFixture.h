#pragma once
// MaxAds in the layer it works in (the facade, the start-up sequence's status, the gate with a
// recording direct-network adapter, the remote-configuration component with verbose logging, the
// analytics component and the ad policy that pays rewards) against a small fake of the mediation
// SDK that the test drives: it records what it was asked, answers readiness as told, and delivers
// the events the test raises on the main thread's queue when asked to, on a worker otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "adapters/AnalyticsManager.h"
#include "adapters/MaxAds.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/MainThread.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AppAnalyticsSim.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/MediationConsentSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "support/LayerFixture.h"

namespace MaxAdsTest {

using namespace Engine;
using namespace QuorvelMediation;

class FakeMediationSdk : public Sdk::MediationAds {
public:
    std::vector<std::string> calls;
    std::set<std::string> ready;  // ad unit ids whose full-screen ad is ready
    bool throwOnInitialize = false;
    std::set<std::string> throwOn;  // calls that throw, by name ("ShowInterstitial", "HideMRec", …)
    bool mainThreadDelivery = false;
    bool verbose = false;
    std::vector<std::string> testDevices;

    void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
    void SetVerboseLogging(bool enabled) override {
        verbose = enabled;
        calls.push_back(std::string("SetVerboseLogging ") + (enabled ? "true" : "false"));
    }
    void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) override {
        testDevices = std::move(ids);
        calls.push_back("SetTestDeviceAdvertisingIdentifiers");
    }
    void SetInvokeEventsOnMainThread(bool value) override {
        mainThreadDelivery = value;
        calls.push_back(std::string("SetInvokeEventsOnMainThread ") + (value ? "true" : "false"));
    }
    void InitializeSdk() override {
        calls.push_back("InitializeSdk");
        if (throwOnInitialize) throw std::runtime_error("the SDK could not start");
    }
    bool IsInitialized() const override { return false; }

    void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial " + id); }
    bool IsInterstitialReady(const std::string& id) const override { return ready.contains(id); }
    void ShowInterstitial(const std::string& id, const std::string&, const std::string&) override {
        calls.push_back("ShowInterstitial " + id);
        MaybeThrow("ShowInterstitial");
    }
    void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd " + id); }
    bool IsRewardedAdReady(const std::string& id) const override { return ready.contains(id); }
    void ShowRewardedAd(const std::string& id, const std::string&, const std::string&) override {
        calls.push_back("ShowRewardedAd " + id);
        MaybeThrow("ShowRewardedAd");
    }
    void LoadRewardedInterstitialAd(const std::string& id) override {
        calls.push_back("LoadRewardedInterstitialAd " + id);
    }
    bool IsRewardedInterstitialAdReady(const std::string& id) const override { return ready.contains(id); }
    void ShowRewardedInterstitialAd(const std::string& id, const std::string&, const std::string&) override {
        calls.push_back("ShowRewardedInterstitialAd " + id);
        MaybeThrow("ShowRewardedInterstitialAd");
    }

    void CreateBanner(const std::string& id, Sdk::MediationBannerPosition p) override {
        calls.push_back("CreateBanner " + id + " " + Sdk::NameOf(p));
    }
    void SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) override {
        calls.push_back("SetBannerExtraParameter " + id + " " + key + "=" + value);
    }
    void ShowBanner(const std::string& id) override {
        calls.push_back("ShowBanner " + id);
        MaybeThrow("ShowBanner");
    }
    void HideBanner(const std::string& id) override {
        calls.push_back("HideBanner " + id);
        MaybeThrow("HideBanner");
    }
    void UpdateBannerPosition(const std::string& id, Sdk::MediationBannerPosition p) override {
        calls.push_back("UpdateBannerPosition " + id + " " + Sdk::NameOf(p));
    }
    void UpdateBannerPosition(const std::string& id, float x, float y) override {
        calls.push_back("UpdateBannerPosition " + id + " " + Point(x, y));
    }
    void DestroyBanner(const std::string& id) override { calls.push_back("DestroyBanner " + id); }
    void CreateMRec(const std::string& id, Sdk::MediationBannerPosition p) override {
        calls.push_back("CreateMRec " + id + " " + Sdk::NameOf(p));
    }
    void ShowMRec(const std::string& id) override {
        calls.push_back("ShowMRec " + id);
        MaybeThrow("ShowMRec");
    }
    void HideMRec(const std::string& id) override {
        calls.push_back("HideMRec " + id);
        MaybeThrow("HideMRec");
    }
    void UpdateMRecPosition(const std::string& id, Sdk::MediationBannerPosition p) override {
        calls.push_back("UpdateMRecPosition " + id + " " + Sdk::NameOf(p));
    }
    void UpdateMRecPosition(const std::string& id, float x, float y) override {
        calls.push_back("UpdateMRecPosition " + id + " " + Point(x, y));
    }
    void DestroyMRec(const std::string& id) override { calls.push_back("DestroyMRec " + id); }

    // Raises an event the way the SDK delivers: posted to the main thread when asked for, else
    // from a thread of its own (joined before returning, so the test stays in step).
    void Deliver(std::function<void()> raise) {
        if (mainThreadDelivery) {
            MainThread::Post(std::move(raise));
        } else {
            std::thread worker(std::move(raise));
            worker.join();
        }
    }
    void AnswerStart(bool success) {
        Deliver([this, success] { OnSdkInitializedEvent.Raise(Sdk::MediationSdkConfiguration{"us", success}); });
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

private:
    void MaybeThrow(const std::string& call) const {
        if (throwOn.contains(call)) throw std::runtime_error("the SDK's " + call + " broke");
    }
    static std::string Point(float x, float y) { return std::to_string(x) + "," + std::to_string(y); }
};

// Records what the fallbacks asked of the direct network.
class RecordingDirectAdapter : public DirectNetworkAdapter {
public:
    std::vector<std::string> calls;
    bool throwOnShow = false;  // its full-screen shows throw, as the wrapper's do for the facade to report
    void InitializeAdmob() override { calls.push_back("InitializeAdmob"); }
    void RequestBanners() override { calls.push_back("RequestBanners"); }
    void RequestSqaureBanners() override { calls.push_back("RequestSqaureBanners"); }
    void RequestInterstitial() override { calls.push_back("RequestInterstitial"); }
    void RequestRewardBasedVideo() override { calls.push_back("RequestRewardBasedVideo"); }
    void ShowBanner(int position) override { calls.push_back("ShowBanner " + std::to_string(position)); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowSquareBanner(int position) override { calls.push_back("ShowSquareBanner " + std::to_string(position)); }
    void HideSquareBanner() override { calls.push_back("HideSquareBanner"); }
    void ShowInterstitial() override {
        calls.push_back("ShowInterstitial");
        if (throwOnShow) throw std::runtime_error("the direct network's show broke");
    }
    void ShowRewardBasedVideo() override {
        calls.push_back("ShowRewardBasedVideo");
        if (throwOnShow) throw std::runtime_error("the direct network's show broke");
    }
    bool IsVideoLoaded() override { return false; }
    void ShowOpenAd() override { calls.push_back("ShowOpenAd"); }
    void Inspect(Inspector&) override {}
};

class MaxAdsFixture : public LayerTest::LayerRuntimeFixture {
protected:
    void AddServices(Services& services) override {
        services.outbox = &outbox;
        services.mediationAds = &sdk;
        services.mediationConsent = &mediationConsent;
        services.appAnalytics = &app;
        services.attribution = &attribution;
        services.productAnalytics = &product;
    }
    void ServicesReady() override {
        product.Initialize();
        attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    }
    void AddParts(GameObject* root) override {
        max = root->AddComponent<MaxAds>();
        direct = root->AddComponent<RecordingDirectAdapter>();
        gate->maxAds = max;
        gate->AdmobManager = direct;
        AddRemoteConfig(root);
        firebase->PingThreshold = 120;
        root->AddComponent<AnalyticsManager>();
        ads = AddPolicy("ContinueLevel");
    }

    // The SDK started and answered, and the full-screen handlers are attached (4 s later).
    void Started() {
        max->InitializeMaxMediation();
        sdk.AnswerStart(true);
        Frames(1);
        ASSERT_EQ(plugins->MaxMediationIsInitialized, InitializationProcess::Successfull);
        RunFor(4.1);
        log.Clear();
        sdk.calls.clear();
    }

    // Raises an event on the fake and runs the frame that delivers it.
    template <typename Raise>
    void Event(Raise raise) {
        sdk.Deliver(raise);
        Frames(1);
    }

    std::vector<std::string> Lines(std::string_view prefix = "") const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.text.rfind(prefix, 0) == 0) lines.push_back(line.text);
        return lines;
    }
    int Rewards() const {
        int n = 0;
        for (const auto& e : outbox.Read("product"))
            if (e["name"] == "ad" && e["action"] == "reward_received" && e["sdk"] == "max") ++n;
        return n;
    }

    Outbox outbox;
    FakeMediationSdk sdk;
    Sim::MediationConsentSim mediationConsent;
    Sim::AppAnalyticsSim app;
    Sim::AttributionSim attribution;
    Sim::ProductAnalyticsSim product;
    MaxAds* max = nullptr;
    RecordingDirectAdapter* direct = nullptr;
    CustomAdsScript* ads = nullptr;
};

}  // namespace MaxAdsTest

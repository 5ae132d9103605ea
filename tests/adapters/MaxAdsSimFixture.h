#pragma once
// MaxAds in the start-up scene's company against the simulators the headless host runs the app
// with: the mediation network's SDK, the direct network's SDK behind the real direct-network
// wrapper and its listener, and the phone's screen that full-screen ads cover. Time moves as in
// the app: frames while the game is in front, real time alone while an ad covers it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/MaxAds.h"
#include "mediation/CustomAdsScript.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ProductAnalytics.h"
#include "support/LayerFixture.h"

namespace MaxAdsSimTest {

using namespace Engine;
using namespace QuorvelMediation;

class MaxAdsSimFixture : public LayerTest::LayerHostFixture {
public:
    // The two optional formats get ids of the network's form, as the editor supplies them: with
    // their placeholder texts the network loads neither.
    static constexpr const char* kMRecUnit = "7a3e91c04d5b26f8";
    static constexpr const char* kRewardedInterUnit = "c52e0b9d7f14a683";

protected:
    void SetUp() override {
        LayerHostFixture::SetUp();
        Launch();
        // As the start-up sequence's analytics steps leave them.
        const Services& services = Services::Current();
        services.productAnalytics->Initialize();
        services.productAnalytics->SubscribeMediationImpressions();
        services.attribution->Start(
            {"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    }
    LogSink& Sink() override { return log; }

    void AddParts(GameObject* root) override {
        AddRemoteConfig(root);
        firebase->PingThreshold = 120;
        root->AddComponent<AnalyticsManager>();
        max = root->AddComponent<MaxAds>();
        max->MRecAdUnitId = kMRecUnit;
        max->RewardedInterstitialAdUnitId = kRewardedInterUnit;
        admob = AddDirectWrapper(root, listener);
        admob->AdmobAppId = "app-id-of-the-game";
        admob->AdmobNativeAdsId = "unit-native";
        gate->maxAds = max;
        custom = AddFreeCoinsPolicy();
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

    MemoryLogSink log;
    MaxAds* max = nullptr;
    AdMobAds* admob = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace MaxAdsSimTest

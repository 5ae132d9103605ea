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
#include "mediation/CustomAdsScript.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "support/LayerFixture.h"

namespace AdmobTest {

using namespace Engine;
using namespace QuorvelMediation;

class AdmobFixture : public LayerTest::LayerRuntimeFixture {
protected:
    AdmobFixture() { countGameTime = true; }

    void AddServices(Services& services) override {
        services.outbox = &outbox;
        services.productAnalytics = &product;
        services.attribution = &attribution;
        services.directAds = &network;
    }
    void ServicesReady() override {
        product.Initialize();
        attribution.Start({"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
    }
    void AddParts(GameObject* root) override {
        AddRemoteConfig(root);
        root->AddComponent<AnalyticsManager>();
        ads = AddDirectWrapper(root, listener);
        ads->AdmobAppId = "app-id-of-the-game";
        ads->AdmobNativeAdsId = "unit-native";
        custom = AddFreeCoinsPolicy();
    }

    // The SDK has started and every status reads as after a good start.
    void Start() {
        ads->InitializeAdmob();
        network.AnswerStart(true);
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

    Outbox outbox;
    Sim::ProductAnalyticsSim product;
    Sim::AttributionSim attribution;
    FakeDirectAds network;
    SDKManager*& sdk = manager;
    AdMobAds* ads = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace AdmobTest

#pragma once
// The direct network's wrapper and its listener in the start-up scene's company, launched as on a
// phone by the headless host: the network's simulated SDK answers in time and on its own threads,
// and a full-screen ad covers the game (no frames, the focus lost) until it has gone.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "mediation/CustomAdsScript.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ProductAnalytics.h"
#include "support/LayerFixture.h"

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

class DirectSimFixture : public LayerTest::LayerHostFixture {
public:  // the helpers and parts the table cases reach
    void Build() override {
        const Services& services = Services::Current();
        services.productAnalytics->Initialize();
        services.attribution->Start(
            {"abc123def456", Sdk::AttributionEnvironment::Production, Sdk::AttributionLogLevel::Info});
        LayerHostFixture::Build();
    }
    void AddParts(GameObject* root) override {
        AddRemoteConfig(root);
        root->AddComponent<AnalyticsManager>();
        ads = AddDirectWrapper(root, listener);
        custom = AddFreeCoinsPolicy();
    }
    LogSink& Sink() override { return log; }

    // Launches and starts the SDK; returns once the start has answered.
    void LaunchAndStart() {
        Launch();
        ads->InitializeAdmob();
        RunUntil([&] { return plugins->AdmobIsInitialized != InitializationProcess::InProgress; }, 2.0);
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

    ThreadNotingSink log;
    SDKManager*& sdk = manager;
    AdMobAds* ads = nullptr;
    AdmobEventListener* listener = nullptr;
    CustomAdsScript* custom = nullptr;
};

}  // namespace DirectSimTest

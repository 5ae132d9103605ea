#pragma once
// The outside world of one simulator test: in-memory outbox, default shared preferences and log,
// simulator settings the test changes, and nothing left scheduled from the test before.

#include <gtest/gtest.h>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace SimTest {

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AppStatics::ResetAll();
        Engine::Services services;
        services.outbox = &outbox;
        services.androidDefaultPrefs = &sharedPrefs;
        services.prefs = &prefs;
        services.log = &log;
        services.simSettings = &settings;
        scope_.emplace(services);
    }
    void TearDown() override {
        scope_.reset();
        Engine::AppStatics::ResetAll();
    }

    // Runs whatever the simulators scheduled up to `seconds` on the simulated clock.
    void RunUntil(double seconds) { Sim::RunDueSdkWork(seconds); }

    std::vector<nlohmann::ordered_json> Events(std::string_view service) const { return outbox.Read(service); }
    bool Logged(std::string_view text) const { return log.Contains(text); }

    Engine::Outbox outbox;
    Engine::MemoryPrefsStore sharedPrefs, prefs;
    Engine::MemoryLogSink log;
    Sim::SimSettings settings;

private:
    std::optional<Engine::ScopedServices> scope_;
};

}  // namespace SimTest

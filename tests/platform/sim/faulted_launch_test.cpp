// The whole game launched against services failing at random by the default fault profile: start-up
// reaches the gameplay scene whatever fails, and the ad layer's invariants hold while it runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "autoplay/AdInvariants.h"
#include "platform/engine/Log.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/Registration.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/LoadFaultProfile.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/SimSettings.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.f / 30.f;

class FaultedLaunch : public ::testing::TestWithParam<uint64_t> {
protected:
    void SetUp() override {
        Tesslin::Scenes::Register(host);
        data.root = std::filesystem::temp_directory_path() /
                    ("tesslin-faulted-launch-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::remove_all(data.root);
        std::filesystem::create_directories(data.root);
        std::string profile = std::string(TESSLIN_SOURCE_DIR) + "/tests/soak/default-faults.json";
        ASSERT_EQ(Sim::LoadFaultProfile(profile, GetParam()), "");
    }
    void TearDown() override {
        app.reset();
        Sim::ClearFaultProfile();
        std::filesystem::remove_all(data.root);
    }

    SceneRegistry scenes;
    Host::HostRegistration host{scenes};
    Host::DataFolder data;
    MemoryLogSink log;
    Sim::SimSettings settings;
    RemoteConfigServer server;
    std::unique_ptr<Host::HeadlessApp> app;
};

TEST_P(FaultedLaunch, ReachesTheGameAndKeepsTheAdInvariants) {
    Host::HeadlessApp::Options options;
    options.data = data;
    options.seed = GetParam();
    options.services.log = &log;
    options.services.simSettings = &settings;
    options.services.remoteConfig = &server;
    // Launches on one data folder, as a player coming back does; each meets faults of its own.
    int reached = 0, silentBefore = 0;
    for (int launch = 0; launch < 4; ++launch) {
        app.reset();
        app = std::make_unique<Host::HeadlessApp>(host.scenes(), options);
        app->Launch(0, kFrame);
        Autoplay::AdInvariants invariants({&app->adViewer(), &app->directAds(), &app->mediationAds(), &app->outbox()});
        int frames = 0;
        // A frame, or a second of time under a full-screen ad (no frames run under one).
        auto step = [&] {
            if (app->AdCovers())
                app->PassTimeUnderAd(1.0);
            else
                app->Frame(kFrame);
            invariants.Check(app->runtime().clock.realtime, true);
        };
        while (app->runtime().ActiveScene().buildIndex != 1 && frames < 60 * 30) {
            step();
            ++frames;
        }
        // A plug-in whose start never answers keeps start-up waiting, as it is made to; anything
        // else that fails must not stop the game from coming up.
        if (app->runtime().ActiveScene().buildIndex != 1) {
            int silent = Sim::InstalledFaults()->SilentStartsMet();
            if (silent > silentBefore) {
                silentBefore = silent;
                continue;
            }
            std::string lines;
            for (const auto& line : log.Lines()) lines += line.text + "\n";
            FAIL() << "launch " << launch << ": start-up did not reach the game in " << frames << " frames\n" << lines;
        }
        ++reached;
        for (int i = 0; i < 30 * 30; ++i) step();
        EXPECT_TRUE(invariants.ok()) << "launch " << launch << ": " << ::testing::PrintToString(invariants.violations());
    }
    EXPECT_GE(reached, 2);
    auto met = Sim::InstalledFaults()->Met();
    EXPECT_FALSE(met.empty()) << "no fault was drawn";
}

INSTANTIATE_TEST_SUITE_P(Seeds, FaultedLaunch, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace

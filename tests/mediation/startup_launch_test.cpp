// A launch as on a phone, driven frame by frame: the start-up log in its order, and the time the
// splash screen takes on the simulated clock against the sum of the waits designed into start-up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Log.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/Registration.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/DirectAdsSim.h"
#include "platform/sim/MediationAdsSim.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/RemoteConfigSimulator.h"
#include "platform/sim/SimSettings.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;
using namespace QuorvelMediation;

class StartupLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        Tesslin::Scenes::Register(host);
        data.root =
            std::filesystem::temp_directory_path() / ("tesslin-startup-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data.root);
        std::filesystem::create_directories(data.root);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data.root);
    }

    // Launches at scene 0 and runs frames until the gameplay scene is the loaded one; the number of
    // frames that took, the launch's first included.
    int LaunchToGameplay(float frameTime, int limit = 4000) {
        Host::HeadlessApp::Options options;
        options.data = data;
        options.services.log = &log;
        options.services.simSettings = &settings;
        options.services.remoteConfig = &server;
        app = std::make_unique<Host::HeadlessApp>(host.scenes(), options);
        app->Launch(0, frameTime);
        int frames = 1;
        while (app->runtime().ActiveScene().buildIndex != 1 && frames < limit) {
            app->Frame(frameTime);
            ++frames;
        }
        return frames;
    }

    std::vector<std::string> LayerLines(std::string_view tag) const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.text.rfind(tag, 0) == 0) lines.push_back(line.text);
        return lines;
    }

    SceneRegistry scenes;
    Host::HostRegistration host{scenes};
    Host::DataFolder data;
    MemoryLogSink log;
    Sim::SimSettings settings;
    RemoteConfigServer server;
    std::unique_ptr<Host::HeadlessApp> app;
};

TEST_F(StartupLaunch, TheStartUpLogInItsOrder) {
    ASSERT_LT(LaunchToGameplay(1.f / 60.f), 4000);
    std::vector<std::string> lines = LayerLines("SDK Initialization");
    // The ping's answer may come at any point of the sequence: it is checked apart.
    std::vector<std::string> sequence;
    int pings = 0;
    for (const std::string& line : lines) {
        if (line.rfind("SDK Initialization : Ping Value : ", 0) == 0)
            ++pings;
        else
            sequence.push_back(line.substr(0, line.find(" : Time Taken")).substr(0, line.find(" : Time Takken")));
    }
    EXPECT_EQ(pings, 1);
    std::vector<std::string> expected = {
        "SDK Initialization : Order : GDPR",
        "SDK Initialization : Order : Firebase",
        "SDK Initialization : Order : Admob",
        "SDK Initialization : Order : Max",
        "SDK Initialization : Order : GA",
        "SDK Initialization : Order : Adjust",
        "SDK Initialization : " + std::string(70, '-'),
        "SDK Initialization : Initializing.......",
        "SDK Initialization : Plugin : GDPR : Status : Failed",  // no form outside the EEA
        "SDK Initialization : Plugin : Firebase : Status : Successfull",
        "SDK Initialization : Plugin : Admob : Status : Successfull",
        "SDK Initialization : Plugin : Max : Status : Successfull",
        "SDK Initialization : Plugin : GA : Status : Successfull",
        "SDK Initialization : Adjust Environment : Production",
        "SDK Initialization : Plugin : Adjust : Status : Successfull",
        "SDK Initialization : All Plugins : Successfull",
    };
    EXPECT_EQ(sequence, expected);
}

// Start-up's waits as designed: 1 s before the first plug-in; each plug-in's answer in turn (the
// consent platform's information update; the remote-configuration service's dependency check,
// defaults, fetch and activation; the two ad networks' starts; product analytics and attribution
// start at once); 1 s of real time before completion is declared while the loading screen is in
// use; 1 s from completion to the end of the app-open step. On top of the waits come whole frames
// where one step hands over to the next: the launch's own first frame, one frame point for each
// of the remote service's two answers that take no time, the frame after an instant start in which
// its routine sees it finished (product analytics, attribution), and the frame in which the
// gameplay scene that the splash screen asked for is loaded.
TEST_F(StartupLaunch, StartUpTimeOnTheSimulatedClockIsTheSumOfItsWaits) {
    // A frame time that divides every wait, so that no wait is rounded up to a whole frame.
    const float frameTime = 0.05f;
    int frames = LaunchToGameplay(frameTime);

    const Sim::RemoteConfigLatency remote;
    const double waits[] = {
        1.0,                                                                        // before the first plug-in
        Sim::ConsentKitSim::kUpdateSeconds,                                         // consent (no form here)
        remote.dependencyCheck + remote.defaults + remote.fetch + remote.activate,  // remote configuration
        Sim::DirectAdsSim::kStartSeconds,                                           // direct ad network
        Sim::MediationAdsSim::kStartSeconds,                                        // mediation network
        1.0,                                                                        // the loading screen's second
        1.0,                                                                        // the app-open step
    };
    double designed = 0;
    for (double wait : waits)
        designed += wait;
    const int handOffFrames = 1 + 2 + 2 + 1;
    int designedFrames = static_cast<int>(std::lround(designed / frameTime)) + handOffFrames;

    std::cout << "start-up on the simulated clock: " << frames << " frames of " << frameTime
              << " s = " << frames * frameTime << " s; designed: " << designed
              << " s of waits = " << designedFrames - handOffFrames << " frames, plus " << handOffFrames
              << " frames of hand-over = " << designedFrames << " frames\n";
    EXPECT_EQ(frames, designedFrames);
    EXPECT_EQ(app->runtime().ActiveScene().buildIndex, 1);
}

}  // namespace

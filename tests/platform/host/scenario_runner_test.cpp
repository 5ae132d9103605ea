/*
 * Plays short scripts through a ScenarioRunner and checks what a caller sees of it: the exit
 * status, the report text and the data folder. Tests that name a folder go through Play, each
 * below a temporary root of its own. The default-folder test builds its runner itself, since it
 * has to look at the folder both before and after the runner is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;
using namespace Engine::Host;

class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestScenes::Register(host);
        Tesslin::Scenes::Register(host);
        // Process id and test name keep parallel runs apart; a leftover under the same name is
        // cleared before use.
        root =
            std::filesystem::temp_directory_path() / ("tesslin-runner-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    struct Result {
        int status;
        std::string output;
    };
    Result Play(const std::string& script, uint64_t seed, const std::string& folder) {
        std::ostringstream out;
        ScenarioRunner::Options options;
        options.file = "inline.scn";
        options.dataDir = root / folder;
        options.seed = seed;
        int status;
        {
            // The runner is gone before the result is built, so a second Play on the same folder
            // never overlaps the first.
            ScenarioRunner runner(host, options, out);
            status = runner.Run(script);
        }
        return {status, out.str()};
    }

    // Must stay above host, which is constructed from it.
    SceneRegistry scenes;
    HostRegistration host{scenes};
    std::filesystem::path root;
};

TEST_F(ScenarioRunnerTest, GivenDataFolderIsKeptAndReused) {
    Play("launch-scene 100\nwait 0.1\nquit\n", 1, "kept");
    EXPECT_TRUE(std::filesystem::exists(root / "kept" / "prefs.db"));
    Result again =
        Play("expect prefs Launches == 1\nlaunch-scene 100\nexpect value LifeProbe.launches == 2\n", 1, "kept");
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(ScenarioRunnerTest, DefaultDataFolderIsFreshAndRemoved) {
    std::ostringstream out;
    ScenarioRunner::Options options;
    options.file = "inline.scn";
    std::filesystem::path used;
    {
        ScenarioRunner runner(host, options, out);
        used = runner.data().root;
        EXPECT_EQ(runner.Run("expect prefs Launches == 0\nlaunch-scene 100\nexpect prefs Launches == 1\n"), 1);
        EXPECT_TRUE(std::filesystem::exists(used));
    }
    // A key that was never written fails even against 0. Status 1 is a failed expectation; a
    // script error gives 2.
    EXPECT_NE(out.str().find("FAIL inline.scn:1: expect prefs Launches == 0 (missing)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(used));
}

TEST_F(ScenarioRunnerTest, RelaunchingARunningAppIsAScriptError) {
    Result r = Play("launch-scene 100\nlaunch-scene 100\n", 1, "twice");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("inline.scn:2: error: the app is already running (quit or kill it first)"),
              std::string::npos)
        << r.output;
}

}  // namespace

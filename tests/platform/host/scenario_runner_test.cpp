#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/engine/SqlitePrefsStore.h"
#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;
using namespace Engine::Host;

class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestScenes::Register(scenes);
        Tesslin::Scenes::Register(scenes);
        root =
            std::filesystem::temp_directory_path() / ("tesslin-runner-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    struct Result {
        int status;
        std::string output;
        std::string fingerprint;  // saved values and the log file, as a hash
    };
    Result Play(const std::string& script, uint64_t seed, const std::string& folder) {
        std::ostringstream out;
        ScenarioRunner::Options options;
        options.file = "inline.scn";
        options.dataDir = root / folder;
        options.seed = seed;
        int status;
        {
            ScenarioRunner runner(scenes, options, out);
            status = runner.Run(script);
        }
        std::ostringstream state;
        auto prefs = SqlitePrefsStore::Open(root / folder / "prefs.db");
        for (const auto& [key, value] : prefs->All()) {
            state << key << "=";
            if (const auto* i = std::get_if<int32_t>(&value))
                state << *i;
            else
                state << std::get<std::string>(value);
            state << "\n";
        }
        std::ifstream log(root / folder / "tesslin.log");
        state << log.rdbuf();
        return {status, out.str(), std::to_string(std::hash<std::string>{}(state.str()))};
    }

    SceneRegistry scenes;
    std::filesystem::path root;
};

constexpr const char* kJourney =
    "launch-scene 100\n"
    "wait 2.5\n"
    "prefs Coins 7\n"
    "kill\n"
    "editor SceneHopper.hopAfter 0.5\n"
    "launch-scene 100\n"
    "wait 1\n"
    "expect scene 101\n"
    "quit\n";

TEST_F(ScenarioRunnerTest, SameSeedSameEndState) {
    Result first = Play(kJourney, 42, "a");
    Result second = Play(kJourney, 42, "b");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, "1 passed, 0 failed\n");
    EXPECT_EQ(first.fingerprint, second.fingerprint);
    // The seed really reaches the draws: another one ends elsewhere.
    Result other = Play(kJourney, 43, "c");
    EXPECT_NE(first.fingerprint, other.fingerprint);
}

// The gameplay scene draws for gifts, skies and coin bursts: a played session ends the same way
// for the same seed.
constexpr const char* kSession =
    "prefs TutorialDone 1\n"
    "prefs Gold 1000\n"
    "prefs \"BulletGridCell :(0, 0)\" -1\n"
    "prefs \"BulletGridCell :(1, 0)\" -1\n"
    "prefs \"BulletGridCell :(2, 0)\" 12\n"
    "launch-scene 1\n"
    "wait 2.5\n"
    "tap-cell 0 0\n"
    "tap-cell 1 0\n"
    "tap SpawnBulletBtn\n"
    "wait 1\n"
    "kill\n"
    "launch-scene 1\n"
    "wait 1\n"
    "quit\n";

TEST_F(ScenarioRunnerTest, SameSeedSameEndStateOfAPlayedSession) {
    Result first = Play(kSession, 5, "g1");
    Result second = Play(kSession, 5, "g2");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.fingerprint, second.fingerprint);
}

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
        ScenarioRunner runner(scenes, options, out);
        used = runner.data().root;
        EXPECT_EQ(runner.Run("expect prefs Launches == 0\nlaunch-scene 100\nexpect prefs Launches == 1\n"), 1);
        EXPECT_TRUE(std::filesystem::exists(used));
    }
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

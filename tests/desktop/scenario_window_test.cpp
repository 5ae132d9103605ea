// `--scenario FILE --window WxH` draws the run as it plays, on the driver's simulated clock: its
// `screenshot` lines write the last drawn frame at the window's size (the tutorial board is the
// golden image the game draws in-process); one that cannot be written is a wrong script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/DesktopFixture.h"

namespace DesktopTest {
namespace {

class ScenarioWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tesslin-scenario-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the script with the given extra arguments; the exit status.
    int Play(const std::string& script, const std::string& arguments, const std::string& environment = "") {
        const std::filesystem::path file = dir_ / "run.scn";
        std::ofstream(file) << script;
        const std::string command = environment + " SDL_VIDEODRIVER=offscreen " + std::string(TESSLIN_EXECUTABLE) +
                                    " --scenario " + file.string() + " " + arguments + " > " +
                                    (dir_ / "out.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const {
        std::ifstream in(dir_ / "out.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};

TEST_F(ScenarioWindow, TheScreenshotIsTheBoardTheGameDraws) {
    const std::filesystem::path picture = dir_ / "board.png";
    ASSERT_EQ(Play("launch-scene 1\nwait 2\nscreenshot " + picture.string() + "\n", "--window 540x960"), 0) << Output();
    auto frame = Engine::Desktop::ReadPng(picture);
    ASSERT_TRUE(frame) << Output();
    ExpectMatchesGolden(*frame, "merge-tutorial-board");
}

// A full-screen ad up while the script waits: no frame of the game runs, yet the screenshot is the
// phone's screen, the ad's cover over everything; once it has gone the game is seen again.
TEST_F(ScenarioWindow, AScreenshotUnderAFullScreenAdShowsTheAd) {
    const std::filesystem::path before = dir_ / "before.png", under = dir_ / "under.png", after = dir_ / "after.png";
    // The engine's board test scene: white cells on the dark clear colour, and no layer of its own
    // to show ads; the mediation SDK is driven alone.
    const std::string script =
        "launch-scene 102\n"
        "call MediationAds.SetSdkKey \"sim-key\"\n"
        "call MediationAds.InitializeSdk\n"
        "wait 0.6\n"
        "call MediationAds.LoadRewardedAd \"5d0e6f1a2b3c4d7e\"\n"
        "wait 5.5\n"
        "expect value MediationAds.rewardedLoaded == 1\n"
        "screenshot " +
        before.string() +
        "\n"
        "sim viewer watch for 3\n"
        "call MediationAds.ShowRewardedAd \"5d0e6f1a2b3c4d7e\"\n"
        "wait 1\n"
        "expect value AdViewer.showing == 1\n"
        "screenshot " +
        under.string() +
        "\n"
        "wait 2.5\n"
        "expect value AdViewer.showing == 0\n"
        "screenshot " +
        after.string() + "\n";
    ASSERT_EQ(Play(script, "--window 360x640"), 0) << Output();
    auto a = Engine::Desktop::ReadPng(before), b = Engine::Desktop::ReadPng(under), c = Engine::Desktop::ReadPng(after);
    ASSERT_TRUE(a && b && c) << Output();
    // The cover is one dark colour but for its texts and buttons.
    auto coverPixels = [](const Engine::Picture& p) {
        long n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* px = p.At(x, y);
                n += std::abs(px[0] - 26) <= 2 && std::abs(px[1] - 28) <= 2 && std::abs(px[2] - 38) <= 2;
            }
        return static_cast<double>(n) / (p.width * p.height);
    };
    ASSERT_GT(a->At(180, 300)[0], 200) << "no white cell of the board before the ad";
    EXPECT_LT(coverPixels(*a), 0.5) << "the game looked like the cover before the ad";
    EXPECT_GT(coverPixels(*b), 0.9) << "the screenshot under the ad does not show it";
    EXPECT_LT(coverPixels(*c), 0.5) << "the cover stayed after the ad";
    EXPECT_EQ(Compare(*a, *c, 12).pixelsOff, 0) << "the game is not seen again as it was";
}

TEST_F(ScenarioWindow, TheScreenshotHasTheWindowsSize) {
    const std::filesystem::path picture = dir_ / "small.png";
    ASSERT_EQ(Play("launch-scene 1\nwait 0.5\nscreenshot " + picture.string() + "\n", "--window 360x640"), 0)
        << Output();
    auto frame = Engine::Desktop::ReadPng(picture);
    ASSERT_TRUE(frame) << Output();
    EXPECT_EQ(frame->width, 360);
    EXPECT_EQ(frame->height, 640);
}

TEST_F(ScenarioWindow, AScreenshotThatCannotBeWrittenIsAWrongScript) {
    const std::string nowhere = (dir_ / "no" / "such" / "folder" / "x.png").string();
    EXPECT_EQ(Play("launch-scene 1\nscreenshot " + nowhere + "\n", "--window 540x960"), 2);
    EXPECT_NE(Output().find(":2:"), std::string::npos) << Output();
}

// The run's sound goes to the sound device on the simulated clock: SDL's disk driver writes what it
// played to a file, which holds the game's music for at least as long as the run's simulated time
// (the driver writes silence of its own when nothing is queued, never less than was played).
TEST_F(ScenarioWindow, TheRunsSoundReachesTheDeviceForTheRunsTime) {
    const std::filesystem::path heard = dir_ / "heard.raw";
    ASSERT_EQ(Play("launch-scene 1\nwait 1.5\nquit\n", "--window 360x640",
                   "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + heard.string()),
              0)
        << Output();
    EXPECT_EQ(Output().find("without sound"), std::string::npos) << Output();
    ASSERT_TRUE(std::filesystem::exists(heard)) << Output();
    std::vector<float> samples(std::filesystem::file_size(heard) / sizeof(float));
    std::ifstream(heard, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    EXPECT_GE(samples.size(), static_cast<std::size_t>(1.5 * 44100));
    const auto loud = std::count_if(samples.begin(), samples.end(), [](float v) { return std::fabs(v) > 1e-3f; });
    EXPECT_GT(loud, 44100 / 2) << "the music was not heard";
}

TEST_F(ScenarioWindow, WithTheDummySoundDriverTheRunIsDrawnWithoutSound) {
    ASSERT_EQ(Play("launch-scene 1\nwait 0.5\n", "--window 360x640", "SDL_AUDIODRIVER=dummy"), 0) << Output();
    EXPECT_NE(Output().find("drawing without sound"), std::string::npos) << Output();
}

}  // namespace
}  // namespace DesktopTest

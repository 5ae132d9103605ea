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

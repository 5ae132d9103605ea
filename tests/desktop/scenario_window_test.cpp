// `--scenario FILE --window WxH` draws the run as it plays, on the driver's simulated clock: its
// `screenshot` lines write the last drawn frame at the window's size (the tutorial board is the
// golden image the game draws in-process); one that cannot be written is a wrong script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    int Play(const std::string& script, const std::string& arguments) {
        const std::filesystem::path file = dir_ / "run.scn";
        std::ofstream(file) << script;
        const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(TESSLIN_EXECUTABLE) + " --scenario " +
                                    file.string() + " " + arguments + " > " + (dir_ / "out.txt").string() + " 2>&1";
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

}  // namespace
}  // namespace DesktopTest

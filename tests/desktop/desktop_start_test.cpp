// Where the window starts and what `--screenshot` writes: at the start-up scene when the build has
// one, its screenshot the first frame of the scene start-up opens (reached on the simulated clock),
// none when start-up never opens one; at the gameplay scene when there is no start-up scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "desktop/DesktopFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/host/desktop/DesktopApp.h"

namespace DesktopTest {
namespace {

using namespace Engine;

int g_gameFrames = 0;

// A start-up that opens the game after a while of the real-time clock, as the splash does.
class OpensTheGame : public MonoBehaviour {
public:
    float after = 0.5f;
    void Inspect(Inspector&) override {}

protected:
    void Update() override {
        if (Time::realtimeSinceStartup() >= after) SceneManager::LoadScene(Desktop::kGameplayScene);
    }
};

class CountsFrames : public MonoBehaviour {
public:
    void Inspect(Inspector&) override {}

protected:
    void Update() override { ++g_gameFrames; }
};

// A camera looking at a box that fills its view, in one pure colour.
void Scenery(const Color& colour) {
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->localPosition = {0.f, 0.f, -3.f};
    eye->AddComponent<Camera>();
    GameObject* box = GameObject::Create("Wall");
    box->transform()->localScale = Vector3::One() * 20.f;
    box->transform()->localPosition = {0.f, 0.f, 12.f};
    box->AddComponent<MeshRenderer>()->color = colour;
}

class DesktopStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_gameFrames = 0;
        dir_ =
            std::filesystem::temp_directory_path() / ("tesslin-start-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        options_.data.root = dir_ / "data";
        options_.width = 180;
        options_.height = 320;
        options_.screenshot = dir_ / "first.png";
        scenes_.Add(Desktop::kGameplayScene, "game", [] {
            Scenery(Color{0.f, 1.f, 0.f});
            GameObject::Create("Counter")->AddComponent<CountsFrames>();
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void AddStartUp(bool opensTheGame) {
        scenes_.Add(Desktop::kStartUpScene, "start-up", [opensTheGame] {
            Scenery(Color{1.f, 0.f, 0.f});
            if (opensTheGame) GameObject::Create("Splash")->AddComponent<OpensTheGame>();
        });
    }
    int Run() { return Desktop::RunDesktop(scenes_, options_, err_); }
    // The middle pixel's dominant channel (0 red, 1 green), -1 without a picture.
    int MiddleChannel() const {
        auto picture = Desktop::ReadPng(*options_.screenshot);
        if (!picture) return -1;
        EXPECT_EQ(picture->width, 180);
        EXPECT_EQ(picture->height, 320);
        const uint8_t* px = picture->At(90, 160);
        return px[0] > px[1] ? 0 : 1;
    }

    std::filesystem::path dir_;
    SceneRegistry scenes_;
    Desktop::DesktopOptions options_;
    std::ostringstream err_;
};

TEST_F(DesktopStart, TheWindowStartsAtTheStartUpSceneWhereThereIsOne) {
    EXPECT_EQ(Desktop::FirstScene(scenes_), Desktop::kGameplayScene);
    AddStartUp(true);
    EXPECT_EQ(Desktop::FirstScene(scenes_), Desktop::kStartUpScene);
}

TEST_F(DesktopStart, TheScreenshotIsTheFirstFrameOfTheSceneStartUpOpens) {
    AddStartUp(true);
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(MiddleChannel(), 1) << "the start-up scene was written, not the game";
    EXPECT_EQ(g_gameFrames, 1);
}

TEST_F(DesktopStart, WithoutAStartUpSceneTheScreenshotIsTheGamesFirstFrame) {
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(MiddleChannel(), 1);
    EXPECT_EQ(g_gameFrames, 1);
}

TEST_F(DesktopStart, AStartUpThatNeverOpensTheGameWritesNoScreenshot) {
    AddStartUp(false);
    options_.startUpLimit = 1.f;
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(err_.str().find("start-up did not open the game"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(*options_.screenshot));
    EXPECT_EQ(g_gameFrames, 0);
}

}  // namespace
}  // namespace DesktopTest

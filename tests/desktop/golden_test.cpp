// The merge phase drawn offscreen at the phone size of the window, against golden images: the
// fresh tutorial board, and the settings panel opened with a tap.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "desktop/DesktopFixture.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/host/HeadlessApp.h"
#include "scenes/GameScenes.h"

namespace DesktopTest {
namespace {

using namespace Engine;

// Runs the game with a real renderer in an offscreen window and a data folder of its own, so each
// test starts from a fresh save.
class MergePhaseImages : public ::testing::Test {
protected:
    void SetUp() override {
        Tesslin::Scenes::Register(scenes_);
        // The process id and the test name keep tests that run at the same time apart. Any folder
        // left under the same name is deleted first, since old preferences would change the
        // picture.
        data_.root =
            std::filesystem::temp_directory_path() / ("tesslin-golden-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_.root);
        std::filesystem::create_directories(data_.root);
        // Null if the window could not be opened. The failure is already recorded by then, so the
        // tests just return early.
        window_ = OpenOffscreen(540, 960);
    }
    // The app goes before the window that was attached to its runtime, and the data folder goes
    // last, when the app no longer uses it.
    void TearDown() override {
        app_.reset();
        window_.reset();
        std::filesystem::remove_all(data_.root);
    }

    // Must be called before Launch so that the app finds the value when it starts. The store is
    // closed again when this function returns.
    void SavedBeforeLaunch(const std::string& key, int32_t value) {
        auto store = SqlitePrefsStore::Open(data_.Prefs());
        store->Set(key, PrefValue{value});
    }

    void Launch() {
        Host::HeadlessApp::Options options;
        options.data = data_;
        // Attaches the window as soon as the runtime exists, before the frames of Launch are run.
        options.onRuntimeCreated = [this](Runtime& runtime) { window_->Attach(runtime); };
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(1, kFrame);
    }
    void Wait(float seconds) {
        // The small margin keeps rounding in the summed float from adding a frame: Wait(0.25f)
        // runs exactly 15 frames.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame)
            app_->Frame(kFrame);
    }
    // A finger tap in the middle of the named button, through the event system.
    void Tap(const std::string& buttonObject) {
        // Press and release each get a frame of their own, so the event system sees the pointer
        // down and then up. A failed ASSERT leaves only this helper, not the test that called it.
        GameObject* object = app_->runtime().FindObject(buttonObject);
        ASSERT_NE(object, nullptr) << buttonObject;
        auto centre = object->GetComponent<RectTransform>()->ScreenCenter();
        ASSERT_TRUE(centre);
        app_->runtime().pointer.Press(*centre);
        app_->Frame(kFrame);
        app_->runtime().pointer.Release();
        app_->Frame(kFrame);
    }
    Picture Frame() { return window_->renderer().ReadBack(); }

    static constexpr float kFrame = 1.f / 60.f;
    SceneRegistry scenes_;
    Host::DataFolder data_;
    std::unique_ptr<Desktop::Window> window_;
    std::unique_ptr<Host::HeadlessApp> app_;
};

TEST_F(MergePhaseImages, FreshTutorialBoard) {
    if (!window_) return;
    Launch();
    Wait(2.f);
    ExpectMatchesGolden(Frame(), "merge-tutorial-board");
}

TEST_F(MergePhaseImages, BulletDraggedHalfwayToItsPair) {
    if (!window_) return;
    Launch();
    Wait(2.f);
    // The tutorial's two level-1 bullets rest in cells (0, 0) and (1, 0).
    auto* grid = app_->runtime().FindObjectOfType<Tesslin::BulletsGrid>();
    ASSERT_NE(grid, nullptr);
    Tesslin::BulletsGridCell* cell = grid->gridCells(0, 0).Get();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->bullet.Get(), nullptr);
    const Vector2 from = cell->GetComponent<RectTransform>()->ScreenCenter().value_or(Vector2{});
    const Vector2 to = from + Vector2{60.f, 70.f};
    app_->runtime().pointer.Press(from);
    app_->Frame(kFrame);
    // Moves in six equal steps, one per frame, so the game sees a drag and not a jump. The pointer
    // is never released, so the picture shows the bullet still held.
    for (int step = 1; step <= 6; ++step) {
        app_->runtime().pointer.MoveTo(from + (to - from) * (static_cast<float>(step) / 6.f));
        app_->Frame(kFrame);
    }
    Wait(0.25f);
    ExpectMatchesGolden(Frame(), "merge-drag-in-progress");
}

TEST_F(MergePhaseImages, AHapticFlashLightsTheEdgesOnly) {
    if (!window_) return;
    Launch();
    Wait(1.f);
    const Picture calm = Frame();
    window_->renderer().SetEdgeFlash(1.f);
    // Draws again without advancing the game, so the flash is the only thing that can differ
    // between the two pictures.
    window_->renderer().Draw(app_->runtime());
    const Picture flashed = Frame();
    auto brightness = [](const Picture& p, int x, int y) {
        const uint8_t* px = p.At(x, y);
        return px[0] + px[1] + px[2];
    };
    // One point near each edge of the 540 by 960 picture, 2 or 3 pixels in. Each must gain more
    // than 20 on the sum of its three channels, which ranges from 0 to 765.
    for (auto [x, y] : {std::pair{2, 480}, {537, 300}, {270, 2}, {100, 957}})
        EXPECT_GT(brightness(flashed, x, y), brightness(calm, x, y) + 20) << x << "," << y;
    // Points well inside must keep exactly the same brightness; even a faint spill of the flash
    // fails here.
    for (auto [x, y] : {std::pair{270, 480}, {100, 300}, {400, 800}})
        EXPECT_EQ(brightness(flashed, x, y), brightness(calm, x, y)) << x << "," << y;
}

TEST_F(MergePhaseImages, SettingsPanel) {
    if (!window_) return;
    SavedBeforeLaunch("TutorialDone", 1);
    Launch();
    Wait(1.f);
    Tap("SettingsBtn");
    Wait(0.5f);
    // Checked before the picture, so a tap that did not open the panel is reported as that and not
    // as a count of differing pixels.
    ASSERT_TRUE(app_->runtime().FindObject("SettingsPanel")->activeInHierarchy());
    ExpectMatchesGolden(Frame(), "merge-settings-panel");
}

}  // namespace
}  // namespace DesktopTest

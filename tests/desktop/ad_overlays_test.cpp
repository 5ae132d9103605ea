// The layer's own ad calls drawn as a phone shows them: the ad test panel (scene 2) starts the
// plug-ins against the simulated networks; its buttons put a banner at the bottom of the window and
// an interstitial over all of it, whose close button, pressed as the mouse presses it, closes it
// through the phone's screen and the network reports it closed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "desktop/DesktopFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/desktop/DesktopApp.h"
#include "platform/host/desktop/Overlays.h"
#include "scenes/GameScenes.h"

namespace DesktopTest {
namespace {

using namespace Engine;

class AdTestPanelInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = OpenOffscreen(540, 960);
        if (!window_) return;
        Tesslin::Scenes::Register(scenes_);
        data_.root = std::filesystem::temp_directory_path() / ("tesslin-ad-panel-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_.root);
        std::filesystem::create_directories(data_.root);
        window_->renderer().SetOverlay(
            [this](Desktop::OverlayPainter& painter, int w, int h) { overlays_.Draw(painter, w, h); });
        Host::HeadlessApp::Options options;
        options.data = data_;
        // Start-up and the first loads take the better part of a minute: played undrawn on a screen
        // of the window's size, and drawn from the buttons on.
        options.onRuntimeCreated = [](Runtime& runtime) {
            runtime.screenWidth = 540;
            runtime.screenHeight = 960;
        };
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(2, kFrame);
        overlays_.Watch(&app_->android(), &app_->consentKit(), &app_->adViewer());
        for (int i = 0; i < 45 * 60; ++i)
            app_->Frame(kFrame);
        window_->Attach(app_->runtime());
        app_->Frame(kFrame);
    }
    void TearDown() override {
        if (app_) app_->Quit();
        app_.reset();
        window_.reset();
        std::filesystem::remove_all(data_.root);
    }

    // A click as the window's loop hands it on: the overlays first, else the game's finger.
    void Click(Vector2 at) {
        if (!overlays_.Press(at, 540, 960)) {
            app_->runtime().pointer.Press(at);
            Desktop::Advance(*app_, window_->renderer(), kFrame);
            app_->runtime().pointer.Release();
        }
        Desktop::Advance(*app_, window_->renderer(), kFrame);
    }
    void ClickButton(const std::string& name) {
        GameObject* button = app_->runtime().FindObject(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->activeInHierarchy()) << name;
        auto centre = button->GetComponent<RectTransform>()->ScreenCenter();
        ASSERT_TRUE(centre) << name;
        Click(*centre);
    }
    const uint8_t* At(Vector2 p) const {
        frame_ = window_->renderer().ReadBack();
        return frame_.At(static_cast<int>(p.x), frame_.height - 1 - static_cast<int>(p.y));
    }

    static constexpr float kFrame = 1.f / 60.f;
    std::unique_ptr<Desktop::Window> window_;
    SceneRegistry scenes_;
    Host::DataFolder data_;
    Desktop::Overlays overlays_;
    std::unique_ptr<Host::HeadlessApp> app_;
    mutable Picture frame_;
};

TEST_F(AdTestPanelInAWindow, ItsBannerAndInterstitialAreDrawnAndTheCloseButtonClosesIt) {
    if (!window_) return;
    ASSERT_TRUE(app_->runtime().FindObject("AdsButtonObject")->activeInHierarchy()) << "start-up never ended";

    // The banner at the bottom centre: a standard one, 320 x 50 dp.
    ClickButton("ShowBanner");
    auto views = overlays_.AdViewsLayout(540, 960);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].format, "banner");
    EXPECT_NEAR(views[0].place.x, 30.f, 0.5f);
    EXPECT_NEAR(views[0].place.y, 0.f, 0.5f);
    EXPECT_NEAR(views[0].place.width, 480.f, 0.5f);
    EXPECT_NEAR(views[0].place.height, 75.f, 0.5f);
    EXPECT_GT(At({34.f, 71.f})[0], 200) << "the banner is not drawn";
    ClickButton("HideBanner");
    EXPECT_TRUE(overlays_.AdViewsLayout(540, 960).empty());

    // The direct network's interstitial covers everything, the panel's buttons included.
    ClickButton("AdmobIntersitial");
    ASSERT_TRUE(overlays_.adCoverShown());
    auto cover = overlays_.AdCoverLayout(540, 960);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->kind, "Interstitial from the direct network");
    const uint64_t frames = app_->runtime().clock.frameCount;
    for (int i = 0; i < 30; ++i)
        Desktop::Advance(*app_, window_->renderer(), kFrame);
    EXPECT_EQ(app_->runtime().clock.frameCount, frames) << "the game ran under the ad";
    GameObject* showBanner = app_->runtime().FindObject("ShowBanner");
    const Vector2 underneath = showBanner->GetComponent<RectTransform>()->ScreenCenter().value_or(Vector2{});
    Click(underneath);
    EXPECT_TRUE(overlays_.adCoverShown()) << "a press beside the close button ended the ad";
    EXPECT_TRUE(overlays_.AdViewsLayout(540, 960).empty()) << "the press went through to the panel";

    Click(cover->buttons.front().second.center());
    EXPECT_FALSE(app_->adViewer().Covers());
    for (int i = 0; i < 10; ++i)
        Desktop::Advance(*app_, window_->renderer(), kFrame);
    EXPECT_GT(app_->runtime().clock.frameCount, frames) << "the game did not come back";
    EXPECT_TRUE(app_->runtime().focused());
    EXPECT_EQ(app_->directAds().Heard("interstitialClosed"), 1);
}

}  // namespace
}  // namespace DesktopTest

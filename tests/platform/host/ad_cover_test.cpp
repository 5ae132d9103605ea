// The headless host under a full-screen ad: no frames run and the app has lost the focus while the
// ad is up, real time goes on under it, and the first frame after it spans that time, capped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"

namespace {

using namespace Engine;

// Counts its own Update calls and focus messages, and keeps the unscaled length of the latest
// frame, so a test can tell whether a frame ran and how long it was.
class CoverProbe : public MonoBehaviour {
public:
    int updates = 0, focusLost = 0, focusBack = 0;
    float lastDelta = 0;
    void Update() override {
        ++updates;
        lastDelta = Time::unscaledDeltaTime();
    }
    // The conditional gives an lvalue, so the single increment lands on whichever counter matches
    // the new state.
    void OnApplicationFocus(bool focused) override { ++(focused ? focusBack : focusLost); }
};

class HeadlessAdCover : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("tesslin-ad-cover-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // Runs when the scene is built, so probe is null until Launch has loaded scene 0.
        scenes_.Add(0, "Probe", [this] { probe = GameObject::Create("Probe")->AddComponent<CoverProbe>(); });
        Host::HeadlessApp::Options options;
        options.data.root = folder_;
        // The host gets a pointer, so values a test sets after the launch, such as viewerSeconds,
        // still take effect.
        options.services.simSettings = &settings;
        app = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app->Launch(0, kFrame);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(folder_);
    }
    // Steps until real time has grown by the given seconds, asking before each step whether an ad
    // is up, since an ad may end midway. The 1e-9 keeps rounding in the sum from adding a step:
    // 0.6 s is 36 steps of 1/60 s.
    void Frames(double seconds) {
        double end = app->runtime().clock.realtime + seconds;
        while (app->runtime().clock.realtime + 1e-9 < end)
            app->AdCovers() ? app->PassTimeUnderAd(kFrame) : app->Frame(kFrame);
    }

    Sim::SimSettings settings;
    std::unique_ptr<Host::HeadlessApp> app;
    CoverProbe* probe = nullptr;

private:
    std::filesystem::path folder_;
    SceneRegistry scenes_;
};

TEST_F(HeadlessAdCover, NoFramesAndNoFocusWhileAnAdIsUpThenOneCappedFrame) {
    Sim::MediationAdsSim& sdk = app->mediationAds();
    sdk.SetSdkKey("key");
    sdk.InitializeSdk();
    Frames(0.6);
    settings.SetLoad("mediation", "interstitial", Sim::LoadOutcome::Fill, 1.0);
    sdk.LoadInterstitial("3f5a9c0e1b2d4867");
    // Just longer than the 1.0 s load time set above.
    Frames(1.1);
    ASSERT_TRUE(sdk.IsInterstitialReady("3f5a9c0e1b2d4867"));

    settings.viewerSeconds = 3;
    sdk.ShowInterstitial("3f5a9c0e1b2d4867");
    // The ad was shown between frames, so the host has to be brought up to date by hand before its
    // cover and focus are checked.
    app->FollowCover();
    ASSERT_TRUE(app->AdCovers());
    EXPECT_FALSE(app->runtime().focused());
    EXPECT_EQ(probe->focusLost, 1);
    const int updates = probe->updates;
    const double shownAt = app->runtime().clock.realtime, unscaledAt = app->runtime().clock.unscaledTime;
    app->Frame(kFrame);  // refused: no frame runs under the ad
    Frames(2.9);
    EXPECT_TRUE(app->AdCovers());
    EXPECT_EQ(probe->updates, updates);
    EXPECT_DOUBLE_EQ(app->runtime().clock.unscaledTime, unscaledAt);
    // The tolerance is a little over one step of 0.0167 s, the most by which Frames can overshoot.
    EXPECT_NEAR(app->runtime().clock.realtime, shownAt + 2.9, 0.02);

    while (app->AdCovers())  // until the ad's time is up: then the focus comes back
        app->PassTimeUnderAd(kFrame);
    EXPECT_TRUE(app->runtime().focused());
    EXPECT_EQ(probe->focusBack, 1);
    const double endedAt = app->runtime().clock.realtime;
    EXPECT_NEAR(endedAt, shownAt + 3, 0.02);
    EXPECT_EQ(probe->updates, updates);
    // The time under the ad reaches the game once, as one long frame, capped as any.
    app->Frame(kFrame);
    EXPECT_EQ(probe->updates, updates + 1);
    EXPECT_FLOAT_EQ(probe->lastDelta, app->runtime().clock.maximumDeltaTime);
    // Real time already grew under the ad, so this frame adds only its own step to it, while
    // unscaled time takes the capped jump.
    EXPECT_NEAR(app->runtime().clock.realtime, endedAt + kFrame, 1e-6);
    EXPECT_NEAR(app->runtime().clock.unscaledTime, unscaledAt + app->runtime().clock.maximumDeltaTime, 1e-4);
    app->Frame(kFrame);
    // What exceeded the cap is dropped, not carried into the next frame.
    EXPECT_FLOAT_EQ(probe->lastDelta, kFrame);
}

TEST_F(HeadlessAdCover, BackgroundingTakesTheAdAwayWithoutItsCloseEvent) {
    Sim::DirectAdsSim& sdk = app->directAds();
    sdk.Initialize(nullptr);
    Frames(0.6);
    std::shared_ptr<Sdk::InterstitialAd> ad;
    sdk.LoadInterstitial("unit", {}, [&](auto loaded, auto) { ad = loaded; });
    Frames(1.1);
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show();
    app->FollowCover();
    ASSERT_TRUE(app->AdCovers());
    Frames(1);
    app->DismissAdByBackground();
    EXPECT_FALSE(app->AdCovers());
    EXPECT_FALSE(app->runtime().focused()) << "the app is in the background now";
    // Dismissal left the app without focus, so the return to the foreground is played by hand.
    app->runtime().SetFocus(true);
    // Long enough for a late close event to show up if one were still pending.
    Frames(10);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(app->adViewer().dismissed(), 1);
}

}  // namespace

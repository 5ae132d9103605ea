// What the simulated Android device puts on the screen is drawn over the game and answers the
// mouse as a phone's screen would: toasts one at a time for their length, the alert dialog over a
// dimmed game, its buttons pressed through the simulator, and no press reaching the game while it
// is up; the consent form; the ad networks' banners at their places and a full-screen ad covering
// everything until its close button or its time ends it.

#include "platform/host/desktop/Overlays.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/DesktopFixture.h"
#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/desktop/DesktopApp.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimulatedAndroid.h"

namespace DesktopTest {
namespace {

using namespace Engine;

TEST(Toasts, OneAtATimeEachForItsLengthInTheOrderAsked) {
    Sim::SimulatedAndroid android;
    Desktop::Overlays overlays;
    android.ShowToast("before", Android::LENGTH_SHORT);  // shown before the screen was watched
    overlays.Watch(&android);
    overlays.Update(10.0);
    EXPECT_EQ(overlays.toast(), nullptr);
    android.ShowToast("Short one", Android::LENGTH_SHORT);
    android.ShowToast("Long one", Android::LENGTH_LONG);
    struct Step {
        double at;
        const char* showing;  // nullptr: none
    };
    const Step steps[] = {{11.0, "Short one"}, {12.9, "Short one"}, {13.0, "Long one"},
                          {16.4, "Long one"},  {16.6, nullptr},     {30.0, nullptr}};
    for (const Step& s : steps) {
        overlays.Update(s.at);
        const std::string* shown = overlays.toast();
        EXPECT_EQ(shown ? *shown : std::string("(none)"), s.showing ? s.showing : "(none)") << "at " << s.at;
    }
}

class Dialog : public ::testing::Test {
protected:
    void Show(bool withNegative) {
        Android::AlertDialog d;
        d.title = "No Internet Connection";
        d.message = "Please check your connection and try again.";
        d.positive = Android::AlertDialog::Button{"Retry", [this](int which) { pressed.push_back(which); }};
        if (withNegative)
            d.negative = Android::AlertDialog::Button{"Settings", [this](int which) { pressed.push_back(which); }};
        android.ShowAlertDialog(d);
        overlays.Watch(&android);
        overlays.Update(0.0);
    }
    static Vector2 Centre(const Rect& r) { return r.center(); }

    Sim::SimulatedAndroid android;
    Desktop::Overlays overlays;
    std::vector<int> pressed;
};

TEST_F(Dialog, APressOnAButtonPressesItThroughTheDeviceAndClosesTheDialog) {
    struct Case {
        const char* button;
        int which;
    };
    for (const Case c : {Case{"Retry", Android::BUTTON_POSITIVE}, Case{"Settings", Android::BUTTON_NEGATIVE}}) {
        pressed.clear();
        Show(/*withNegative=*/true);
        auto layout = overlays.Layout(540, 960);
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->buttons.size(), 2u);
        EXPECT_EQ(layout->buttons[0].first, "Settings");  // the positive button last, at the right
        EXPECT_EQ(layout->buttons[1].first, "Retry");
        EXPECT_LT(layout->buttons[0].second.x, layout->buttons[1].second.x);
        const Rect& place = layout->buttons[c.button == std::string("Retry") ? 1 : 0].second;
        EXPECT_TRUE(overlays.Press(Centre(place), 540, 960));
        EXPECT_FALSE(overlays.dialogShown()) << c.button;
        Sim::RunDueSdkWork(0.0);  // the listener runs on the device's UI thread
        EXPECT_EQ(pressed, std::vector<int>{c.which}) << c.button;
    }
}

TEST_F(Dialog, IsModalAPressBesideItsButtonsGoesNowhereAndWithoutItThePressIsTheGames) {
    Show(/*withNegative=*/false);
    auto layout = overlays.Layout(540, 960);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->buttons.size(), 1u);
    for (Vector2 beside : {Vector2{10.f, 10.f}, Centre(layout->title), Centre(layout->card)}) {
        EXPECT_TRUE(overlays.Press(beside, 540, 960));
        EXPECT_TRUE(overlays.dialogShown());
    }
    Sim::RunDueSdkWork(0.0);
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(overlays.Press(Centre(layout->buttons[0].second), 540, 960));
    EXPECT_FALSE(overlays.Press({10.f, 10.f}, 540, 960)) << "with the dialog gone the press is the game's";
    // The listener runs on the UI thread while the test still holds what it writes to.
    Sim::RunDueSdkWork(0.0);
    EXPECT_EQ(pressed, std::vector<int>{Android::BUTTON_POSITIVE});
}

// Drawn: the game dimmed around a light card, and a toast's dark pill near the bottom.
TEST_F(Dialog, IsDrawnOverTheGameWithTheToastBelow) {
    auto window = OpenOffscreen(360, 640);
    if (!window) return;
    Show(/*withNegative=*/true);
    android.ShowToast("Connected", Android::LENGTH_SHORT);
    overlays.Update(0.5);
    window->renderer().SetOverlay(
        [this](Desktop::OverlayPainter& painter, int w, int h) { overlays.Draw(painter, w, h); });
    SceneRegistry scenes;
    scenes.Add(0, "empty", [] { GameObject::Create("Nothing"); });
    Runtime runtime(scenes);
    window->Attach(runtime);
    runtime.LoadScene(0);
    runtime.Frame(1.f / 60.f);
    const Picture frame = window->renderer().ReadBack();
    auto at = [&](Vector2 p) { return frame.At(static_cast<int>(p.x), frame.height - 1 - static_cast<int>(p.y)); };
    auto layout = overlays.Layout(360, 640);
    ASSERT_TRUE(layout);
    const Rect& card = layout->card;
    // Inside the card beside its texts: light.
    const uint8_t* inside = at({card.x + 4.f, card.y + card.height * 0.5f});
    EXPECT_GT(inside[0], 230);
    // Outside: the dark clear colour dimmed further.
    const uint8_t* outside = at({card.x * 0.5f, card.yMax() + 40.f});
    EXPECT_LT(outside[0], 20);
    // The buttons' texts are there: some pixels inside each button are well darker than the card.
    for (const auto& [text, place] : layout->buttons) {
        int marked = 0;
        for (int y = static_cast<int>(place.y); y < static_cast<int>(place.yMax()); ++y)
            for (int x = static_cast<int>(place.x); x < static_cast<int>(place.xMax()); ++x)
                marked += at({static_cast<float>(x), static_cast<float>(y)})[0] < 150;
        EXPECT_GT(marked, 20) << text << " has no label";
    }
    // The toast near the bottom middle: a grey pill with light text on it.
    int light = 0, grey = 0;
    for (int y = static_cast<int>(640 * 0.12f); y < static_cast<int>(640 * 0.12f) + 30; ++y)
        for (int x = 120; x < 240; ++x) {
            const uint8_t* px = at({static_cast<float>(x), static_cast<float>(y)});
            light += px[0] > 200;
            grey += px[0] > 25 && px[0] < 70;
        }
    EXPECT_GT(light, 30) << "no toast text";
    EXPECT_GT(grey, 300) << "no toast background";
}

// The consent kit's form on a 360 x 640 screen, shown the way the layer shows it: an information
// update in the EEA, the form loaded, then shown.
class ConsentForm : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = OpenOffscreen(360, 640);
        if (!window_) return;
        scenes_.Add(0, "empty", [] { GameObject::Create("Nothing"); });
        settings_.consentRegion = "eea";
        settings_.consentAnswerAfter = 2.f;
        Host::HeadlessApp::Options options;
        options.data.root =
            std::filesystem::temp_directory_path() / ("tesslin-consent-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.data.root);
        std::filesystem::create_directories(options.data.root);
        root_ = options.data.root;
        options.services.simSettings = &settings_;
        window_->renderer().SetOverlay(
            [this](Desktop::OverlayPainter& painter, int w, int h) { overlays_.Draw(painter, w, h); });
        options.onRuntimeCreated = [this](Runtime& runtime) { window_->Attach(runtime); };
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(0, 1.f / 60.f);
        overlays_.Watch(&app_->android(), &app_->consentKit());
    }
    void TearDown() override {
        if (app_) app_->Quit();
        app_.reset();
        window_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    void Frames(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
            app_->Frame(1.f / 60.f);
            overlays_.Update(app_->runtime().clock.realtime);
        }
    }
    // The update and the load; the form, ready to show.
    std::shared_ptr<Sdk::ConsentForm> Loaded() {
        bool updated = false;
        std::shared_ptr<Sdk::ConsentForm> form;
        app_->consentKit().RaiseEventsOnMainThread(true);
        app_->consentKit().Update({}, [&](std::optional<Sdk::FormError> e) { updated = !e; });
        Frames(1.f);
        EXPECT_TRUE(updated);
        app_->consentKit().LoadForm(
            [&](std::shared_ptr<Sdk::ConsentForm> f, std::optional<Sdk::FormError>) { form = f; });
        Frames(0.6f);
        return form;
    }
    std::string Answer() { return DefaultSharedPreferences::Get().GetString("IABTCF_PurposeConsents", "(none)"); }

    std::unique_ptr<Desktop::Window> window_;
    SceneRegistry scenes_;
    Sim::SimSettings settings_;
    std::filesystem::path root_;
    Desktop::Overlays overlays_;
    std::unique_ptr<Host::HeadlessApp> app_;
};

// Drawn over the game while the kit shows it, taking the finger beside its buttons, and gone once
// the simulated user answered after the settings' time.
TEST_F(ConsentForm, IsDrawnWhileTheKitShowsItAndTakesTheFingerUntilAnswered) {
    if (!window_) return;
    auto form = Loaded();
    ASSERT_TRUE(form);
    bool dismissed = false;
    EXPECT_FALSE(overlays_.Press({180.f, 320.f}, 360, 640)) << "no form yet: the press is the game's";
    form->Show([&](std::optional<Sdk::FormError>) { dismissed = true; });
    Frames(0.5f);
    ASSERT_TRUE(overlays_.consentFormShown());
    EXPECT_TRUE(overlays_.Press({180.f, 320.f}, 360, 640));
    const Picture shown = window_->renderer().ReadBack();
    const uint8_t* middle = shown.At(180, 320);
    EXPECT_GT(middle[0], 230) << "no form card in the middle of the screen";
    EXPECT_LT(shown.At(5, 5)[0], 20) << "the game around the form is not dimmed";
    Frames(0.1f);
    EXPECT_TRUE(overlays_.consentFormShown()) << "a press beside the buttons answered the form";
    Frames(2.f);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(overlays_.consentFormShown());
    EXPECT_EQ(Answer(), settings_.consentAnswer);
    const Picture after = window_->renderer().ReadBack();
    EXPECT_LT(after.At(180, 320)[0], 100) << "the form is still drawn after its answer";
}

// Its two buttons are drawn, labelled, inside the card, and a press on one answers the form through
// the kit at once: every purpose or none, before the simulated user would have.
TEST_F(ConsentForm, ItsButtonsAnswerItAtOnce) {
    if (!window_) return;
    struct Case {
        const char* button;
        const char* purposes;
    };
    for (const Case c :
         {Case{Desktop::Overlays::kConsent, "11111111111"}, Case{Desktop::Overlays::kDoNotConsent, "00000000000"}}) {
        SCOPED_TRACE(c.button);
        app_->consentKit().Reset();
        auto form = Loaded();
        ASSERT_TRUE(form);
        int dismissed = 0;
        form->Show([&](std::optional<Sdk::FormError> e) {
            EXPECT_FALSE(e);
            ++dismissed;
        });
        Frames(0.1f);
        auto layout = overlays_.ConsentLayout(360, 640);
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->buttons.size(), 2u);
        EXPECT_EQ(layout->buttons[0].first, Desktop::Overlays::kConsent);
        EXPECT_GT(layout->buttons[0].second.y, layout->buttons[1].second.yMax()) << "consenting is the upper one";
        const Picture frame = window_->renderer().ReadBack();
        auto at = [&](float x, float y) {
            return frame.At(static_cast<int>(x), frame.height - 1 - static_cast<int>(y));
        };
        for (const auto& [text, place] : layout->buttons) {
            EXPECT_GE(place.x, layout->card.x);
            EXPECT_LE(place.xMax(), layout->card.xMax());
            EXPECT_GE(place.y, layout->card.y);
            // Each button's face and its label (pixels of another colour on it).
            const uint8_t* face = at(place.x + 2.f, place.y + 2.f);
            int marked = 0;
            for (int y = static_cast<int>(place.y); y < static_cast<int>(place.yMax()); ++y)
                for (int x = static_cast<int>(place.x); x < static_cast<int>(place.xMax()); ++x)
                    marked += std::abs(at(static_cast<float>(x), static_cast<float>(y))[0] - face[0]) > 60;
            EXPECT_GT(marked, 20) << text << " has no label";
        }
        EXPECT_LT(at(layout->buttons[0].second.x + 2.f, layout->buttons[0].second.y + 2.f)[0], 100)
            << "the consent button is not the accent colour";
        const Rect& place = c.button == std::string(Desktop::Overlays::kConsent) ? layout->buttons[0].second
                                                                                 : layout->buttons[1].second;
        EXPECT_TRUE(overlays_.Press(place.center(), 360, 640));
        EXPECT_FALSE(overlays_.consentFormShown()) << "the form stays after its answer";
        EXPECT_FALSE(overlays_.Press(place.center(), 360, 640)) << "the next press is the game's";
        Frames(1.f / 60.f);
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(Answer(), c.purposes);
        Frames(3.f);
        EXPECT_EQ(dismissed, 1) << "the simulated user answered too";
        EXPECT_EQ(Answer(), c.purposes);
    }
}

// ---- the ad networks' views and full-screen ads

struct ViewCase {
    const char* name;
    const char* format;
    const char* anchor;  // "" with a point
    std::optional<std::pair<float, float>> point;
    int width, height;
    bool visible, loaded;
    int screenWidth;               // the screen is 16:9, as the window's default
    std::optional<Rect> expected;  // engine pixels, y up; none: not on the screen
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class AdViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(AdViews, SitWhereTheirNetworkPutThemAtTheirSizeInDp) {
    const ViewCase& c = GetParam();
    Sim::AdViewerSim viewer;
    Sim::AdViewerSim::View view;
    view.network = "mediation";
    view.format = c.format;
    view.anchor = c.anchor;
    view.point = c.point;
    view.width = c.width;
    view.height = c.height;
    view.visible = c.visible;
    view.loaded = c.loaded;
    viewer.AddView(view);
    Desktop::Overlays overlays;
    overlays.Watch(nullptr, nullptr, &viewer);
    const int screenHeight = c.screenWidth * 16 / 9;
    const auto places = overlays.AdViewsLayout(c.screenWidth, screenHeight);
    ASSERT_EQ(places.size(), c.expected ? 1u : 0u);
    if (!c.expected) return;
    const Rect& r = places.front().place;
    EXPECT_NEAR(r.x, c.expected->x, 0.01f);
    EXPECT_NEAR(r.y, c.expected->y, 0.01f);
    EXPECT_NEAR(r.width, c.expected->width, 0.01f);
    EXPECT_NEAR(r.height, c.expected->height, 0.01f);
    EXPECT_FALSE(overlays.Press(r.center(), c.screenWidth, screenHeight)) << "a banner took the game's press";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdViews,
    ::testing::Values(
        // On a 360 px screen a dp is a pixel.
        ViewCase{"bottom_centre", "banner", "BottomCenter", {}, 320, 50, true, true, 360, Rect{20, 0, 320, 50}},
        ViewCase{"top_of_the_direct_network", "banner", "Top", {}, 320, 50, true, true, 360, Rect{20, 590, 320, 50}},
        ViewCase{"adaptive_takes_the_width", "banner", "Bottom", {}, -1, 50, true, true, 360, Rect{0, 0, 360, 50}},
        ViewCase{"bottom_right", "banner", "BottomRight", {}, 320, 50, true, true, 360, Rect{40, 0, 320, 50}},
        ViewCase{"mrec_top_centre", "mrec", "TopCenter", {}, 300, 250, true, true, 360, Rect{30, 390, 300, 250}},
        ViewCase{"mrec_centred", "mrec", "Centered", {}, 300, 250, true, true, 360, Rect{30, 195, 300, 250}},
        ViewCase{"mrec_centre_left", "mrec", "CenterLeft", {}, 300, 250, true, true, 360, Rect{0, 195, 300, 250}},
        // A point is the view's top-left corner, from the screen's top-left.
        ViewCase{"at_a_point", "banner", "", std::pair{10.f, 40.f}, 320, 50, true, true, 360, Rect{10, 550, 320, 50}},
        // The window's 540 px: a dp is 1.5 pixels.
        ViewCase{"scaled_with_the_width", "banner", "BottomCenter", {}, 320, 50, true, true, 540, Rect{30, 0, 480, 75}},
        ViewCase{"hidden", "banner", "BottomCenter", {}, 320, 50, false, true, 360, std::nullopt},
        ViewCase{"without_an_ad_in_it", "mrec", "TopCenter", {}, 300, 250, true, false, 360, std::nullopt}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// A launch whose game is a green wall filling the screen, drawn at 360 x 640, and whose phone
// shows the ads the test puts on it.
class AdScreen : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = OpenOffscreen(360, 640);
        if (!window_) return;
        scenes_.Add(0, "green", [] {
            GameObject* eye = GameObject::Create("Camera");
            eye->transform()->localPosition = {0.f, 0.f, -3.f};
            eye->AddComponent<Camera>();
            GameObject* wall = GameObject::Create("Wall");
            wall->transform()->localScale = Vector3::One() * 20.f;
            wall->transform()->localPosition = {0.f, 0.f, 12.f};
            wall->AddComponent<MeshRenderer>()->color = Color{0.f, 1.f, 0.f};
        });
        Host::HeadlessApp::Options options;
        options.data.root =
            std::filesystem::temp_directory_path() / ("tesslin-ads-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.data.root);
        std::filesystem::create_directories(options.data.root);
        root_ = options.data.root;
        options.services.simSettings = &settings_;
        window_->renderer().SetOverlay(
            [this](Desktop::OverlayPainter& painter, int w, int h) { overlays_.Draw(painter, w, h); });
        options.onRuntimeCreated = [this](Runtime& runtime) { window_->Attach(runtime); };
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(0, 1.f / 60.f);
        overlays_.Watch(&app_->android(), &app_->consentKit(), &app_->adViewer());
    }
    void TearDown() override {
        if (app_) app_->Quit();
        app_.reset();
        window_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    // Puts a full-screen ad up as a network does; how it ended is kept.
    void ShowAd(const std::string& format, bool rewarded) {
        ASSERT_EQ(app_->adViewer().Show("direct", format, "unit-1", rewarded,
                                        [this](bool watched) { ended_.push_back(watched); }),
                  Sim::AdViewerSim::ShowResult::Shown);
        app_->FollowCover();
    }
    // The screen as it is now (the host draws it under an ad too, with no frame of the game).
    Picture Screen() {
        window_->renderer().Draw(app_->runtime());
        return window_->renderer().ReadBack();
    }
    static bool Green(const uint8_t* px) { return px[1] > 120 && px[0] < 60 && px[2] < 60; }
    static const uint8_t* At(const Picture& p, Vector2 at) {
        return p.At(static_cast<int>(at.x), p.height - 1 - static_cast<int>(at.y));
    }
    // Pixels inside the area that differ clearly from its corner's colour: a label's.
    static int Marked(const Picture& p, const Rect& area) {
        const uint8_t* face = At(p, {area.x + 2.f, area.y + 2.f});
        int marked = 0;
        for (int y = static_cast<int>(area.y) + 1; y < static_cast<int>(area.yMax()) - 1; ++y)
            for (int x = static_cast<int>(area.x) + 1; x < static_cast<int>(area.xMax()) - 1; ++x)
                marked += std::abs(At(p, {static_cast<float>(x), static_cast<float>(y)})[0] - face[0]) > 60;
        return marked;
    }

    std::unique_ptr<Desktop::Window> window_;
    SceneRegistry scenes_;
    Sim::SimSettings settings_;
    std::filesystem::path root_;
    Desktop::Overlays overlays_;
    std::unique_ptr<Host::HeadlessApp> app_;
    std::vector<bool> ended_;
};

// A banner at the bottom and an MREC at the top are drawn as light, labelled boxes at their places;
// the game shows around them.
TEST_F(AdScreen, BannersAreDrawnAtTheirPlacesOverTheGame) {
    if (!window_) return;
    for (auto [format, anchor, w, h] :
         {std::tuple{"banner", "BottomCenter", 320, 50}, {"mrec", "TopCenter", 300, 250}}) {
        Sim::AdViewerSim::View view;
        view.network = "mediation";
        view.format = format;
        view.anchor = anchor;
        view.width = w;
        view.height = h;
        view.visible = view.loaded = true;
        app_->adViewer().AddView(view);
    }
    const Picture frame = Screen();
    const auto places = overlays_.AdViewsLayout(360, 640);
    ASSERT_EQ(places.size(), 2u);
    for (const auto& view : places) {
        SCOPED_TRACE(view.format);
        EXPECT_GT(At(frame, {view.place.x + 4.f, view.place.yMax() - 4.f})[0], 200) << "no light face";
        EXPECT_GT(Marked(frame, view.place), 40) << "no label";
    }
    EXPECT_TRUE(Green(At(frame, {180.f, 320.f}))) << "the game between them is covered";
}

// A full-screen ad covers everything with what it is, its seconds left and a close button; every
// press goes to it; its close button ends it unwatched through the viewer, and the game has its
// focus back with its next frame.
TEST_F(AdScreen, AFullScreenAdCoversTheGameUntilItsCloseButtonIsPressed) {
    if (!window_) return;
    settings_.viewerSeconds = 5.0;
    ShowAd("rewarded", true);
    ASSERT_TRUE(overlays_.adCoverShown());
    EXPECT_FALSE(app_->runtime().focused());
    auto cover = overlays_.AdCoverLayout(360, 640);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->kind, "Rewarded video from the direct network");
    EXPECT_TRUE(cover->rewarded);
    EXPECT_EQ(cover->secondsLeft, 5);
    app_->PassTimeUnderAd(2.2);
    cover = overlays_.AdCoverLayout(360, 640);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->secondsLeft, 3) << "the countdown follows the ad's clock";
    ASSERT_EQ(cover->buttons.size(), 1u);
    const Rect close = cover->buttons.front().second;
    EXPECT_GT(close.x, 360.f * 0.75f) << "the close button is at the right";
    EXPECT_GT(close.y, 640.f * 0.85f) << "the close button is at the top";

    const Picture covered = Screen();
    EXPECT_GT(Marked(covered, cover->title), 40) << "no title";
    EXPECT_GT(Marked(covered, close), 10) << "the close button has no X";
    EXPECT_GT(Marked(covered, cover->countdown), 20) << "no countdown";
    for (Vector2 p : {Vector2{5.f, 5.f}, Vector2{180.f, 100.f}, Vector2{350.f, 500.f}})
        EXPECT_FALSE(Green(At(covered, p))) << "the game shows through the cover at " << p.x << "," << p.y;

    for (Vector2 beside : {Vector2{180.f, 320.f}, Vector2{5.f, 5.f}, cover->countdown.center()}) {
        EXPECT_TRUE(overlays_.Press(beside, 360, 640));
        EXPECT_TRUE(overlays_.adCoverShown());
    }
    EXPECT_TRUE(ended_.empty());
    EXPECT_TRUE(overlays_.Press(close.center(), 360, 640));
    EXPECT_FALSE(overlays_.adCoverShown());
    EXPECT_FALSE(app_->adViewer().Covers());
    EXPECT_EQ(ended_, std::vector<bool>{false}) << "closed early: not watched";
    app_->Frame(1.f / 60.f);
    EXPECT_TRUE(app_->runtime().focused());
    EXPECT_FALSE(overlays_.Press({180.f, 320.f}, 360, 640)) << "with the ad gone the press is the game's";
    EXPECT_TRUE(Green(At(Screen(), {180.f, 100.f}))) << "the cover is still drawn";
}

// Left alone the ad ends by itself when its time is up, and the cover goes with it.
TEST_F(AdScreen, TheCoverGoesWhenTheAdsTimeIsUp) {
    if (!window_) return;
    settings_.viewerSeconds = 1.0;
    ShowAd("interstitial", false);
    auto cover = overlays_.AdCoverLayout(360, 640);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->kind, "Interstitial from the direct network");
    EXPECT_FALSE(cover->rewarded);
    for (int i = 0; i < 70 && app_->AdCovers(); ++i)
        app_->PassTimeUnderAd(1.0 / 60.0);
    EXPECT_FALSE(overlays_.adCoverShown());
    EXPECT_EQ(ended_, std::vector<bool>{true});
}

// The window's loop under an ad: no frame of the game runs, the screen is drawn every turn all the
// same (the cover's seconds going down), and once the ad has gone the game's frames and picture
// come back.
TEST_F(AdScreen, TheWindowIsDrawnUnderTheAdWithNoFrameOfTheGame) {
    if (!window_) return;
    settings_.viewerSeconds = 2.0;
    ShowAd("appopen", false);
    const uint64_t gameFrames = app_->runtime().clock.frameCount;
    const uint64_t drawn = window_->renderer().framesDrawn();
    for (int i = 0; i < 45; ++i)
        Desktop::Advance(*app_, window_->renderer(), 1.f / 60.f);
    EXPECT_EQ(app_->runtime().clock.frameCount, gameFrames) << "the game ran under the ad";
    EXPECT_EQ(window_->renderer().framesDrawn(), drawn + 45);
    auto cover = overlays_.AdCoverLayout(360, 640);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->secondsLeft, 2);
    const Picture covered = window_->renderer().ReadBack();
    EXPECT_FALSE(Green(At(covered, {180.f, 100.f}))) << "the cover was not drawn";
    for (int i = 0; i < 90 && app_->AdCovers(); ++i)
        Desktop::Advance(*app_, window_->renderer(), 1.f / 60.f);
    ASSERT_FALSE(app_->AdCovers());
    EXPECT_EQ(ended_, std::vector<bool>{true});
    Desktop::Advance(*app_, window_->renderer(), 1.f / 60.f);
    EXPECT_EQ(app_->runtime().clock.frameCount, gameFrames + 1);
    EXPECT_TRUE(app_->runtime().focused());
    EXPECT_TRUE(Green(At(window_->renderer().ReadBack(), {180.f, 100.f})));
}

// Switching to another window while an ad is up takes the ad away as backgrounding does: no close
// reaches its network, and the game stays without focus until the window has it again. Coming back
// to the window while an ad is up leaves the focus with the ad.
TEST_F(AdScreen, LeavingTheWindowTakesTheAdAwayWithoutItsClose) {
    if (!window_) return;
    ShowAd("interstitial", false);
    Desktop::WindowFocus(*app_, true);
    EXPECT_FALSE(app_->runtime().focused()) << "the window took the focus from the ad";
    EXPECT_TRUE(app_->AdCovers());
    Desktop::WindowFocus(*app_, false);
    EXPECT_FALSE(app_->AdCovers());
    EXPECT_FALSE(overlays_.adCoverShown());
    EXPECT_EQ(app_->adViewer().dismissed(), 1);
    for (int i = 0; i < 600; ++i)
        Desktop::Advance(*app_, window_->renderer(), 1.f / 60.f);
    EXPECT_TRUE(ended_.empty()) << "the network heard of an ad taken away by the background";
    EXPECT_FALSE(app_->runtime().focused());
    Desktop::WindowFocus(*app_, true);
    EXPECT_TRUE(app_->runtime().focused());
}

}  // namespace
}  // namespace DesktopTest

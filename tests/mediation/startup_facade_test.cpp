/*
 * Checks what the SDK manager does towards the two ad networks and the Android side, by comparing
 * the recorded call strings, toasts, dialogs, intents and log lines with exact expectations. The
 * fixture supplies the manager, the recorders and a clock that moves only through Frames and
 * RunFor. Work posted to the UI thread therefore shows up only after a further frame, and several
 * tests look both before and after that frame to prove the hand-over. The banner table runs one
 * test per row, while the other tables loop inside a single test.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "mediation/Print.h"
#include "mediation/StartupFixture.h"
#include "platform/engine/MainThread.h"

namespace StartupTest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One row of the dispatch table: the three arguments of ShowBanner, then the complete call list
// expected from each network. Order counts, as whole vectors are compared.
struct BannerCase {
    BannerType type;
    BannerPosition position;
    // Decides the layout in the rows for Both: true gives banner 7 and square 1, false gives
    // banner 1 and square 7. The SqaureBanner row sets it too, yet its square stays at the
    // requested top, code 1.
    bool bannerOnBottom;
    // A show comes straight after the hide of its own kind, so a simple banner at the top gives
    // HideBanner, ShowBanner 1, HideSquareBanner.
    std::vector<std::string> mediationCalls;
    std::vector<std::string> directCalls;
};

class BannerDispatch : public StartupFixture, public ::testing::WithParamInterface<BannerCase> {};

// Every request hides both kinds on both networks first (mediation before direct), then shows what
// was asked for through the mediation adapter, with its own position codes (top 1, bottom 7).
TEST_P(BannerDispatch, HidesEverythingThenShowsWhatWasAskedFor) {
    const BannerCase& c = GetParam();
    sdk->ShowBanner(c.type, c.position, c.bannerOnBottom);
    EXPECT_EQ(mediation->calls, c.mediationCalls);
    EXPECT_EQ(direct->calls, c.directCalls);
}

// Shared by all rows, because the direct network is only told to hide, whatever type is requested.
const std::vector<std::string> kDirectHides = {"HideBanner", "HideSquareBanner"};

// The type value 7 must end like NONE, with both kinds hidden and nothing shown.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerDispatch,
    ::testing::Values(
        BannerCase{BannerType::NONE, BannerPosition::TopCenter, true, {"HideBanner", "HideSquareBanner"}, kDirectHides},
        BannerCase{static_cast<BannerType>(7),
                   BannerPosition::TopCenter,
                   false,
                   {"HideBanner", "HideSquareBanner"},
                   kDirectHides},
        BannerCase{BannerType::SimpleBanner,
                   BannerPosition::TopCenter,
                   false,
                   {"HideBanner", "ShowBanner 1", "HideSquareBanner"},
                   kDirectHides},
        BannerCase{BannerType::SimpleBanner,
                   BannerPosition::BottomCenter,
                   false,
                   {"HideBanner", "ShowBanner 7", "HideSquareBanner"},
                   kDirectHides},
        BannerCase{BannerType::SqaureBanner,
                   BannerPosition::TopCenter,
                   true,
                   {"HideBanner", "HideSquareBanner", "ShowSquareBanner 1"},
                   kDirectHides},
        // Both: the position asked for is ignored; the flag puts the banner at the bottom.
        BannerCase{BannerType::Both,
                   BannerPosition::TopCenter,
                   true,
                   {"HideBanner", "ShowBanner 7", "HideSquareBanner", "ShowSquareBanner 1"},
                   kDirectHides},
        BannerCase{BannerType::Both,
                   BannerPosition::BottomCenter,
                   false,
                   {"HideBanner", "ShowBanner 1", "HideSquareBanner", "ShowSquareBanner 7"},
                   kDirectHides}));

// Mediation uses 1 and 7 for banners, while the direct network gives 0 for a banner at the top and
// 1 for a square at the bottom. Positions 5 and -1 also give 0, so a 0 from the direct network
// does not tell top from an unknown position.
TEST(ConvertBannerPosition, EachNetworksOwnCodes) {
    struct Case {
        BannerPosition position;
        bool square, mediation;
        int code;
    } cases[] = {
        {BannerPosition::TopCenter, false, true, 1},       {BannerPosition::BottomCenter, false, true, 7},
        {BannerPosition::TopCenter, true, true, 1},        {BannerPosition::BottomCenter, true, false, 1},
        {BannerPosition::TopCenter, false, false, 0},      {static_cast<BannerPosition>(5), false, true, 0},
        {static_cast<BannerPosition>(-1), true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SDKManager::ConvertBannerPosition(c.position, c.square, c.mediation), c.code)
            << static_cast<int>(c.position) << " square " << c.square << " mediation " << c.mediation;
}

// The limit is exclusive: with the check on, 1024 MB fails and 1025 MB passes. With it off, 1024
// MB passes.
TEST_F(StartupFixture, DeviceValidOnlyAboveOneGigabyteWhileTheCheckIsOn) {
    struct Case {
        int memory;
        bool check, valid;
    } cases[] = {{1024, true, false}, {1025, true, true}, {512, true, false}, {1024, false, true}, {4096, true, true}};
    // The same manager serves all cases, so memory and switch must be read afresh on each call; a
    // remembered first answer would fail the second case.
    for (const Case& c : cases) {
        settings.memoryMb = c.memory;
        sdk->DeviceCheck = c.check;
        EXPECT_EQ(sdk->IsDeviceValid(), c.valid) << c.memory << " MB, check " << c.check;
    }
}

TEST_F(StartupFixture, RewardedRequestWithNothingLoadedShowsTheToastOnTheUiThread) {
    sdk->ShowRewardedVideo();
    // Nothing reached the network; the toast is posted to the UI thread and appears at the next
    // frame point.
    EXPECT_THAT(mediation->calls, IsEmpty());
    EXPECT_THAT(android.toasts, IsEmpty());
    Frames(1);
    EXPECT_THAT(android.toasts, ElementsAre("No Video Available"));
}

TEST_F(StartupFixture, AppOpenStepEndsOneSecondLaterWithOrWithoutAnAd) {
    sdk->AppOpenForMainMenu(false);
    // The flag is static and so not tied to this test's manager; a true left over from elsewhere
    // would be caught here.
    EXPECT_FALSE(SDKManager::AppOpenShownOnMainMenu);
    // The two runs bracket the second: still false at 0.95 s, true by 1.05 s, which leaves room
    // for whole frames.
    RunFor(0.95);
    EXPECT_FALSE(SDKManager::AppOpenShownOnMainMenu);
    RunFor(0.1);
    EXPECT_TRUE(SDKManager::AppOpenShownOnMainMenu);
    // No app-open ad is loaded, so none was asked for even on a later launch.
    sdk->AppOpenForMainMenu(true);
    EXPECT_THAT(direct->calls, IsEmpty());
}

TEST_F(StartupFixture, NoInternetDialogPausesShowsAndResumesAroundItsButton) {
    // Atomic because the listener writes them from another thread. okOnMain starts true, so the
    // false expected later can only come from the listener having run.
    std::atomic<bool> okRan{false}, okOnMain{true};
    sdk->ShowDialog([&] {
        okRan = true;
        okOnMain = MainThread::IsCurrent();
    });
    // Fatal on failure, since the next lines dereference the dialog.
    ASSERT_TRUE(android.DialogOpen());
    EXPECT_EQ(android.dialog->title, "No Internet Connection");
    EXPECT_EQ(android.dialog->message, "No Internet Connection, Please Connect To Internet To Proceed");
    EXPECT_FALSE(android.dialog->cancelable);
    ASSERT_TRUE(android.dialog->positive);
    EXPECT_EQ(android.dialog->positive->text, "OK");
    EXPECT_FALSE(android.dialog->negative);
    Frames(1);
    EXPECT_THAT(android.activityCalls, ElementsAre("onPause"));

    // A label that matches no button is refused and leaves the dialog open, otherwise the OK press
    // below would fail.
    EXPECT_FALSE(android.PressDialogButton("Cancel"));
    ASSERT_TRUE(android.PressDialogButton("OK"));
    // The dialog closes with the press itself, one frame before the listener runs.
    EXPECT_FALSE(android.DialogOpen());
    EXPECT_FALSE(okRan);  // the listener runs on the UI thread, at the next frame point
    Frames(1);
    EXPECT_TRUE(okRan);
    // A callback given to ShowDialog runs off the main thread, so it must hand over any work that
    // needs the main thread.
    EXPECT_FALSE(okOnMain);
    Frames(1);
    EXPECT_THAT(android.activityCalls, ElementsAre("onPause", "onResume"));
}

TEST_F(StartupFixture, AndroidFailuresAreCaughtAndLogged) {
    android.advertisingIdFails = true;
    // The Java exception does not escape to the caller: the call still returns a string, and the
    // cause is found only in the log.
    EXPECT_EQ(SDKManager::GetAndroidAdvertiserId(), "");
    EXPECT_TRUE(
        log.Contains("Error In : GetAndroidAdvertiserId : java.io.IOException: Google Play services not available"));
    // With the fault lifted the same static call succeeds, so a failed attempt must not be
    // remembered.
    android.advertisingIdFails = false;
    EXPECT_EQ(SDKManager::GetAndroidAdvertiserId(), android.advertisingId);
    // The identifier is a setting of the device: it never reaches the log.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(android.advertisingId), std::string::npos) << line.text;
}

TEST_F(StartupFixture, WifiSettingsScreenThroughItsIntent) {
    sdk->OpenInternetSettings();
    EXPECT_THAT(android.startedActivities, ElementsAre("android.settings.WIFI_SETTINGS"));
}

TEST_F(StartupFixture, NativeAdsAreNotPartOfTheSystem) {
    sdk->ShowNativeAds(3, nullptr);
    sdk->HideNativeAd(3);
    // Each comparison adds 1 for a match, so the total of 2 means one message per call, for show
    // and hide alike.
    int lines = 0;
    for (const auto& line : log.Lines())
        lines += line.text == "Error In : Native_AddOn does not exist in this project";
    EXPECT_EQ(lines, 2);
}

TEST_F(StartupFixture, PrintJoinsWithSeparatorsAndObeysTheVerboseSetting) {
    EXPECT_EQ(Print::Join({"Ads Status", "Loading MaxBanner........."}), "Ads Status : Loading MaxBanner.........");
    // An empty part in the middle keeps its separators, giving two in a row, whereas a leading
    // empty part, as in the next case, vanishes along with its separator.
    EXPECT_EQ(Print::Join({"Error In", "", "text"}), "Error In :  : text");
    EXPECT_EQ(Print::Join({"", "Toast"}), "Toast");
    EXPECT_EQ(Print::Join({"only"}), "only");
    EXPECT_EQ(Print::Join(std::vector<std::string>{"a \"b\"", "c"}), "a \"b\" : c");

    Print::Message({"Error In", "Toast", "text"});
    EXPECT_TRUE(log.Contains("Error In : Toast : text"));
    log.Clear();
    firebase->ShowVerbose = false;
    Print::Message({"Error In", "Toast", "text"});
    EXPECT_THAT(log.Lines(), IsEmpty());
    // Switched back on before the object is destroyed, so the silence checked at the end comes
    // from the missing object and not from the setting.
    firebase->ShowVerbose = true;
    runtime->Destroy(firebase);
    // Lets the destruction go through before the last message, which must then neither crash nor
    // print.
    Frames(1);
    Print::Message({"SDK Initialization", "gone"});
    EXPECT_THAT(log.Lines(), IsEmpty());
}

}  // namespace
}  // namespace StartupTest

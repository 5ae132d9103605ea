// The loading screen's bar and texts, the connectivity watcher and the idle-ad watcher, each driven
// by the start-up state as the sequence would set it.

#include <gmock/gmock.h>

#include <memory>
#include <optional>

#include "mediation/InternetChecker.h"
#include "mediation/LoadingScript.h"
#include "mediation/StartupFixture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/sim/FaultProfile.h"

namespace StartupTest {
namespace {

class LoadingScreen : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        GameObject* screen = GameObject::Create("Loading");
        loading = screen->AddComponent<LoadingScript>();
        loading->IsUsingLoading = true;
        loading->LoadingText = GameObject::Create("Text")->AddComponent<Text>();
        loading->LoadingFillImage = GameObject::Create("Bar")->AddComponent<Image>();
        Frames(1);
    }
    // The texts shown while start-up stays in progress, with the time each first appeared.
    std::vector<std::pair<double, std::string>> TextsOver(double seconds) {
        std::vector<std::pair<double, std::string>> shown;
        double start = runtime->clock.realtime;
        std::string last = loading->LoadingText->text;
        while (runtime->clock.realtime - start < seconds - 1e-9) {
            Frames(1);
            if (loading->LoadingText->text != last) {
                last = loading->LoadingText->text;
                shown.emplace_back(std::round((runtime->clock.realtime - start) * 100) / 100, last);
            }
        }
        return shown;
    }
    LoadingScript* loading = nullptr;
};

TEST_F(LoadingScreen, NothingMovesBeforeTheSequenceBegins) {
    EXPECT_FLOAT_EQ(loading->LoadingFillImage->fillAmount(), 0.f);
    Frames(30);
    EXPECT_FLOAT_EQ(loading->LoadingFillImage->fillAmount(), 0.f);
    EXPECT_EQ(loading->LoadingText->text, "");
    EXPECT_FLOAT_EQ(loading->Timer, 0.f);
}

TEST_F(LoadingScreen, NormalTextsEveryFiveSecondsThenTheLateOnesFromTwentyAndTheLastRepeats) {
    plugins->AllSDKInitialized = InitializationProcess::InProgress;
    auto shown = TextsOver(50.0);
    using P = std::pair<double, std::string>;
    // The first in the first frame, then one every 5 s; from 20 s of lateness on the late list. The
    // normal list's last entries are never reached at 5 s a text, and each list stays on its last.
    EXPECT_THAT(shown,
                ::testing::ElementsAre(P{0.02, "Getting Things Ready..."}, P{5.02, "Gathering Configurations..."},
                                       P{10.02, "Generating World..."}, P{15.02, "Almost There..."},
                                       P{20.02, "Taking More Time Than Usual..."}, P{25.02, "Sorry For The Delay..."},
                                       P{30.02, "Hang On..."}, P{35.02, "Almost There... We Swear!..."},
                                       P{40.02, "Thank You For Your Patience..."}));
    EXPECT_EQ(loading->lateloadingtextIndex, 4);
    EXPECT_EQ(loading->normalloadingtextIndex, 3);
    // 0.01 per second while in progress.
    EXPECT_NEAR(loading->LoadingFillImage->fillAmount(), 0.5f, 0.01f);
}

TEST_F(LoadingScreen, CompletionRunsTheBarToFullAndSaysGoingThrough) {
    plugins->AllSDKInitialized = InitializationProcess::InProgress;
    loading->LoadingFillImage->SetFillAmount(0.3f);
    Frames(1);
    plugins->AllSDKInitialized = InitializationProcess::Successfull;
    RunFor(0.68);
    EXPECT_LT(loading->LoadingFillImage->fillAmount(), 1.f);
    EXPECT_EQ(loading->LoadingText->text, "Going Through...");
    RunFor(0.04);
    EXPECT_FLOAT_EQ(loading->LoadingFillImage->fillAmount(), 1.f);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(loading->LoadingFillImage->fillAmount(), 1.f);
}

TEST_F(LoadingScreen, OffItTouchesNothing) {
    loading->IsUsingLoading = false;
    plugins->AllSDKInitialized = InitializationProcess::InProgress;
    Frames(60);
    EXPECT_EQ(loading->LoadingText->text, "");
    EXPECT_FLOAT_EQ(loading->LoadingFillImage->fillAmount(), 0.f);
}

class ConnectivityWatcher : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        checker = GameObject::Create("Checker")->AddComponent<InternetChecker>();
        checker->TimeCheckAterTime = 5.f;
        sdk->StartCheckingInternetConnection = true;
        Frames(1);  // its start holds the watch back until start-up completes
    }
    InternetChecker* checker = nullptr;
};

TEST_F(ConnectivityWatcher, WaitsForStartUpThenChecksAtMostEveryFewSeconds) {
    EXPECT_FALSE(sdk->StartCheckingInternetConnection);
    settings.network = false;
    RunFor(10);
    EXPECT_EQ(android.dialogsShown, 0);
    sdk->StartCheckingInternetConnection = true;
    Frames(1);
    // Its last check was its start, more than 5 s ago: it checks now.
    EXPECT_EQ(android.dialogsShown, 1);
    EXPECT_TRUE(checker->DialogueIsOpened);
    // An open dialog is not opened again.
    RunFor(12);
    EXPECT_EQ(android.dialogsShown, 1);
    ASSERT_TRUE(android.PressDialogButton("OK"));
    Frames(1);
    EXPECT_FALSE(checker->DialogueIsOpened);
    EXPECT_THAT(android.startedActivities, ::testing::ElementsAre("android.settings.WIFI_SETTINGS"));
    RunFor(5.1);
    EXPECT_EQ(android.dialogsShown, 2);
}

TEST_F(ConnectivityWatcher, SwitchedOffOrOnlineItNeverOpens) {
    sdk->StartCheckingInternetConnection = true;
    RunFor(12);
    EXPECT_EQ(android.dialogsShown, 0);
    sdk->InternetDialogue = false;
    settings.network = false;
    RunFor(12);
    EXPECT_EQ(android.dialogsShown, 0);
}

// A network that drops at an SDK's check (the fault profile's drop) is away for the layer too, as
// on a phone: the watcher opens its dialog and the ping probe before a full-screen show finds no
// answer; once the network is back the probe answers in time and the watcher stays quiet.
class DroppedNetwork : public ConnectivityWatcher {
protected:
    void SetUp() override {
        ConnectivityWatcher::SetUp();
        Sim::InstallFaults(std::make_shared<Sim::FaultDraws>(Drops(), 1));
    }
    void TearDown() override {
        Sim::InstallFaults(nullptr);
        ConnectivityWatcher::TearDown();
    }
    static Sim::FaultProfile Drops() {
        Sim::FaultProfile profile;
        profile.chance["network.drop"] = 1;
        profile.dropSeconds = 8;
        return profile;
    }
    // The probe's verdict, once it has one (its time-out counts frames, so it takes a few seconds).
    std::optional<bool> Probe() {
        std::optional<bool> answered;
        sdk->CheckInternetPing("Probe", [&](bool inTime, const Android::Ping&) { answered = inTime; });
        for (int step = 0; step < 100 && !answered; ++step)
            RunFor(0.1);
        return answered;
    }
};

TEST_F(DroppedNetwork, IsSeenByTheWatcherAndThePingProbeUntilItComesBack) {
    ASSERT_EQ(Probe(), std::optional<bool>(true));  // no SDK has met the network yet
    sdk->StartCheckingInternetConnection = true;
    RunFor(6);
    EXPECT_EQ(android.dialogsShown, 0);

    ASSERT_FALSE(Sim::DrawNetwork(settings));  // an ad load reaches the network and meets the drop
    EXPECT_EQ(Probe(), std::optional<bool>(false));
    EXPECT_EQ(android.dialogsShown, 1);
    ASSERT_TRUE(android.dialog.has_value());
    EXPECT_EQ(android.dialog->title, "No Internet Connection");

    RunFor(8);  // the drop is over
    ASSERT_TRUE(android.PressDialogButton("OK"));
    EXPECT_EQ(Probe(), std::optional<bool>(true));
    RunFor(6);
    EXPECT_EQ(android.dialogsShown, 1);
}

}  // namespace
}  // namespace StartupTest

// Service faults at random: the fault profile is read and checked, its draws meet each mode at its
// chance and the same seed meets the same faults, and the simulators act on what is drawn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AdsSimFixture.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/LoadFaultProfile.h"
#include "platform/sim/SimulatedAndroid.h"

namespace SimTest {
namespace {

using Sim::FaultDraws;
using Sim::FaultProfile;
using Sim::LoadOutcome;
using Sim::StartOutcome;
using Sim::ViewerOutcome;

const std::string kDefaultProfile = std::string(TESSLIN_SOURCE_DIR) + "/tests/soak/default-faults.json";

// A parse error is recorded as a failure but does not stop the test, which goes on with whatever
// is in the profile.
FaultProfile Read(const std::string& json) {
    FaultProfile p;
    std::string error = Sim::ReadFaultProfile(json, p);
    EXPECT_EQ(error, "") << json;
    return p;
}

// Fills the map directly and so skips the range checks of ReadFaultProfile. Callers must pass a
// chance from 0 to 1.
FaultProfile Only(const std::string& mode, double chance) {
    FaultProfile p;
    p.chance[mode] = chance;
    return p;
}

// Draws the outcome of the `i`-th operation for `mode`, as the simulators ask for it.
bool Met(FaultDraws& d, const std::string& mode, int i) {
    // The key is cut at its first dot after the prefix: "start.direct.throw" gives the plugin
    // "direct" and the outcome "throw". The draw is then compared by name.
    if (mode.rfind("start.", 0) == 0) {
        std::string rest = mode.substr(6);
        std::string plugin = rest.substr(0, rest.find('.'));
        std::string what = rest.substr(rest.find('.') + 1);
        return Sim::NameOf(d.Start(plugin, StartOutcome::Ok)) == what;
    }
    if (mode.rfind("load.", 0) == 0) {
        // Two cuts here: "load.direct.banner.silent" gives the network "direct", the format
        // "banner" and the outcome "silent".
        std::string rest = mode.substr(5);
        std::string network = rest.substr(0, rest.find('.'));
        rest = rest.substr(rest.find('.') + 1);
        std::string format = rest.substr(0, rest.find('.'));
        std::string what = rest.substr(rest.find('.') + 1);
        return Sim::NameOf(d.Load(network, format, LoadOutcome::Fill)) == what;
    }
    // Each draw below starts from the healthy outcome, since a draw leaves an outcome that the
    // settings already broke as it is, and the mode could then not be seen.
    if (mode == "viewer.close") return d.Viewer(ViewerOutcome::Watch) == ViewerOutcome::Close;
    if (mode == "viewer.fail") return d.Viewer(ViewerOutcome::Watch) == ViewerOutcome::Fail;
    if (mode == "viewer.background") return d.Backgrounded();
    if (mode == "reward.duplicate") return d.DuplicateReward();
    // The fault shortens the refresh interval, so anything under the 60 s passed in counts as met.
    if (mode == "banner.refresh") return d.RefreshSeconds(60) < 60;
    if (mode == "callbacks.worker") return d.WorkerDelivery();
    if (mode == "callbacks.delay") return d.Delay() > 0;
    if (mode == "network.drop") return !d.Network(true, i * 1000.0);  // each check after the last drop is over
    if (mode == "fetch.fail") return d.Fetch(Sim::FetchOutcome::Ok) == Sim::FetchOutcome::Fail;
    if (mode == "fetch.throttled") return d.Fetch(Sim::FetchOutcome::Ok) == Sim::FetchOutcome::Throttled;
    if (mode == "consent.form.fail") return d.ConsentFormFails(false);
    // A mode added to FaultModes() needs a branch in this function. Without one it ends here and
    // the test fails, so no mode goes untested unnoticed.
    ADD_FAILURE() << "no draw for " << mode;
    return false;
}

TEST(FaultProfileTest, TheDefaultProfileGivesEveryModeAndEveryKnownServiceFailureAChance) {
    std::ifstream in(kDefaultProfile);
    ASSERT_TRUE(in) << kDefaultProfile;
    std::stringstream text;
    text << in.rdbuf();
    FaultProfile p = Read(text.str());
    for (const Sim::FaultMode& mode : Sim::FaultModes()) EXPECT_GT(p.Chance(mode.key), 0) << mode.key;
    for (const Sim::ServiceFailure& failure : Sim::ServiceFailures()) {
        // A service failure lists its mode keys in one string, separated by spaces, and each of
        // them needs a chance above 0 in the default profile.
        std::istringstream modes{std::string(failure.modes)};
        std::string mode;
        int named = 0;
        while (modes >> mode) {
            ++named;
            EXPECT_GT(p.Chance(mode), 0) << failure.what << ": " << mode;
        }
        // An empty list would skip the loop and pass without a check, so at least one mode must be
        // named.
        EXPECT_GT(named, 0) << failure.what;
    }
}

// Every mode at chance 1 always happens, at 0 never, at one half both ways over a seeded run.
TEST(FaultProfileTest, EachModeHappensAtItsChance) {
    for (const Sim::FaultMode& mode : Sim::FaultModes()) {
        std::string key(mode.key);
        FaultDraws always(Only(key, 1.0), 3), never(Only(key, 0.0), 3), half(Only(key, 0.5), 3);
        int met = 0;
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(Met(always, key, i)) << key;
            EXPECT_FALSE(Met(never, key, i)) << key;
            met += Met(half, key, i) ? 1 : 0;
        }
        // 200 draws at one half give about 100 hits with a standard deviation near 7, so the
        // limits of 60 and 140 lie more than five deviations out. The fixed seed makes the count
        // the same on each run.
        EXPECT_GT(met, 60) << key;
        EXPECT_LT(met, 140) << key;
        // This Met() is the member that counts faults by mode, not the helper above. It must rise
        // by exactly one for each fault that happened.
        EXPECT_EQ(always.Met()[key], 200) << key;
        EXPECT_EQ(never.Met()[key], 0) << key;
    }
}

TEST(FaultProfileTest, TheModesOfOneOperationShareItsDraw) {
    // The two chances add up to 1, so one shared draw leaves no room for Ok. If each mode drew for
    // itself, both would miss about a quarter of the time, some 50 of the 200 starts, and the Ok
    // check would fail.
    FaultDraws d(Read(R"({"start": {"remote": {"fail": 0.5, "throw": 0.5}}})"), 11);
    int fail = 0, thrown = 0;
    for (int i = 0; i < 200; ++i) {
        StartOutcome o = d.Start("remote", StartOutcome::Ok);
        ASSERT_NE(o, StartOutcome::Ok);
        ASSERT_NE(o, StartOutcome::Silent);
        (o == StartOutcome::Fail ? fail : thrown)++;
    }
    EXPECT_GT(fail, 60);
    EXPECT_GT(thrown, 60);
}

TEST(FaultProfileTest, WhatTheSettingsAlreadyBreakIsLeftAsSet) {
    // Even at chance 1 the fault does not replace a result that is already broken: Silent does not
    // become a throw, and NoFill does not become silent. The last case shows that a network
    // switched off in the settings stays off although no drop can be drawn.
    FaultDraws d(Only("start.direct.throw", 1.0), 1);
    EXPECT_EQ(d.Start("direct", StartOutcome::Silent), StartOutcome::Silent);
    FaultDraws load(Only("load.direct.banner.silent", 1.0), 1);
    EXPECT_EQ(load.Load("direct", "banner", LoadOutcome::NoFill), LoadOutcome::NoFill);
    FaultDraws net(Only("network.drop", 0.0), 1);
    EXPECT_FALSE(net.Network(false, 0));
}

TEST(FaultProfileTest, TheSameSeedMeetsTheSameFaults) {
    FaultProfile p = Read(R"({"viewer": {"close": 0.3, "fail": 0.2}, "fetch": {"fail": 0.4}})");
    // Each run builds its own FaultDraws, so nothing carries over from one to the next. The names
    // of all 200 outcomes are joined into one text, which makes a difference at any step visible.
    auto run = [&](uint64_t seed) {
        FaultDraws d(p, seed);
        std::string seen;
        for (int i = 0; i < 100; ++i) {
            seen += Sim::NameOf(d.Viewer(ViewerOutcome::Watch));
            seen += Sim::NameOf(d.Fetch(Sim::FetchOutcome::Ok));
        }
        return seen;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

// One operation's draws do not depend on how many draws other operations made in between.
TEST(FaultProfileTest, AnOperationsDrawsDoNotMoveWithOtherOperations) {
    FaultProfile p = Only("viewer.close", 0.5);
    FaultDraws a(p, 5), b(p, 5);
    for (int i = 0; i < 50; ++i) {
        // Only the second object makes this extra draw. With one random stream for all operations
        // its viewer draws would shift against the first one's, and at a chance of one half 50
        // equal results would be all but impossible.
        b.Next("fetch");
        EXPECT_EQ(a.Viewer(ViewerOutcome::Watch), b.Viewer(ViewerOutcome::Watch));
    }
}

TEST(FaultProfileTest, ADroppedNetworkComesBackAfterItsTime) {
    // The drop met at 10 lasts 4 s, so 13.9 is still inside it and 14 is the first moment that
    // draws again. The count rises once per drop, not once per refused check.
    FaultProfile p = Read(R"({"network": {"drop": 1, "dropSeconds": 4}})");
    FaultDraws d(p, 1);
    EXPECT_FALSE(d.Network(true, 10));  // drops here
    EXPECT_FALSE(d.Network(true, 13.9));
    EXPECT_EQ(d.Met()["network.drop"], 1);  // still the same drop
    EXPECT_FALSE(d.Network(true, 14));       // drops again: chance 1
    EXPECT_EQ(d.Met()["network.drop"], 2);
    // The opposite case: with a tiny chance this seed's first draw misses, and the network stays
    // reachable as the settings say.
    FaultDraws once(Read(R"({"network": {"drop": 0.0001, "dropSeconds": 4}})"), 1);
    EXPECT_TRUE(once.Network(true, 0));
}

struct BrokenProfile {
    const char* json;
    const char* error;
};

class BrokenFaultProfileTest : public ::testing::TestWithParam<BrokenProfile> {};

TEST_P(BrokenFaultProfileTest, IsRefusedNamingTheKeyAndTheValueAndChangesNothing) {
    FaultProfile p;
    p.chance["viewer.close"] = 0.25;
    std::string error = Sim::ReadFaultProfile(GetParam().json, p);
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(p.chance.size(), 1u);
    EXPECT_EQ(p.Chance("viewer.close"), 0.25);
    EXPECT_EQ(p.delaySeconds, 8.0);
}

// Messages are compared whole, so a change in wording must be made here too. In the "viewer" case
// 0.7 and 0.6 are each in range, but they share one draw and their sum of 1.3 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFaultProfileTest,
    ::testing::Values(
        BrokenProfile{"{", "not a JSON text"}, BrokenProfile{"[1]", "a fault profile is a JSON object"},
        BrokenProfile{R"({"viewer": {"close": 1.5}})", "\"viewer.close\": expected a chance from 0 to 1, found 1.5"},
        BrokenProfile{R"({"viewer": {"fail": -0.1}})", "\"viewer.fail\": expected a chance from 0 to 1, found -0.1"},
        BrokenProfile{R"({"fetch": {"fail": "often"}})", "\"fetch.fail\": expected a chance from 0 to 1, found \"often\""},
        BrokenProfile{R"({"start": {"moon": {"fail": 0.1}}})",
                      "\"start.moon.fail\": unknown failure mode (docs/faults.md lists them)"},
        BrokenProfile{R"({"load": {"direct": {"rewardedinterstitial": {"nofill": 0.1}}}})",
                      "\"load.direct.rewardedinterstitial.nofill\": unknown failure mode (docs/faults.md lists them)"},
        BrokenProfile{R"({"viewer": {"close": 0.7, "fail": 0.6}})",
                      "\"viewer\": the chances of its failure modes add up to 1.3, more than 1"},
        BrokenProfile{R"({"callbacks": {"delay": 0.5, "delaySeconds": -2}})",
                      "\"callbacks.delaySeconds\": expected seconds (a number, not negative), found -2"},
        BrokenProfile{R"({"viewer": {"close": 0.1}, "network": {"dropSeconds": "long"}})",
                      "\"network.dropSeconds\": expected seconds (a number, not negative), found \"long\""}));

TEST(LoadFaultProfileTest, InstallsAReadableProfileAndRefusesOthersWithTheirPath) {
    std::string missing = testing::TempDir() + "/no-such-faults.json";
    // The result is the error text, empty on success. A failure puts the path in front of the
    // reason and installs nothing.
    EXPECT_EQ(Sim::LoadFaultProfile(missing, 1), missing + ": cannot be read");
    EXPECT_EQ(Sim::InstalledFaults(), nullptr);
    std::string broken = testing::TempDir() + "/broken-faults.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(broken) << R"({"fetch": {"fail": 2}})";
    EXPECT_EQ(Sim::LoadFaultProfile(broken, 1), broken + ": \"fetch.fail\": expected a chance from 0 to 1, found 2");
    EXPECT_EQ(Sim::InstalledFaults(), nullptr);
    EXPECT_EQ(Sim::LoadFaultProfile(kDefaultProfile, 1), "");
    ASSERT_NE(Sim::InstalledFaults(), nullptr);
    EXPECT_GT(Sim::InstalledFaults()->profile().Chance("reward.duplicate"), 0);
    // The installed profile is shared by the whole process. Left in place, it would put faults
    // into the tests that run after this one.
    Sim::ClearFaultProfile();
    EXPECT_EQ(Sim::InstalledFaults(), nullptr);
}

// The simulators act on the draws of an installed profile.
class FaultedSimsTest : public AdsSimFixture {
protected:
    // Must come before the operation that should meet the fault, because the simulators draw when
    // they are called. The default seed keeps runs alike.
    void Install(const std::string& json, uint64_t seed = 1) {
        Sim::InstallFaults(std::make_shared<FaultDraws>(Read(json), seed));
    }
    // Runs after a failed ASSERT too, so a profile does not outlive its test.
    void TearDown() override {
        Sim::ClearFaultProfile();
        AdsSimFixture::TearDown();
    }
    // The network has to be started before it can load. The times cover a start and a load without
    // added delay, so a profile that delays callbacks does not fit this helper. The result is
    // empty if the load failed, and callers check for that first.
    std::shared_ptr<Sdk::RewardedAd> StartAndLoadRewarded() {
        bool started = false;
        direct->Initialize([&](const Sdk::InitializationStatus&) { started = true; });
        Advance(0.6);
        EXPECT_TRUE(started);
        std::shared_ptr<Sdk::RewardedAd> loaded;
        direct->LoadRewarded("unit-rewarded", {}, [&](std::shared_ptr<Sdk::RewardedAd> ad, auto) { loaded = ad; });
        Advance(1.1);
        return loaded;
    }
};

TEST_F(FaultedSimsTest, AStartThatMeetsThrowThrows) {
    // The exception leaves the Initialize call itself, so no time has to pass and no callback is
    // expected.
    Install(R"({"start": {"direct": {"throw": 1}}})");
    EXPECT_ANY_THROW(direct->Initialize([](const Sdk::InitializationStatus&) {}));
}

TEST_F(FaultedSimsTest, ALoadThatMeetsNoFillAnswersWithTheNetworksNoFill) {
    Install(R"({"load": {"direct": {"rewarded": {"nofill": 1}}}})");
    bool started = false;
    direct->Initialize([&](const Sdk::InitializationStatus&) { started = true; });
    Advance(0.6);
    ASSERT_TRUE(started);
    // Stays empty if no error arrives, and an empty optional does not equal the expected code, so
    // a missing answer fails the check as well. The start is written out here because the
    // fixture's helper drops the load error.
    std::optional<int> code;
    direct->LoadRewarded("unit-rewarded", {}, [&](std::shared_ptr<Sdk::RewardedAd> ad, auto error) {
        EXPECT_EQ(ad, nullptr);
        if (error) code = error->code;
    });
    Advance(1.1);
    EXPECT_EQ(code, static_cast<int>(Sdk::LoadErrorCode::NoFill));
}

TEST_F(FaultedSimsTest, ADelayedAnswerComesItsDelayLater) {
    Install(R"({"callbacks": {"delay": 1, "delaySeconds": 5}})");
    bool started = false;
    direct->Initialize([&](const Sdk::InitializationStatus&) { started = true; });
    // The start normally answers within 0.6 s, and the fault adds 5 s to that. At 5.4 s the answer
    // is still out, and by 5.6 s it must have come.
    Advance(5.4);
    EXPECT_FALSE(started);
    Advance(0.2);
    EXPECT_TRUE(started);
}

TEST_F(FaultedSimsTest, ADuplicateRewardIsRaisedTwiceForOneWatch) {
    Install(R"({"reward": {"duplicate": 1}})");
    auto ad = StartAndLoadRewarded();
    ASSERT_NE(ad, nullptr);
    int rewards = 0;
    ad->Show([&](const Sdk::Reward&) { ++rewards; });
    // The half second beyond the viewing time leaves room for both reward events.
    Advance(settings.viewerSeconds + 0.5);
    EXPECT_EQ(rewards, 2);
    // One watch earned one reward: the second event is the SDK's repeat, told apart.
    EXPECT_EQ(direct->Heard("rewardedRewards"), 1);
    EXPECT_EQ(direct->Heard("rewardedRewardsRepeated"), 1);
}

TEST_F(FaultedSimsTest, BackgroundingTakesTheAdAwayWithNoCloseEvent) {
    Install(R"({"viewer": {"background": 1}})");
    auto ad = StartAndLoadRewarded();
    ASSERT_NE(ad, nullptr);
    int closed = 0, rewards = 0;
    // An app that waits for this event to go on would wait for good here, which is the situation
    // this fault stands for: the viewer is gone, yet neither a close nor a reward was reported.
    ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show([&](const Sdk::Reward&) { ++rewards; });
    EXPECT_TRUE(viewer->Covers());
    Advance(settings.viewerSeconds + 1);
    EXPECT_FALSE(viewer->Covers());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(rewards, 0);
}

// The device sees a drop an SDK met as a phone would: not reachable, and its ping gets no answer,
// until the network comes back; then both are as before.
TEST_F(FaultedSimsTest, ADroppedNetworkIsSeenByTheDevicesReachabilityAndPingUntilItComesBack) {
    using Android::NetworkReachability;
    Install(R"({"network": {"drop": 1, "dropSeconds": 4}})");
    Sim::SimulatedAndroid device;
    // The drop has a chance of 1, so if the device's own read made a draw it would already find
    // the network gone. It only looks at a drop that an SDK's check has met.
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);  // no drop yet
    auto before = device.StartPing("8.8.8.8");
    Advance(0.1);
    EXPECT_TRUE(before->isDone());
    EXPECT_EQ(before->time(), 30);

    // The direct network's start reaches the network and meets the drop.
    std::optional<Sdk::InitializationStatus> status;
    direct->Initialize([&](const Sdk::InitializationStatus& s) { status = s; });
    // The clock does not move during Initialize, so this is the moment of the drop and the 4 s
    // count from here.
    const double droppedAt = Now();
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::NotReachable);
    auto during = device.StartPing("8.8.8.8");
    // Two seconds is inside the drop. The ping keeps its unanswered time of -1, while the SDK's
    // start does give its status.
    Advance(2.0);
    EXPECT_FALSE(during->isDone());
    EXPECT_EQ(during->time(), -1);
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::NotReachable);
    ASSERT_TRUE(status.has_value());

    // Goes to just past the end of the drop, whatever was advanced before: 4.0 - 2.0 + 0.05 leaves
    // 2.05 s.
    Advance(droppedAt + 4.0 - Now() + 0.05);
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    auto after = device.StartPing("8.8.8.8");
    Advance(0.1);
    EXPECT_TRUE(after->isDone());
    EXPECT_EQ(after->time(), 30);
    EXPECT_FALSE(during->isDone());  // the echo sent into the drop never comes back
    EXPECT_EQ(Sim::InstalledFaults()->Met()["network.drop"], 1);  // the device's reads drew nothing
}

TEST_F(FaultedSimsTest, APingUnderWayWhenTheNetworkDropsGetsNoAnswer) {
    Install(R"({"network": {"drop": 1, "dropSeconds": 4}})");
    // A slow echo, due 0.2 s after it is sent, leaves time for the drop at 0.1 s to come in
    // between. The check at 0.6 s is past the due time but still inside the 4 s drop, so the
    // missing answer is due to the drop and not to an early look.
    settings.pingMs = 200;
    Sim::SimulatedAndroid device;
    auto ping = device.StartPing("8.8.8.8");
    Advance(0.1);
    EXPECT_FALSE(Sim::DrawNetwork(settings));  // an SDK's check drops the network before the answer
    Advance(0.5);
    EXPECT_FALSE(ping->isDone());
    EXPECT_EQ(ping->time(), -1);
}

// The counterpart to the duplicate reward test: the same steps with no profile installed give
// exactly one reward.
TEST_F(FaultedSimsTest, WithoutAProfileTheSettingsAloneDecide) {
    auto ad = StartAndLoadRewarded();
    ASSERT_NE(ad, nullptr);
    int rewards = 0;
    ad->Show([&](const Sdk::Reward&) { ++rewards; });
    Advance(settings.viewerSeconds + 0.5);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace SimTest

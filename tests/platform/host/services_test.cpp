/*
 * Checks that the static fronts follow whichever table of service pointers is current, and that a
 * table goes away with its owner. The first test nests two scopes by hand; the second lets a
 * HeadlessApp install its services and looks at the table from outside. Both read the table again
 * after the block closes, because the removal is what they are about.
 */
#include "platform/engine/Services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/Registration.h"
#include "platform/host/TestScenes.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/HeadlessHaptics.h"

namespace {

using namespace Engine;

// The fronts game code uses read the installed table, and taking a scope down puts the previous
// table back whole, however the scopes nest.
TEST(Services, ScopesInstallAndRemoveWholeTables) {
    // Services holds plain pointers, so the stores and the sink are declared before the scopes and
    // outlive them.
    MemoryPrefsStore outerPrefs, innerPrefs, androidPrefs;
    HeadlessHaptics haptics;
    Outbox outbox;
    MemoryLogSink log;
    Services outer;
    outer.prefs = &outerPrefs;
    outer.log = &log;
    {
        ScopedServices outerScope(outer);
        PlayerPrefs::SetInt("Gold", 5);
        Debug::Log("outer");
        {
            // A copy of the current table, not an empty one: the log is not set again, yet the
            // inner line reaches the same sink.
            Services inner = Services::Current();
            inner.prefs = &innerPrefs;
            inner.androidDefaultPrefs = &androidPrefs;
            inner.haptics = &haptics;
            inner.outbox = &outbox;
            ScopedServices innerScope(inner);
            PlayerPrefs::SetInt("Gold", 7);
            DefaultSharedPreferences::Get().SetInt("IABTCF_gdprApplies", 1);
            Haptics::Current().SoftImpact();
            EXPECT_EQ(Outbox::Current(), &outbox);
            Debug::Log("inner");
        }
        // The outer table never had an outbox, so null comes back. Haptics and the default
        // preferences come as references, so only their addresses can be compared.
        EXPECT_EQ(Outbox::Current(), nullptr);
        EXPECT_NE(&Haptics::Current(), &haptics);
        EXPECT_NE(&DefaultSharedPreferences::Get(), &androidPrefs);
        EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 5);
    }
    EXPECT_EQ(Services::Current().prefs, nullptr);
    EXPECT_EQ(Services::Current().log, nullptr);
    // With no table installed the stores are asked directly: 5 and 7 under the same key show that
    // neither write reached the other store.
    EXPECT_EQ(outerPrefs.GetInt("Gold"), 5);
    EXPECT_EQ(innerPrefs.GetInt("Gold"), 7);
    EXPECT_EQ(androidPrefs.GetInt("IABTCF_gdprApplies"), 1);
    EXPECT_EQ(haptics.pulses, 1);
    EXPECT_TRUE(log.Contains("outer"));
    EXPECT_TRUE(log.Contains("inner"));
}

// A launch lists its own stores, outbox and haptics on top of what its host gave it, and leaves
// nothing of its own installed once it is gone.
TEST(Services, ALaunchInstallsItsServicesForItsLifeOnly) {
    SceneRegistry scenes;
    Host::HostRegistration host(scenes);
    Host::TestScenes::Register(host);
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tesslin-services-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    MemoryLogSink log;
    Host::HeadlessApp::Options options;
    options.data.root = root;
    options.services.log = &log;
    {
        Host::HeadlessApp app(scenes, options);
        app.Launch(Host::TestScenes::kMain, 1.f / 60.f);
        EXPECT_EQ(Services::Current().prefs, &app.prefs());
        EXPECT_EQ(Outbox::Current(), &app.outbox());
        EXPECT_EQ(&Haptics::Current(), &app.haptics());
        EXPECT_EQ(Services::Current().log, &log);
        // The count is 1 only because the root was emptied above.
        EXPECT_TRUE(log.Contains("probe started, launch 1"));
    }
    EXPECT_EQ(Services::Current().prefs, nullptr);
    EXPECT_EQ(Services::Current().androidDefaultPrefs, nullptr);
    EXPECT_EQ(Outbox::Current(), nullptr);
    EXPECT_EQ(Services::Current().haptics, nullptr);
    EXPECT_EQ(Services::Current().log, nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace

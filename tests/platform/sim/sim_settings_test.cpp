/*
 * Checks the simulated services' settings at three levels: the values a fresh SimSettings holds,
 * the lookup that finds the installed settings, and the JSON reader that lays a profile over
 * settings already there. ReadProfile returns an empty string on success and an error text
 * otherwise, so the tests compare that string first and the fields after it. Tests work on a local
 * SimSettings; one also installs its own through the shared Services slot and has to put the
 * earlier pointer back. The table at the end pairs malformed profiles with their exact messages.
 */
#include <gtest/gtest.h>

#include "platform/engine/Services.h"
#include "platform/sim/SimSettings.h"

namespace {

using Sim::FetchOutcome;
using Sim::SimSettings;
using Sim::StartOutcome;

// Other tests here lean on these values: a key left out of a profile is expected to read as it
// does here, so changing a default means looking at those expectations too.
TEST(SimSettings, DefaultsAreTheDocumentedOnes) {
    SimSettings s;
    EXPECT_TRUE(s.network);
    EXPECT_EQ(s.pingMs, 30);
    EXPECT_EQ(s.memoryMb, 4096);
    // A plug-in that has been given no outcome still answers StartOf, and the answer is Ok. The
    // name is streamed into the failure text because the loop shares one expectation.
    for (const char* plugin : {"direct", "mediation", "remote", "consent", "analytics", "attribution"})
        EXPECT_EQ(s.StartOf(plugin), StartOutcome::Ok) << plugin;
    EXPECT_EQ(s.consentRegion, "other");
    EXPECT_EQ(s.consentAnswer, "11111111111");
    EXPECT_FLOAT_EQ(s.consentAnswerAfter, 3.f);
    EXPECT_FALSE(s.consentFormFails);
    EXPECT_EQ(s.fetch, FetchOutcome::Ok);
}

TEST(SimSettings, SettingsReadsTheInstalledOneElseTheDefaults) {
    SimSettings mine;
    mine.memoryMb = 512;
    // This holds only while no other settings are installed, which is why the test restores the
    // slot before it ends.
    EXPECT_EQ(Sim::Settings().memoryMb, 4096);
    // Replace hands back the pointer it displaced. The slot then refers to a local of this test,
    // so it must not stay installed after the function returns.
    Sim::SimSettings* before = Engine::Services::Replace(&Engine::Services::simSettings, &mine);
    EXPECT_EQ(Sim::Settings().memoryMb, 512);
    mine.memoryMb = 2048;  // read when asked: a change takes effect from then on
    EXPECT_EQ(Sim::Settings().memoryMb, 2048);
    // Putting the old pointer back brings the default of 4096 back, which shows that the changes
    // went to the local object and not to the defaults.
    Engine::Services::Replace(&Engine::Services::simSettings, before);
    EXPECT_EQ(Sim::Settings().memoryMb, 4096);
}

// Each value differs from its default, so a key the reader skipped would show up. The plug-in
// "mediation" is left out on purpose: naming three plug-ins must leave the others at Ok.
TEST(ReadProfile, EveryKeyOfTheLines) {
    SimSettings s;
    std::string error = Sim::ReadProfile(R"({"network": "off", "ping": "none", "memory": 1024,
        "start": {"remote": "fail", "consent": "silent", "direct": "throw"},
        "consent": {"region": "eea", "answer": "1010", "after": 2, "form": "fail"},
        "fetch": "throttled"})",
                                         s);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(s.network);
    // The word "none" is accepted in place of a number and leaves pingMs testing as false, whereas
    // a number such as 200 is stored as it is.
    EXPECT_FALSE(s.pingMs);
    EXPECT_EQ(s.memoryMb, 1024);
    EXPECT_EQ(s.StartOf("remote"), StartOutcome::Fail);
    EXPECT_EQ(s.StartOf("consent"), StartOutcome::Silent);
    EXPECT_EQ(s.StartOf("direct"), StartOutcome::Throw);
    EXPECT_EQ(s.StartOf("mediation"), StartOutcome::Ok);
    EXPECT_EQ(s.consentRegion, "eea");
    EXPECT_EQ(s.consentAnswer, "1010");
    EXPECT_FLOAT_EQ(s.consentAnswerAfter, 2.f);
    EXPECT_TRUE(s.consentFormFails);
    EXPECT_EQ(s.fetch, FetchOutcome::Throttled);
}

// The two networks differ in load time, 1 second for "direct" against 5 for "mediation", and in
// their last format: "appopen" is asked of the first and "rewardedinterstitial" of the second.
// Revenue is the same 0.01 for each pair listed.
TEST(SimSettings, AdNetworkDefaults) {
    SimSettings s;
    for (const char* format : {"banner", "mrec", "interstitial", "rewarded", "appopen"}) {
        EXPECT_EQ(s.LoadOf("direct", format).outcome, Sim::LoadOutcome::Fill) << format;
        EXPECT_DOUBLE_EQ(s.LoadOf("direct", format).after, 1.0) << format;
        EXPECT_DOUBLE_EQ(s.RevenueOf("direct", format), 0.01) << format;
    }
    for (const char* format : {"banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial"}) {
        EXPECT_EQ(s.LoadOf("mediation", format).outcome, Sim::LoadOutcome::Fill) << format;
        EXPECT_DOUBLE_EQ(s.LoadOf("mediation", format).after, 5.0) << format;
        EXPECT_DOUBLE_EQ(s.RevenueOf("mediation", format), 0.01) << format;
    }
    EXPECT_EQ(s.viewer, Sim::ViewerOutcome::Watch);
    EXPECT_DOUBLE_EQ(s.viewerSeconds, 5.0);
    EXPECT_DOUBLE_EQ(s.bannerRefreshSeconds, 60.0);
}

// Load and revenue entries are looked up by network and then format, and each entry may be
// partial. "mediation" "rewarded" gives only a time, so it reads as Fill after 0.5 seconds, while
// "direct" "appopen" gives only an outcome and keeps that network's 1 second.
TEST(ReadProfile, AdNetworkKeys) {
    SimSettings s;
    ASSERT_EQ(Sim::ReadProfile(R"({"load": {"mediation": {"banner": {"outcome": "nofill", "after": 2},
                                                          "rewarded": {"after": 0.5}},
                                            "direct": {"appopen": {"outcome": "silent"}}},
                                   "viewer": {"outcome": "close", "for": 3},
                                   "revenue": {"direct": {"rewarded": 0.02}}})",
                               s),
              "");
    EXPECT_EQ(s.LoadOf("mediation", "banner").outcome, Sim::LoadOutcome::NoFill);
    EXPECT_DOUBLE_EQ(s.LoadOf("mediation", "banner").after, 2.0);
    // A time alone keeps the outcome; an outcome alone keeps the network's time.
    EXPECT_EQ(s.LoadOf("mediation", "rewarded").outcome, Sim::LoadOutcome::Fill);
    EXPECT_DOUBLE_EQ(s.LoadOf("mediation", "rewarded").after, 0.5);
    EXPECT_EQ(s.LoadOf("direct", "appopen").outcome, Sim::LoadOutcome::Silent);
    EXPECT_DOUBLE_EQ(s.LoadOf("direct", "appopen").after, 1.0);
    // Formats the profile doesn't name keep their defaults even when a sibling under the same
    // network was set.
    EXPECT_EQ(s.LoadOf("direct", "banner").outcome, Sim::LoadOutcome::Fill);
    EXPECT_EQ(s.viewer, Sim::ViewerOutcome::Close);
    EXPECT_DOUBLE_EQ(s.viewerSeconds, 3.0);
    EXPECT_DOUBLE_EQ(s.RevenueOf("direct", "rewarded"), 0.02);
    EXPECT_DOUBLE_EQ(s.RevenueOf("direct", "interstitial"), 0.01);
}

// Reading is an overlay, not a reset: memory stays at 900 and the failing "mediation" start
// survives although the profile has a "start" object of its own. The switch for the network also
// takes a JSON boolean here, besides the "on" and "off" words.
TEST(ReadProfile, AddsToWhatIsThere) {
    SimSettings s;
    s.memoryMb = 900;
    s.start["mediation"] = StartOutcome::Fail;
    ASSERT_EQ(Sim::ReadProfile(R"({"ping": 200, "network": true, "start": {"remote": "ok"}})", s), "");
    EXPECT_EQ(s.pingMs, 200);
    EXPECT_EQ(s.memoryMb, 900);
    EXPECT_EQ(s.StartOf("mediation"), StartOutcome::Fail);
    EXPECT_EQ(s.StartOf("remote"), StartOutcome::Ok);
}

// One row of the error table: the profile text and the complete message expected for it, compared
// as a whole and not as a fragment.
struct BadProfile {
    const char* json;
    const char* error;
};

class ReadProfileErrors : public ::testing::TestWithParam<BadProfile> {};

// The starting memory of 777 is neither the default nor a value in the table, so both a partly
// applied profile and a reset to defaults would be noticed. The row with "memory": 1 before a bad
// "network" tests the first of these.
TEST_P(ReadProfileErrors, NameTheKeyAndLeaveTheSettingsAlone) {
    SimSettings s;
    s.memoryMb = 777;
    EXPECT_EQ(Sim::ReadProfile(GetParam().json, s), GetParam().error);
    // Nothing of a wrong profile is applied, not even the keys before the wrong one.
    EXPECT_EQ(s.memoryMb, 777);
    EXPECT_TRUE(s.network);
}

// Messages start with the quoted path of the offending key, nested keys joined by dots as in
// "load.mediation.banner.after", followed by what was expected and usually the value found. The
// first two rows have no path because they fail before a key is looked at. A wrong type and a
// wrong range are told apart: 1.5 for memory is not a whole number, while -3 for ping is one but
// lies below 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadProfileErrors,
    ::testing::Values(
        BadProfile{"{\"network\": ", "not a JSON text"}, BadProfile{"[1, 2]", "a profile is a JSON object"},
        BadProfile{R"({"memory": 1, "network": "maybe"})", R"("network": expected "on" or "off", found "maybe")"},
        BadProfile{R"({"network": "off", "ping": "soon"})", R"("ping": expected a whole number, found "soon")"},
        BadProfile{R"({"ping": -3})", R"("ping": must be at least 0, found -3)"},
        BadProfile{R"({"memory": 1.5})", R"("memory": expected a whole number, found 1.5)"},
        BadProfile{R"({"memory": 1e12})", R"("memory": must be at least 0, found 1000000000000.0)"},
        BadProfile{R"({"start": "fail"})", R"("start": expected an object of plug-ins, found "fail")"},
        BadProfile{R"({"start": {"ads": "ok"}})",
                   R"("start.ads": unknown plug-in (direct, mediation, remote, consent, analytics, attribution))"},
        BadProfile{R"({"start": {"remote": "crash"}})",
                   R"("start.remote": expected ok, fail, silent or throw, found "crash")"},
        BadProfile{R"({"consent": {"region": "mars"}})",
                   R"("consent.region": expected "eea" or "other", found "mars")"},
        BadProfile{R"({"consent": {"answer": "12"}})", R"("consent.answer": a consent answer is made of 0 and 1 only)"},
        BadProfile{R"({"consent": {"after": -1}})",
                   R"("consent.after": expected seconds (a number, not negative), found -1)"},
        BadProfile{R"({"consent": {"form": "broken"}})", R"("consent.form": expected "ok" or "fail", found "broken")"},
        BadProfile{R"({"consent": {"colour": "red"}})",
                   R"("consent.colour": unknown setting (region, answer, after, form))"},
        BadProfile{R"({"fetch": "never"})", R"("fetch": expected ok, fail, throttled or pending, found "never")"},
        BadProfile{R"({"load": []})", R"("load": expected an object of networks, found [])"},
        BadProfile{R"({"load": {"house": {}}})", R"("load.house": unknown ad network (direct, mediation))"},
        BadProfile{R"({"load": {"direct": {"rewardedinterstitial": {}}}})",
                   R"("load.direct.rewardedinterstitial": unknown format (banner, mrec, interstitial, rewarded, appopen))"},
        BadProfile{R"({"load": {"mediation": {"banner": {"outcome": "maybe"}}}})",
                   R"("load.mediation.banner.outcome": expected fill, nofill or silent, found "maybe")"},
        BadProfile{R"({"load": {"mediation": {"banner": {"after": -2}}}})",
                   R"("load.mediation.banner.after": expected seconds (a number, not negative), found -2)"},
        BadProfile{R"({"load": {"mediation": {"banner": {"colour": 1}}}})",
                   R"("load.mediation.banner.colour": unknown setting (outcome, after))"},
        BadProfile{R"({"viewer": {"outcome": "skip"}})",
                   R"("viewer.outcome": expected watch, close or fail, found "skip")"},
        BadProfile{R"({"viewer": {"for": "long"}})",
                   R"("viewer.for": expected seconds (a number, not negative), found "long")"},
        BadProfile{R"({"revenue": {"direct": {"rewarded": "a lot"}}})",
                   R"("revenue.direct.rewarded": expected US dollars (a number, not negative), found "a lot")"},
        BadProfile{R"({"weather": "rain"})", R"("weather": unknown setting)"}));

}  // namespace

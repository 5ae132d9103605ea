/*
 * Covers the simulator's settings: their defaults, how the installed object is found, and how a
 * JSON profile is read into them. ReadProfile takes a text and an existing settings object and
 * returns an error message, empty on success. A good profile changes just the keys it names, while
 * a bad one changes nothing and reports the key at fault. The table at the end fixes the exact
 * wording of those messages.
 */
#include <gtest/gtest.h>

#include "platform/engine/Services.h"
#include "platform/sim/SimSettings.h"

namespace {

using Sim::FetchOutcome;
using Sim::SimSettings;
using Sim::StartOutcome;

TEST(SimSettings, DefaultsAreTheDocumentedOnes) {
    SimSettings s;
    EXPECT_TRUE(s.network);
    EXPECT_EQ(s.pingMs, 30);
    EXPECT_EQ(s.memoryMb, 4096);
    // No outcome has been set for these names, so StartOf has to answer Ok for a plug-in without
    // an entry.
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
    EXPECT_EQ(Sim::Settings().memoryMb, 4096);
    // From here Settings reads the local object through a pointer. The earlier one must be put
    // back before the test ends, or later tests would read a dead object.
    Sim::SimSettings* before = Engine::Services::Replace(&Engine::Services::simSettings, &mine);
    EXPECT_EQ(Sim::Settings().memoryMb, 512);
    mine.memoryMb = 2048;  // read when asked: a change takes effect from then on
    EXPECT_EQ(Sim::Settings().memoryMb, 2048);
    Engine::Services::Replace(&Engine::Services::simSettings, before);
    EXPECT_EQ(Sim::Settings().memoryMb, 4096);
}

TEST(ReadProfile, EveryKeyOfTheLines) {
    SimSettings s;
    // Each value differs from its default, so a key that was skipped would show up. "mediation" is
    // left out on purpose and must keep its Ok.
    std::string error = Sim::ReadProfile(R"({"network": "off", "ping": "none", "memory": 1024,
        "start": {"remote": "fail", "consent": "silent", "direct": "throw"},
        "consent": {"region": "eea", "answer": "1010", "after": 2, "form": "fail"},
        "fetch": "throttled"})",
                                         s);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(s.network);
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

TEST(ReadProfile, AddsToWhatIsThere) {
    SimSettings s;
    s.memoryMb = 900;
    s.start["mediation"] = StartOutcome::Fail;
    // The network switch also takes a JSON true, not just "on" and "off". The start object is
    // merged entry by entry: naming "remote" leaves the failure set for "mediation" in place.
    ASSERT_EQ(Sim::ReadProfile(R"({"ping": 200, "network": true, "start": {"remote": "ok"}})", s), "");
    EXPECT_EQ(s.pingMs, 200);
    EXPECT_EQ(s.memoryMb, 900);
    EXPECT_EQ(s.StartOf("mediation"), StartOutcome::Fail);
    EXPECT_EQ(s.StartOf("remote"), StartOutcome::Ok);
}

struct BadProfile {
    const char* json;
    const char* error;
};

class ReadProfileErrors : public ::testing::TestWithParam<BadProfile> {};

TEST_P(ReadProfileErrors, NameTheKeyAndLeaveTheSettingsAlone) {
    SimSettings s;
    // 777 is neither the default nor a value from the table, so any write to the memory setting is
    // noticed.
    s.memoryMb = 777;
    EXPECT_EQ(Sim::ReadProfile(GetParam().json, s), GetParam().error);
    // Nothing of a wrong profile is applied, not even the keys before the wrong one.
    EXPECT_EQ(s.memoryMb, 777);
    EXPECT_TRUE(s.network);
}

// A message starts with the key, dotted when it is nested, as in "consent.region". Most go on with
// what was expected and the value found, written as JSON: text keeps its quotes, numbers have
// none. Unknown names get the list of accepted ones where there is such a list. Two rows put a
// valid key before the wrong one, {"memory": 1, "network": "maybe"} and {"network": "off", "ping":
// "soon"}, which is what puts the all-or-nothing rule to the test.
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
        BadProfile{R"({"load": {}})",
                   R"("load": not supported yet (the ad networks' simulators are not in this build))"},
        BadProfile{R"({"weather": "rain"})", R"("weather": unknown setting)"}));

}  // namespace

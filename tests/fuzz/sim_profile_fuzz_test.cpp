// The JSON sim profile reader on outside text: the project's profiles and the documented example,
// truncated, spliced and mutated, and made-up runs of its keys and values. A refused profile names
// the key that is wrong and changes nothing; an accepted one leaves every setting within its bounds,
// reads the same when applied twice, and reads back the same from a profile written from it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/sdk/JsonNesting.h"
#include "platform/sim/SimSettings.h"

namespace {

using Sim::SimSettings;

// Handwritten profiles come first, then each `.json` file under tests/scenarios. The directory
// iterator throws when that folder is missing, so a wrong source path stops the test rather than
// leaving it with fewer seeds.
std::vector<std::string> ProfileCorpus() {
    // `[]` and `null` are valid JSON but not objects, so they reach the refusal that comes between
    // a failed parse and a wrong key.
    std::vector<std::string> corpus = {
        R"({"network": "off", "ping": "none", "memory": 1024, "start": {"remote": "fail"},
            "consent": {"region": "eea", "answer": "1010", "after": 2, "form": "fail"}, "fetch": "throttled",
            "load": {"mediation": {"banner": {"outcome": "nofill", "after": 2}}}, "viewer": {"outcome":
            "close", "for": 3}, "revenue": {"direct": {"rewarded": 0.02}}})",
        R"({"network": true, "ping": 250, "start": {"direct": "throw", "consent": "silent", "analytics": "ok"}})",
        R"({"load": {"direct": {"appopen": {"outcome": "silent"}, "mrec": {"after": 0.5}}}})",
        R"({"consent": {"answer": "111111111111111111111111", "after": 0}, "fetch": "pending"})",
        R"({"viewer": {"outcome": "fail"}, "revenue": {"mediation": {"rewardedinterstitial": 3}}})",
        "{}",
        "[]",
        "null"};
    const std::filesystem::path root = std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests" / "scenarios";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
    }
    return corpus;
}

const std::vector<std::string> kTokens = {
    "{",          "}",          "[",        "]",         ":",         ",",          "\"",       "\"network\":",
    "\"ping\":",  "\"memory\":", "\"start\":", "\"consent\":", "\"load\":", "\"viewer\":", "\"revenue\":",
    "\"after\":", "\"for\":",   "\"answer\":", "\"outcome\":", "\"mediation\":", "\"direct\":", "\"banner\":",
    "\"on\"",     "\"off\"",    "\"none\"", "\"eea\"",   "\"1\"",     "true",       "null",     "-1",
    "0",          "2147483648", "1e300",    "1e400",   "e300",  "e39",  "e400",     "-0.0",      "3.5",        "1e-320",   "\\u0000",
    "\"\xff\"",   " "};

// Floating values are compared exactly, without a tolerance. A new field of SimSettings has to be
// added here and in ProfileOf, or the tests will not notice when it is lost or changed by a
// refused profile.
bool SameSettings(const SimSettings& a, const SimSettings& b) {
    // The copy into ordered maps makes the result independent of iteration order. An entry appears
    // only when a format is stored, so a network with no formats counts the same as an absent one;
    // ProfileOf leaves such a network out too.
    auto loads = [](const SimSettings& s) {
        std::map<std::string, std::map<std::string, std::pair<int, double>>> out;
        for (const auto& [network, formats] : s.load)
            for (const auto& [format, setting] : formats)
                out[network][format] = {static_cast<int>(setting.outcome), setting.after};
        return out;
    };
    auto revenue = [](const SimSettings& s) {
        std::map<std::string, std::map<std::string, double>> out;
        for (const auto& [network, formats] : s.revenue)
            for (const auto& [format, dollars] : formats)
                out[network][format] = dollars;
        return out;
    };
    // `bannerRefreshSeconds` is compared although ProfileOf writes no key for it: the read back
    // matches only while it still has its default value, which Before leaves alone.
    return a.network == b.network && a.pingMs == b.pingMs && a.memoryMb == b.memoryMb &&
           std::map<std::string, Sim::StartOutcome>(a.start.begin(), a.start.end()) ==
               std::map<std::string, Sim::StartOutcome>(b.start.begin(), b.start.end()) &&
           a.consentRegion == b.consentRegion && a.consentAnswer == b.consentAnswer &&
           a.consentAnswerAfter == b.consentAnswerAfter && a.consentFormFails == b.consentFormFails &&
           a.fetch == b.fetch && loads(a) == loads(b) && a.viewer == b.viewer && a.viewerSeconds == b.viewerSeconds &&
           revenue(a) == revenue(b) && a.bannerRefreshSeconds == b.bannerRefreshSeconds;
}

void ExpectWithinBounds(const SimSettings& s) {
    // An empty `pingMs` is the profile's "none" and has no bound to keep.
    EXPECT_TRUE(!s.pingMs || *s.pingMs >= 0);
    EXPECT_GE(s.memoryMb, 0);
    // The finite check is needed beside the sign check, because infinity also passes `>= 0`. It is
    // what a double too large for this float could turn into.
    EXPECT_TRUE(std::isfinite(s.consentAnswerAfter) && s.consentAnswerAfter >= 0) << s.consentAnswerAfter;
    EXPECT_EQ(Sim::CheckConsentAnswer(s.consentAnswer), "");
    EXPECT_TRUE(s.consentRegion == "eea" || s.consentRegion == "other") << s.consentRegion;
    EXPECT_TRUE(std::isfinite(s.viewerSeconds) && s.viewerSeconds >= 0) << s.viewerSeconds;
    for (const auto& [plugin, outcome] : s.start)
        EXPECT_TRUE(Sim::IsPluginName(plugin)) << plugin;
    for (const auto& [network, formats] : s.load)
        for (const auto& [format, setting] : formats) {
            EXPECT_TRUE(Sim::IsAdFormatOf(network, format)) << network << " " << format;
            EXPECT_TRUE(std::isfinite(setting.after) && setting.after >= 0) << setting.after;
        }
    for (const auto& [network, formats] : s.revenue)
        for (const auto& [format, dollars] : formats) {
            EXPECT_TRUE(Sim::IsAdFormatOf(network, format)) << network << " " << format;
            EXPECT_TRUE(std::isfinite(dollars) && dollars >= 0) << dollars;
        }
}

// The whole of `s` as a profile, in the documented keys.
std::string ProfileOf(const SimSettings& s) {
    nlohmann::json p;
    p["network"] = s.network ? "on" : "off";
    // The absent ping is written out as "none", so the profile states it instead of relying on the
    // default of the settings it is read into.
    if (s.pingMs)
        p["ping"] = *s.pingMs;
    else
        p["ping"] = "none";
    p["memory"] = s.memoryMb;
    p["start"] = nlohmann::json::object();
    for (const auto& [plugin, outcome] : s.start)
        p["start"][plugin] = Sim::NameOf(outcome);
    // `consentAnswerAfter` is a float that JSON holds as a double, which is exact. At the upper
    // limit, 1e38f is really about 9.9999997e37, so the written number is still within the
    // reader's "at most 1e38".
    p["consent"] = {{"region", s.consentRegion},
                    {"answer", s.consentAnswer},
                    {"after", s.consentAnswerAfter},
                    {"form", s.consentFormFails ? "fail" : "ok"}};
    p["fetch"] = Sim::NameOf(s.fetch);
    p["load"] = nlohmann::json::object();
    // Indexing a missing key creates it, so the network's object comes into being with its first
    // format.
    for (const auto& [network, formats] : s.load)
        for (const auto& [format, setting] : formats)
            p["load"][network][format] = {{"outcome", Sim::NameOf(setting.outcome)}, {"after", setting.after}};
    p["viewer"] = {{"outcome", Sim::NameOf(s.viewer)}, {"for", s.viewerSeconds}};
    p["revenue"] = nlohmann::json::object();
    for (const auto& [network, formats] : s.revenue)
        for (const auto& [format, dollars] : formats)
            p["revenue"][network][format] = dollars;
    // `dump()` throws on a string that is not UTF-8, so a name or an answer accepted with such
    // bytes would fail here, before any comparison.
    return p.dump();
}

// Settings unlike the defaults everywhere, so that a refused profile that changed anything shows.
SimSettings Before() {
    SimSettings s;
    s.network = false;
    s.pingMs = 77;
    s.memoryMb = 333;
    s.start["remote"] = Sim::StartOutcome::Silent;
    s.consentRegion = "eea";
    s.consentAnswer = "0101";
    s.consentAnswerAfter = 1.25f;
    s.consentFormFails = true;
    s.fetch = Sim::FetchOutcome::Pending;
    s.SetLoad("direct", "banner", Sim::LoadOutcome::NoFill, 4.5);
    s.viewer = Sim::ViewerOutcome::Close;
    s.viewerSeconds = 9;
    s.revenue["mediation"]["mrec"] = 0.5;
    return s;
}

TEST(FuzzSimProfile, RefusedNamesTheKeyAcceptedStaysInBoundsAndReadsBack) {
    Fuzz::Harness harness(ProfileCorpus(), kTokens, /*maxLength=*/200);
    harness.Run([](std::string_view input) {
        const SimSettings before = Before();
        SimSettings settings = before;
        const std::string error = Sim::ReadProfile(input, settings);
        if (!error.empty()) {
            EXPECT_TRUE(SameSettings(settings, before)) << "a refused profile changed the settings: " << error;
            // Too deep a text is refused for its depth whatever else is wrong with it, so the
            // messages expected below do not apply. The last test checks that message.
            if (Engine::JsonNesting(input) > Engine::kDeepestJson) return;
            // With these arguments a bad text gives a discarded value instead of an exception.
            // This separate parse decides which kind of refusal the reader should have reported.
            const nlohmann::json parsed = nlohmann::json::parse(input, nullptr, false);
            if (parsed.is_discarded()) {
                EXPECT_EQ(error, "not a JSON text");
            } else if (!parsed.is_object()) {
                EXPECT_EQ(error, "a profile is a JSON object");
            } else {
                // "KEY": why, or "KEY.inner…": why, where KEY is one of the profile's own keys.
                ASSERT_EQ(error.front(), '"') << error;
                bool named = false;
                for (const auto& [key, value] : parsed.items()) {
                    // The character after the key must be a quote or a dot, so that a key which is
                    // only a prefix does not count. For `"consent.after": …` the key `consent`
                    // matches, but `con` does not.
                    const std::string quoted = "\"" + key;
                    if (error.starts_with(quoted + "\"") || error.starts_with(quoted + ".")) named = true;
                }
                EXPECT_TRUE(named) << error;
                EXPECT_NE(error.find("\": "), std::string::npos) << error;
            }
            return;
        }
        ExpectWithinBounds(settings);
        // Applying it again changes nothing more.
        SimSettings twice = settings;
        ASSERT_EQ(Sim::ReadProfile(input, twice), "");
        EXPECT_TRUE(SameSettings(twice, settings));
        // What it set, written as a profile, reads back the same over the defaults.
        const std::string written = ProfileOf(settings);
        // Starting from the defaults, not from Before, shows whatever the writer or reader drops.
        // For `{}`, `settings` still equals Before, so its `memoryMb` of 333 can only arrive
        // through the written profile.
        SimSettings back;
        const std::string again = Sim::ReadProfile(written, back);
        ASSERT_EQ(again, "") << written;
        EXPECT_TRUE(SameSettings(back, settings)) << written;
    });
}

}  // namespace

namespace {

// Inputs the fuzzer found, kept as cases of their own.
TEST(FuzzSimProfile, ConsentAnswerTimesBeyondAFloatAreRefused) {
    struct Case {
        const char* profile;
        const char* error;  // empty: read
        float after;
    };
    // The limit itself is accepted. 1e39 is a valid double but beyond a float's range, so the
    // reader refuses it by key; 1e400 does not even fit a double, so the JSON parser fails first
    // and no key is named.
    const Case cases[] = {
        {R"({"consent": {"after": 2e300}})", "\"consent.after\": expected seconds (at most 1e38), found 2e+300", 0},
        {R"({"consent": {"after": 1e39}})", "\"consent.after\": expected seconds (at most 1e38), found 1e+39", 0},
        {R"({"consent": {"after": 1e400}})", "not a JSON text", 0},
        {R"({"consent": {"after": -1}})", "\"consent.after\": expected seconds (a number, not negative), found -1", 0},
        {R"({"consent": {"after": 1e38}})", "", 1e38f},
        {R"({"consent": {"after": 2.5}})", "", 2.5f},
    };
    for (const Case& c : cases) {
        SimSettings settings = Before();
        EXPECT_EQ(Sim::ReadProfile(c.profile, settings), c.error) << c.profile;
        // A refused row must leave the 1.25 from Before in place; its own `after` of 0 is not
        // used.
        EXPECT_EQ(settings.consentAnswerAfter, *c.error ? Before().consentAnswerAfter : c.after) << c.profile;
    }
}

}  // namespace

namespace {

TEST(FuzzSimProfile, ProfilesDeeperThanAnyNeedAreRefusedBeforeParsing) {
    struct Case {
        std::string text;
        std::size_t nesting;
    };
    // The depth is the deepest point reached, not a count of brackets: one object around 200000
    // arrays gives 200001. Brackets inside strings do not count, even after an escaped quote, and
    // closing brackets with nothing open do not take the depth below zero, so `]]]{` gives 1.
    const Case cases[] = {
        {"{\"load\":" + std::string(200000, '[') + std::string(200000, ']') + "}", 200001},
        {"{\"a\": \"[[[[{{{{\", \"b\": [\"\\\"[[\"]}", 2},
        {"]]]{", 1},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::JsonNesting(c.text), c.nesting) << c.text.substr(0, 40);
    SimSettings settings = Before();
    // `cases[0]` has to stay the deep text. Its brackets balance and it is valid JSON, so the
    // depth message shows that the limit is applied before the wrong type of `load` is noticed.
    EXPECT_EQ(Sim::ReadProfile(cases[0].text, settings), "a profile nests objects and arrays at most 100 deep");
    EXPECT_TRUE(SameSettings(settings, Before()));
}

}  // namespace

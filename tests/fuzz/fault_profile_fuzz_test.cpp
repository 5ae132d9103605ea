// The fault profile reader on outside text: the default profile and a few of its own, truncated,
// spliced and mutated, and made-up runs of its keys and chances. A refused profile names the key at
// fault and changes nothing; an accepted one holds only known failure modes with chances that are
// chances, adding up to at most 1 per operation, reads back the same written flat, and its draws
// meet a mode of chance 0 never and one of chance 1 every time.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/sdk/JsonNesting.h"
#include "platform/sim/FaultProfile.h"

namespace {

using Sim::FaultProfile;

std::vector<std::string> FaultCorpus() {
    std::ifstream in(std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests" / "soak" / "default-faults.json");
    std::stringstream text;
    text << in.rdbuf();
    return {text.str(),
            R"({"viewer": {"close": 1}, "reward.duplicate": 0.5, "callbacks": {"delaySeconds": 0}})",
            R"({"start.direct.fail": 0.25, "start": {"direct": {"silent": 0.75}}})",
            R"({"load": {"mediation": {"rewarded": {"nofill": 0.6, "silent": 0.4}}}, "network.dropSeconds": 3.5})",
            R"({"fetch": {"fail": 0.5, "throttled": 0.6}})",
            R"({"consent": {"form": {"fail": 0}}})",
            "{}"};
}

const std::vector<std::string> kTokens = {
    "{",        "}",         ":",           ",",          "\"",        ".",          "\"start\":",   "\"load\":",
    "\"viewer\":", "\"close\"", "\"fail\":", "\"silent\":", "\"nofill\":", "\"direct\"", "\"mediation\"",
    "\"callbacks\"", "\"delaySeconds\":", "\"dropSeconds\":", "\"network.drop\":", "0", "1", "0.5", "1.0000000001",
    "-0", "1e300", "e9", "-1", "null", "true", "[", "]", "\\u0000", " "};

bool SameProfile(const FaultProfile& a, const FaultProfile& b) {
    return std::map<std::string, double>(a.chance.begin(), a.chance.end()) ==
               std::map<std::string, double>(b.chance.begin(), b.chance.end()) &&
           a.delaySeconds == b.delaySeconds && a.dropSeconds == b.dropSeconds;
}

FaultProfile Before() {
    FaultProfile p;
    p.chance["viewer.fail"] = 0.125;
    p.chance["start.consent.silent"] = 1;
    p.delaySeconds = 2.5;
    p.dropSeconds = 0.75;
    return p;
}

std::set<std::string> ModeKeys() {
    std::set<std::string> keys;
    for (const Sim::FaultMode& mode : Sim::FaultModes())
        keys.insert(std::string(mode.key));
    return keys;
}

TEST(FuzzFaultProfile, RefusedNamesTheKeyAcceptedHoldsChancesAndReadsBack) {
    const std::set<std::string> modes = ModeKeys();
    Fuzz::Harness harness(FaultCorpus(), kTokens, /*maxLength=*/300);
    harness.Run([&](std::string_view input) {
        FaultProfile profile = Before();
        const std::string error = Sim::ReadFaultProfile(input, profile);
        if (!error.empty()) {
            EXPECT_TRUE(SameProfile(profile, Before())) << "a refused profile changed: " << error;
            if (Engine::JsonNesting(input) > Engine::kDeepestJson) return;
            const nlohmann::json parsed = nlohmann::json::parse(input, nullptr, false);
            if (parsed.is_discarded()) {
                EXPECT_EQ(error, "not a JSON text");
            } else if (!parsed.is_object()) {
                EXPECT_EQ(error, "a fault profile is a JSON object");
            } else {
                // "KEY…": why, KEY one of the profile's own keys, at its start or as the whole.
                ASSERT_EQ(error.front(), '"') << error;
                bool named = false;
                for (const auto& [key, value] : parsed.items()) {
                    const std::string quoted = "\"" + key;
                    named = named || error.starts_with(quoted + "\"") || error.starts_with(quoted + ".");
                    // A sum over an operation names the operation, which a key may only begin.
                    named = named || (key.find('.') != std::string::npos &&
                                      key.starts_with(error.substr(1, error.find('"', 1) - 1) + "."));
                }
                EXPECT_TRUE(named) << error;
            }
            return;
        }
        std::map<std::string, double> sums;
        for (const auto& [key, chance] : profile.chance) {
            EXPECT_TRUE(modes.count(key) || Before().chance.count(key)) << key;
            EXPECT_TRUE(chance >= 0 && chance <= 1) << key << " " << chance;
            sums[key.substr(0, key.rfind('.'))] += chance;
        }
        for (const auto& [operation, sum] : sums)
            EXPECT_LE(sum, 1 + 1e-9) << operation;
        EXPECT_TRUE(std::isfinite(profile.delaySeconds) && profile.delaySeconds >= 0);
        EXPECT_TRUE(std::isfinite(profile.dropSeconds) && profile.dropSeconds >= 0);
        // Written flat, with its parameters, it reads back the same over an empty profile.
        nlohmann::json flat = nlohmann::json::object();
        for (const auto& [key, chance] : profile.chance)
            flat[key] = chance;
        flat["callbacks.delaySeconds"] = profile.delaySeconds;
        flat["network.dropSeconds"] = profile.dropSeconds;
        FaultProfile back;
        ASSERT_EQ(Sim::ReadFaultProfile(flat.dump(), back), "") << flat.dump();
        EXPECT_TRUE(SameProfile(back, profile)) << flat.dump();
        // Its draws: a chance of 0 is never met, a chance of 1 always, and every draw is in [0, 1).
        Sim::FaultDraws draws(profile, 7);
        for (const auto& [key, chance] : profile.chance) {
            for (int i = 0; i < 3; ++i) {
                const bool met = draws.Meets(key);
                if (chance == 0) {
                    EXPECT_FALSE(met) << key;
                } else if (chance == 1) {
                    EXPECT_TRUE(met) << key;
                }
            }
            const double u = draws.Next(key);
            EXPECT_TRUE(u >= 0 && u < 1) << u;
        }
    });
}

// Inputs the fuzzer found, kept as cases of their own.
TEST(FuzzFaultProfile, AnEmptyKeyIsRefusedRatherThanReadAsTheLevelAbove) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"": {"viewer": {"close": 1}}})", "\"\": an empty key names no failure mode"},
        {R"({"": {"mediation": {"rewarded": {"nofill": 0.6}}}})", "\"\": an empty key names no failure mode"},
        {R"({"start": {"": {"fail": 0.5}}})", "\"start.\": an empty key names no failure mode"},
        {R"({"viewer": {"close": 0.5}})", ""},
    };
    for (const auto& [text, error] : cases) {
        FaultProfile profile = Before();
        EXPECT_EQ(Sim::ReadFaultProfile(text, profile), error) << text;
        if (*error) {
            EXPECT_TRUE(SameProfile(profile, Before())) << text;
        }
    }
}

TEST(FuzzFaultProfile, ProfilesDeeperThanAnyNeedAreRefusedBeforeParsing) {
    // Deep enough to run the JSON library out of stack, were it parsed.
    const std::string deep = "{\"start\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    FaultProfile profile = Before();
    EXPECT_EQ(Sim::ReadFaultProfile(deep, profile), "a fault profile nests objects and arrays at most 100 deep");
    EXPECT_TRUE(SameProfile(profile, Before()));
    std::string nested = "1";
    for (int i = 0; i < 99; ++i)
        nested = "{\"a\": " + nested + "}";
    EXPECT_EQ(Sim::ReadFaultProfile(nested, profile).substr(0, 8), "\"a.a.a.a");
}

}  // namespace

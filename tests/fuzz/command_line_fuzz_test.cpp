// The executable's command line (ParseCommandLine) given any argument vector: the fuzzer's bytes
// split at spaces into words, mostly the program's own options and values near their edges. For
// every vector, in a build with the window and in one without, the reading is either a request or
// an error, never both: an error is a "tesslin: …" line (the program's status 2); a request is one
// the program can run as it stands (a known mode, a window within its sides, levels above 0, no
// option of another mode) and its arguments written back read as the same request.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/host/CommandLine.h"

namespace HostTest {
namespace {

using Engine::Host::CommandLine;
using Engine::Host::ParseCommandLine;
using Engine::Host::ParsedCommandLine;

std::vector<std::string> Words(std::string_view input) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i)
        if (i == input.size() || input[i] == ' ') {
            // argv holds C strings: a word ends at its first NUL byte as it would there.
            std::string word(input.substr(start, i - start));
            word.resize(word.find('\0') == std::string::npos ? word.size() : word.find('\0'));
            words.push_back(std::move(word));
            start = i + 1;
        }
    if (input.empty()) words.clear();
    return words;
}

// The program's way in: argv with the program's name first.
ParsedCommandLine ParseArgv(const std::vector<std::string>& words, bool desktop) {
    std::vector<const char*> argv{"tesslin"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size() + 1), argv.data(), desktop);
}

// The request as arguments, each option with its value in one word so that a value starting
// with '-' stays a value.
std::vector<std::string> Written(const CommandLine& c) {
    std::vector<std::string> words;
    auto add = [&](const char* name, const std::string& value) { words.push_back(std::string(name) + "=" + value); };
    if (c.scenario) add("--scenario", *c.scenario);
    if (c.dataDir) add("--data-dir", *c.dataDir);
    if (c.simProfile) add("--sim-profile", *c.simProfile);
    if (c.seed) add("--seed", std::to_string(*c.seed));
    if (c.window) add("--window", std::to_string(c.window->first) + "x" + std::to_string(c.window->second));
    if (c.screenshot) add("--screenshot", *c.screenshot);
    if (c.autoplay) add("--autoplay", std::to_string(*c.autoplay));
    if (c.faults) add("--faults", *c.faults);
    return words;
}

void ExpectRunnable(const CommandLine& c, bool desktop) {
    if (c.help) {
        CommandLine help;
        help.help = true;
        EXPECT_EQ(c, help) << "help asks for nothing else";
        return;
    }
    if (c.window) {
        EXPECT_TRUE(c.window->first >= 16 && c.window->first <= 8192) << c.window->first;
        EXPECT_TRUE(c.window->second >= 16 && c.window->second <= 8192) << c.window->second;
    }
    if (c.faults) {
        EXPECT_TRUE(c.autoplay.has_value());
    }
    if (c.autoplay) {
        EXPECT_GE(*c.autoplay, 1);
        EXPECT_FALSE(c.scenario || c.window || c.screenshot || c.simProfile);
    } else if (c.scenario) {
        EXPECT_FALSE(c.screenshot);
        if (!desktop) {
            EXPECT_FALSE(c.window);
        }
    } else if (!desktop) {
        EXPECT_FALSE(c.dataDir || c.window || c.screenshot || c.simProfile);
    }
}

TEST(FuzzCommandLine, EveryVectorIsARunnableRequestThatReadsBackOrAnError) {
    Fuzz::Harness harness(
        {"", "--help", "-h", "--scenario a.scn", "--scenario a.scn --seed 7 --window 540x960",
         "--scenario a.scn --sim-profile p.json --data-dir d", "--autoplay 3 --seed 2 --faults f.json --data-dir d",
         "--window 16x8192 --screenshot s.png --seed 18446744073709551615", "--seed=1 --scenario=x", "--autoplay 0",
         "--faults f.json", "--scenario a.scn extra", "--scenario a.scn --screenshot s.png"},
        {" ",
         "--scenario",
         "--seed",
         "--window",
         "--autoplay",
         "--faults",
         "--data-dir",
         "--sim-profile",
         "--screenshot",
         "--help",
         "-h",
         "--",
         "-",
         "=",
         "x",
         "540x960",
         "15",
         "16",
         "8192",
         "8193",
         "0",
         "-1",
         "18446744073709551616",
         "2147483648",
         "\xff",
         "a.scn"},
        /*maxLength=*/80);
    harness.Run([&](std::string_view input) {
        const std::vector<std::string> words = Words(input);
        for (bool desktop : {true, false}) {
            const ParsedCommandLine parsed = ParseArgv(words, desktop);
            ASSERT_NE(parsed.request.has_value(), parsed.error.has_value()) << "desktop " << desktop;
            if (parsed.error) {
                EXPECT_EQ(parsed.error->message.rfind("tesslin: ", 0), 0u) << parsed.error->message;
                EXPECT_GT(parsed.error->message.size(), std::string_view("tesslin: ").size());
                continue;
            }
            const CommandLine& request = *parsed.request;
            ExpectRunnable(request, desktop);
            if (request.help) continue;
            const ParsedCommandLine again = ParseArgv(Written(request), desktop);
            ASSERT_TRUE(again.request.has_value()) << (again.error ? again.error->message : "");
            EXPECT_EQ(*again.request, request);
        }
    });
}

// What the fuzzer's findings and the program's promises look like as single cases.
struct CommandLineCase {
    std::vector<std::string> words;
    bool desktop;
    std::string error;  // empty: a request
};

class CommandLineCases : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineCases, ReadAsTheProgramPromises) {
    const CommandLineCase& c = GetParam();
    const ParsedCommandLine parsed = ParseArgv(c.words, c.desktop);
    if (c.error.empty()) {
        EXPECT_TRUE(parsed.request.has_value()) << (parsed.error ? parsed.error->message : "");
    } else {
        ASSERT_TRUE(parsed.error.has_value());
        EXPECT_NE(parsed.error->message.find(c.error), std::string::npos) << parsed.error->message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, CommandLineCases,
    ::testing::Values(
        CommandLineCase{{}, false, ""}, CommandLineCase{{"--help", "--autoplay", "0"}, false, ""},
        CommandLineCase{{"--seed", "18446744073709551615", "--scenario", "a"}, false, ""},
        // Beyond 64 bits a seed used to become the largest one without a word.
        CommandLineCase{{"--seed", "18446744073709551616", "--scenario", "a"}, false, "below 2^64"},
        CommandLineCase{{"--window", "", "--scenario", "a"}, true, "--window takes WIDTHxHEIGHT"},
        CommandLineCase{{"--window", " 16x16", "--scenario", "a"}, true, "--window takes WIDTHxHEIGHT"},
        CommandLineCase{{"--window", "16x+16", "--scenario", "a"}, true, "--window takes WIDTHxHEIGHT"},
        CommandLineCase{{"--window", "99999999999999999999x16"}, true, "--window takes WIDTHxHEIGHT"},
        CommandLineCase{{"--window", "16x16"}, false, "this build has no window"},
        CommandLineCase{{"--scenario", "a", "--window", "16x16"}, false, "SDL2 was not found"},
        CommandLineCase{{"--scenario", "a", "--screenshot", "s.png"}, true, "--screenshot is for the game"},
        CommandLineCase{{"--autoplay", "2", "--scenario", "a"}, true, "--autoplay plays headless on its own"},
        CommandLineCase{{"--autoplay", "99999999999"}, true, "--autoplay"},
        CommandLineCase{{"--faults", "f.json"}, true, "--faults is for --autoplay"},
        CommandLineCase{{"--scenario"}, true, "--scenario"},
        CommandLineCase{{"--window", "16x8192", "--screenshot", ""}, true, "--screenshot takes a path"},
        CommandLineCase{{"--autoplay", "1", "--data-dir", ""}, true, "--data-dir takes a path"}));

}  // namespace
}  // namespace HostTest

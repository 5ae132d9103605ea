// The scenario driver's parser on outside text: the lines of every scenario file of the project,
// truncated, spliced and mutated, plus made-up runs of the language's words. A script either parses
// whole or fails on one line it names; a wrong line fails the same way on its own, so the lines
// before it are fine; a parsed line, written back from its source, parses to the same command; and
// what a `sim` line sets stays within the settings' bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/host/Scenario.h"
#include "platform/sim/SimSettings.h"

namespace {

using Engine::Host::ParseScenario;
using Engine::Host::ScriptError;
using Engine::Host::ScriptLine;
using Engine::Host::Tokenize;
using Engine::Host::UnknownCommand;

// The lines of the project's scenario files, a few of each shape (command and first word), so
// that rare commands are picked as often as common ones; and a few whole short files.
std::vector<std::string> ScenarioCorpus() {
    std::map<std::string, std::set<std::string>> shapes;
    std::vector<std::string> corpus;
    const std::filesystem::path root = std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests" / "scenarios";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".scn") continue;
        std::ifstream in(entry.path());
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        if (text.size() < 400) corpus.push_back(text);
        std::istringstream split(text);
        std::string line;
        while (std::getline(split, line)) {
            std::istringstream words(line);
            std::string command, first;
            words >> command >> first;
            if (!line.empty() && shapes[command + " " + first].size() < 3) shapes[command + " " + first].insert(line);
        }
    }
    for (const auto& [shape, lines] : shapes)
        corpus.insert(corpus.end(), lines.begin(), lines.end());
    return corpus;
}

const std::vector<std::string> kWords = {
    "\n",      " ",     "\t",     "\r",         "\"",        "\\\"",    "#",     "=",      "launch",  "wait ",
    "expect ", "value", "prefs ", "sim ",       "consent ",  "answer ", "after", " 1e300", " 1e-300", "e300", "e39", "e-320", " -0",
    " 0x10",   " nan",  " inf",   " +3",        " 2147483648", " -2147483648", " 2.5", "timeout ", "event ",
    "count ",  "F=\"",  "load ",  "mediation ", "banner ",   "==",      ">=",    " 1",     "wait-until ",
    "tap-cell ", "drag-cell ", "to-cell ", "to-bin", "call ", "set ", "editor ", "Class.field", "[0]", "."};

int LinesOf(const std::string& content) {
    // As std::getline reads them: a last line without its newline still counts.
    int lines = 0;
    for (char c : content)
        lines += c == '\n';
    if (!content.empty() && content.back() != '\n') ++lines;
    return lines;
}

std::string LineAt(const std::string& content, int number) {
    std::istringstream in(content);
    std::string line;
    for (int i = 0; i < number; ++i)
        std::getline(in, line);
    return line;
}

std::string FirstLines(const std::string& content, int count) {
    std::istringstream in(content);
    std::string line, out;
    for (int i = 0; i < count && std::getline(in, line); ++i)
        out += line + "\n";
    return out;
}

// Every value a `sim` line can set stays a value the simulators can use.
void ExpectWithinBounds(const Sim::SimSettings& s) {
    EXPECT_TRUE(!s.pingMs || *s.pingMs >= 0);
    EXPECT_GE(s.memoryMb, 0);
    EXPECT_TRUE(std::isfinite(s.consentAnswerAfter) && s.consentAnswerAfter >= 0) << s.consentAnswerAfter;
    EXPECT_EQ(Sim::CheckConsentAnswer(s.consentAnswer), "");
    EXPECT_TRUE(s.consentRegion == "eea" || s.consentRegion == "other") << s.consentRegion;
    EXPECT_TRUE(std::isfinite(s.viewerSeconds) && s.viewerSeconds >= 0) << s.viewerSeconds;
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

void ExpectParsedScript(const std::string& content, const std::vector<ScriptLine>& script) {
    int previous = 0;
    for (const ScriptLine& line : script) {
        ASSERT_GT(line.line, previous);
        ASSERT_LE(line.line, LinesOf(content));
        previous = line.line;
        ASSERT_FALSE(line.source.empty());
        // The source is the line without its comment and blanks: on its own it is the same command.
        std::vector<ScriptLine> again;
        try {
            again = ParseScenario(line.source);
        } catch (const ScriptError& e) {
            FAIL() << "the source of line " << line.line << " no longer parses: " << e.what();
        }
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].source, line.source);
        EXPECT_EQ(again[0].command.index(), line.command.index());
        using namespace Engine::Host::Commands;
        if (const auto* frame = std::get_if<FrameTime>(&line.command)) {
            EXPECT_TRUE(frame->seconds > 0 && frame->seconds <= 1) << frame->seconds;
        } else if (const auto* wait = std::get_if<Wait>(&line.command)) {
            EXPECT_TRUE(std::isfinite(wait->seconds) && wait->seconds >= 0) << wait->seconds;
        } else if (const auto* until = std::get_if<WaitUntil>(&line.command)) {
            EXPECT_TRUE(std::isfinite(until->timeout) && until->timeout >= 0) << until->timeout;
        } else if (const auto* sim = std::get_if<Engine::Host::Commands::Sim>(&line.command)) {
            Sim::SimSettings settings;
            sim->apply(settings);
            ExpectWithinBounds(settings);
        }
    }
}

TEST(FuzzScenario, ScriptsParseWholeOrFailOnTheLineTheyName) {
    Fuzz::Harness harness(ScenarioCorpus(), kWords, /*maxLength=*/240);
    harness.Run([](std::string_view input) {
        const std::string content(input);
        std::vector<ScriptLine> script;
        try {
            script = ParseScenario(content);
        } catch (const ScriptError& e) {
            ASSERT_GE(e.line, 1);
            ASSERT_LE(e.line, LinesOf(content));
            EXPECT_STRNE(e.what(), "");
            // Everything before the named line is a script of its own.
            EXPECT_NO_THROW(ParseScenario(FirstLines(content, e.line - 1))) << "line " << e.line;
            // The line fails alone, for the same reason.
            const std::string line = LineAt(content, e.line);
            try {
                ParseScenario(line);
                ADD_FAILURE() << "line " << e.line << " parses on its own: " << line;
            } catch (const ScriptError& alone) {
                EXPECT_EQ(alone.line, 1);
                EXPECT_STREQ(alone.what(), e.what());
            }
            if (const auto* unknown = dynamic_cast<const UnknownCommand*>(&e)) {
                const auto tokens = Tokenize(line);
                ASSERT_FALSE(tokens.empty());
                EXPECT_EQ(unknown->name, tokens[0].text);
                // The message is a C string: it names the word up to a NUL the word may hold.
                const std::string named = unknown->name.substr(0, unknown->name.find('\0'));
                EXPECT_EQ(std::string(e.what()), "unknown command " + named);
            }
            return;
        }
        ExpectParsedScript(content, script);
    });
}

TEST(FuzzScenario, TokensStandWhereTheLineHasThem) {
    Fuzz::Harness harness(ScenarioCorpus(), kWords, /*maxLength=*/160);
    harness.Run([](std::string_view input) {
        std::string line(input);
        line = line.substr(0, line.find('\n'));
        std::vector<Engine::Host::Token> tokens;
        try {
            tokens = Tokenize(line);
        } catch (const std::invalid_argument&) {
            // Only an open quote or text glued to a quoted value is refused: the line has a quote.
            EXPECT_NE(line.find('"'), std::string::npos);
            return;
        }
        std::size_t after = 0;
        for (const auto& token : tokens) {
            ASSERT_LE(after, token.begin);
            ASSERT_LT(token.begin, token.end);
            ASSERT_LE(token.end, line.size());
            after = token.end;
            const std::string written = line.substr(token.begin, token.end - token.begin);
            if (token.quoted) {
                EXPECT_EQ(written.front(), '"');
                EXPECT_EQ(written.back(), '"');
                EXPECT_LE(token.text.size(), written.size() - 2);
            } else if (written.find('"') == std::string::npos) {
                EXPECT_EQ(token.text, written);
            }
        }
        // A comment outside quotes ends the line: nothing after the last token is a token.
        const std::string rest = line.substr(after);
        const std::size_t next = rest.find_first_not_of(" \t\r");
        EXPECT_TRUE(next == std::string::npos || rest[next] == '#') << rest;
    });
}

}  // namespace

namespace {

// Inputs the fuzzer found, kept as cases of their own.
TEST(FuzzScenario, ConsentAnswerTimesBeyondAFloatAreRefused) {
    struct Case {
        const char* line;
        const char* error;  // empty: parsed
        float after;
    };
    const Case cases[] = {
        {"sim consent answer \"1\" after 1e300", "sim: seconds must be at most 1e38", 0},
        {"sim consent answer \"1\" after 1e39", "sim: seconds must be at most 1e38", 0},
        {"sim consent answer \"1\" after 1e38", "", 1e38f},
        {"sim consent answer \"1\" after 2", "", 2.f},
    };
    for (const Case& c : cases) {
        try {
            auto script = ParseScenario(c.line);
            ASSERT_EQ(*c.error, '\0') << c.line << " parsed";
            Sim::SimSettings settings;
            std::get<Engine::Host::Commands::Sim>(script.at(0).command).apply(settings);
            EXPECT_EQ(settings.consentAnswerAfter, c.after) << c.line;
        } catch (const ScriptError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.line;
        }
    }
}

}  // namespace

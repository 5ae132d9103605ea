#include <gtest/gtest.h>

#include "platform/host/PathResolver.h"
#include "platform/host/Scenario.h"

namespace {

using namespace Engine::Host;

TEST(Tokenize, QuotesEscapesAndComments) {
    auto t = Tokenize(R"(expect text  Panel/Title "Say \"hi\" # here"   # a comment)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].text, "Panel/Title");
    EXPECT_FALSE(t[2].quoted);
    EXPECT_EQ(t[3].text, "Say \"hi\" # here");
    EXPECT_TRUE(t[3].quoted);
    EXPECT_TRUE(Tokenize("   # only a comment").empty());
    EXPECT_EQ(Tokenize(R"(x "")")[1].text, "");
    EXPECT_THROW(Tokenize(R"(expect log "open)"), std::invalid_argument);
}

struct BadLine {
    const char* script;
    int line;
    const char* message;
};

class ScenarioErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioErrors, NameTheLineAndTheFault) {
    const BadLine& bad = GetParam();
    try {
        ParseScenario(bad.script);
        FAIL() << "parsed: " << bad.script;
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line, bad.line);
        EXPECT_EQ(std::string(e.what()), bad.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioErrors,
    ::testing::Values(
        BadLine{"launch\n\nfly away", 3, "unknown command fly"}, BadLine{"wait", 1, "wait: missing seconds"},
        BadLine{"wait -1", 1, "wait: seconds must not be negative"}, BadLine{"launch now", 1, "launch: unexpected now"},
        BadLine{"launch-scene 1.5", 1, "launch-scene: scene index must be a whole number"},
        BadLine{"frame-time 0", 1, "frame-time: frame time must be above 0 and at most 1 s"},
        BadLine{"prefs Gold lots", 1, "prefs: value must be a decimal number, found lots"},
        BadLine{"prefs-text Name Bob", 1, "prefs-text: text must be a quoted text, found Bob"},
        BadLine{"expect value X =~ 3", 1, "expect: unknown comparison =~"},
        BadLine{"expect text X", 1, "expect: missing text"},
        BadLine{"expect colour X red", 1, "expect: unknown check colour"},
        BadLine{"expect event radio \"x\"", 1, "expect: unknown service radio (product, app, attribution)"},
        BadLine{"expect event app \"x\" level", 1, "expect: expected FIELD=VALUE, found level"},
        BadLine{"expect event app \"x\" count 2 a=b", 1, "expect: count must come last"},
        BadLine{"wait-until scene 1 timeout", 1, "wait-until: unexpected timeout"},
        BadLine{"editor Nothing 3", 1, "editor: an editor path is Class.field, found Nothing"},
        BadLine{"expect log \"open", 1, "unterminated quoted text"},
        BadLine{"steer soon", 1, "steer: axis value must be a decimal number, found soon"},
        BadLine{"drag-cell 0 0 to 1 1", 1, "drag-cell: expected to-cell X Y or to-bin, found to"},
        BadLine{"tap Stars two", 1, "tap: argument must be a decimal number, found two"}));

TEST(ParseScenario, ReadsChecksAndTimeouts) {
    auto commands = ParseScenario(
        "wait-until value GunsHolder.fireRate <= 0.25 timeout 4  # slow\n"
        "expect event attribution \"ad_revenue\" revenue=1.5 network=direct count 2\n"
        "editor AdsOrderScriptable.AdsCallingOrder \"AdmobBanner,MaxIntersitial\"\n");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, Command::WaitUntil);
    EXPECT_DOUBLE_EQ(commands[0].number, 4.0);
    EXPECT_EQ(commands[0].check.op, CompareOp::Le);
    EXPECT_EQ(commands[0].source, "wait-until value GunsHolder.fireRate <= 0.25 timeout 4");
    const Check& event = commands[1].check;
    EXPECT_EQ(event.path, "attribution");
    EXPECT_EQ(event.text, "ad_revenue");
    ASSERT_EQ(event.fields.size(), 2u);
    EXPECT_EQ(event.fields[0], (std::pair<std::string, std::string>{"revenue", "1.5"}));
    EXPECT_EQ(event.count, 2);
    EXPECT_EQ(commands[2].key, "AdsOrderScriptable.AdsCallingOrder");
    EXPECT_EQ(commands[2].text, "AdmobBanner,MaxIntersitial");
}

TEST(Compare, FloatEqualityAllowsATenThousandth) {
    EXPECT_TRUE(Compare(0.30001, CompareOp::Eq, 0.3));
    EXPECT_FALSE(Compare(0.3002, CompareOp::Eq, 0.3));
    EXPECT_TRUE(Compare(0.3002, CompareOp::Ne, 0.3));
    EXPECT_TRUE(Compare(2, CompareOp::Ge, 2));
    EXPECT_FALSE(Compare(2, CompareOp::Gt, 2));
}

TEST(ParsePath, Steps) {
    auto steps = ParsePath("BulletsGrid.gridCells[2,0].bullet.level");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 5u);
    EXPECT_EQ((*steps)[1].name, "gridCells");
    EXPECT_EQ((*steps)[2].kind, PathStep::Cell);
    EXPECT_EQ((*steps)[2].a, 2);
    EXPECT_EQ((*steps)[2].b, 0);
    EXPECT_EQ((*steps)[4].name, "level");
    auto list = ParsePath("GameManager.disableOnShoot[3].length");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[2].kind, PathStep::Index);
    EXPECT_EQ((*list)[2].a, 3);
    for (const char* bad : {"", "a..b", "a.", ".a", "a[", "a[x]", "a[-1]", "[1]", "a]"})
        EXPECT_FALSE(ParsePath(bad)) << bad;
}

}  // namespace

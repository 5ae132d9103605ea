/*
 * Checks how a scenario script is read: each line is split into tokens, the tokens become a typed
 * command, and a fault becomes an error with its line number and exact message. Most tests parse a
 * short script, open the command of each line through As and compare its fields. Simulator lines
 * carry a function instead of plain values, and the tests apply these in script order to one
 * settings object, so later expectations build on earlier lines. The comparison rule and the
 * object path parser are checked on their own at the end.
 */
#include <gtest/gtest.h>

#include "platform/host/PathResolver.h"
#include "platform/host/Scenario.h"
#include "platform/sim/SimSettings.h"

namespace {

using namespace Engine::Host;

TEST(Tokenize, QuotesEscapesAndComments) {
    // The raw literal lets the tokenizer see the backslashes and quotes just as a script file
    // would hold them. Four tokens come out: the double blank adds no empty one, the # inside the
    // quotes stays text, and the # outside them ends the line.
    auto t = Tokenize(R"(expect text  Panel/Title "Say \"hi\" # here"   # a comment)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].text, "Panel/Title");
    // The flag keeps apart what the text alone cannot: the error table below refuses a bare Bob
    // where a quoted text is required, and a quoted "launch" where a command is.
    EXPECT_FALSE(t[2].quoted);
    EXPECT_EQ(t[3].text, "Say \"hi\" # here");
    EXPECT_TRUE(t[3].quoted);
    EXPECT_TRUE(Tokenize("   # only a comment").empty());
    // An empty quoted text still counts as a token. If it were dropped, index 1 would lie past the
    // end.
    EXPECT_EQ(Tokenize(R"(x "")")[1].text, "");
    // A missing closing quote is an error and does not silently run to the end of the line.
    EXPECT_THROW(Tokenize(R"(expect log "open)"), std::invalid_argument);
}

// Covers values written as field="some text". The quotes group the blanks into one word and are
// then removed, so the parser sees an ordinary FIELD=VALUE token.
TEST(Tokenize, QuotedValueAfterFieldIsPartOfTheWord) {
    struct Case {
        const char* line;
        const char* word;  // the second token
    };
    for (const Case& c : {
             Case{R"(x network="Sim Bidding" y)", "network=Sim Bidding"},
             Case{R"(x name="say \"hi\"")", R"(name=say "hi")"},
             Case{R"(x a="b=c # d")", "a=b=c # d"},
             Case{R"(x a="")", "a="},
             Case{R"(x a=b"c)", R"(a=b"c)"},  // a quote inside a bare value is a plain character
         }) {
        // The size is asserted first because the next lines index the second token, which would be
        // undefined behaviour on a shorter list.
        auto t = Tokenize(c.line);
        ASSERT_GE(t.size(), 2u) << c.line;
        EXPECT_EQ(t[1].text, c.word) << c.line;
        // The token starts with a bare field name, so it is not marked as quoted even though its
        // value was.
        EXPECT_FALSE(t[1].quoted) << c.line;
    }
    // Three tokens, x, the whole network word and y, show that the blank inside the value did not
    // split it and that the word ends at its closing quote.
    EXPECT_EQ(Tokenize(R"(x network="Sim Bidding" y)").size(), 3u);
    EXPECT_THROW(Tokenize(R"(x network="Sim Bidding)"), std::invalid_argument);
    // The quote that closes a value must also end the word. Here B follows it directly, so the
    // line is refused rather than joined up.
    EXPECT_THROW(Tokenize(R"(x network="Sim"Bidding)"), std::invalid_argument);
}

// One faulty script with the line number, counted from 1, and the full message it must produce.
// Messages are compared whole, so a change of wording in the parser needs the same change in the
// table.
struct BadLine {
    const char* script;
    int line;
    const char* message;
};

class ScenarioErrors : public ::testing::TestWithParam<BadLine> {};

// FAIL leaves the test if the script parses after all. Only ScriptError is caught, so a bare
// std::invalid_argument from the tokenizer would fail the test: the parser has to pass such faults
// on with their line number.
TEST_P(ScenarioErrors, NameTheLineAndTheFault) {
    const BadLine& bad = GetParam();
    try {
        ParseScenario(bad.script);
        FAIL() << "parsed: " << bad.script;
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line, bad.line);
        // The conversion to std::string makes this compare the characters. Two plain char pointers
        // would be compared by address.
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
        BadLine{"tap Stars two", 1, "tap: argument must be a decimal number, found two"},
        BadLine{"editor A.b.c 1", 1, "editor: an editor path is Class.field, found A.b.c"},
        BadLine{"editor A.b", 1, "editor: missing value"},
        BadLine{"set Score 3", 1, "set: a set path names a field (Class.field…), found Score"},
        BadLine{"set A.b", 1, "set: missing value"},
        BadLine{"call Refresh", 1, "call: expected PATH.OPERATION, found Refresh"},
        BadLine{"call A.b[1]", 1, "call: expected PATH.OPERATION, found A.b[1]"},
        BadLine{"call A.Open soon", 1, "call: argument must be a decimal number, found soon"},
        BadLine{"call A.Open 1 2", 1, "call: unexpected 2"},
        BadLine{"load-scene", 1, "load-scene: missing scene index"},
        BadLine{"press-cell 1", 1, "press-cell: missing row"},
        BadLine{"move-to-cell 1 x", 1, "move-to-cell: row must be a decimal number, found x"},
        BadLine{"move-to-bin now", 1, "move-to-bin: unexpected now"},
        BadLine{"\"launch\"", 1, "a command cannot be quoted"}, BadLine{"screenshot", 1, "screenshot: missing file"},
        BadLine{"sim load banner fill", 1, "sim: network must be one of direct, mediation, found banner"},
        BadLine{"sim load direct rewardedinterstitial fill", 1,
                "sim: format must be one of banner, mrec, interstitial, rewarded, appopen on the direct network, "
                "found rewardedinterstitial"},
        BadLine{"sim load mediation appopen fill", 1,
                "sim: format must be one of banner, mrec, interstitial, rewarded, rewardedinterstitial on the "
                "mediation network, found appopen"},
        BadLine{"sim load direct banner maybe", 1, "sim: load outcome must be one of fill, nofill, silent, found maybe"},
        BadLine{"sim load direct banner fill after", 1, "sim: missing seconds"},
        BadLine{"sim load direct banner fill soon 2", 1, "sim: \"after\" must be one of after, found soon"},
        BadLine{"sim load mediation mrec nofill after -1", 1, "sim: seconds must not be negative"},
        BadLine{"sim load direct banner fill after 1 2", 1, "sim: unexpected 2"},
        BadLine{"sim viewer skip", 1, "sim: viewer outcome must be one of watch, close, fail, found skip"},
        BadLine{"sim viewer close in 3", 1, "sim: \"for\" must be one of for, found in"},
        BadLine{"sim viewer watch for x", 1, "sim: seconds must be a decimal number, found x"},
        BadLine{"sim revenue direct rewarded", 1, "sim: missing revenue in US dollars"},
        BadLine{"sim revenue direct rewarded -0.5", 1, "sim: revenue in US dollars must not be negative"},
        BadLine{"sim revenue mediation appopen 0.1", 1,
                "sim: format must be one of banner, mrec, interstitial, rewarded, rewardedinterstitial on the "
                "mediation network, found appopen"},
        BadLine{"sim weather rain", 1,
                "sim: unknown setting weather (network, ping, memory, start, consent, load, viewer, revenue, fetch)"},
        BadLine{"sim", 1, "sim: missing what to simulate"},
        BadLine{"sim network maybe", 1, "sim: network state must be one of on, off, found maybe"},
        BadLine{"sim ping fast", 1, "sim: ping time in milliseconds (or none) must be a decimal number, found fast"},
        BadLine{"sim ping -5", 1, "sim: a ping time must not be negative"},
        BadLine{"sim memory 1.5", 1, "sim: memory in MB must be a whole number"},
        BadLine{"sim start ads ok", 1,
                "sim: plug-in must be one of direct, mediation, remote, consent, analytics, attribution, found ads"},
        BadLine{"sim start remote crash", 1, "sim: outcome must be one of ok, fail, silent, throw, found crash"},
        BadLine{"sim start remote", 1, "sim: missing outcome"},
        BadLine{"sim consent region mars", 1, "sim: region must be one of eea, other, found mars"},
        BadLine{"sim consent answer 1010", 1, "sim: purposes must be a quoted text, found 1010"},
        BadLine{"sim consent answer \"10x0\"", 1, "sim: a consent answer is made of 0 and 1 only"},
        BadLine{"sim consent answer \"\"", 1, "sim: a consent answer needs at least one purpose"},
        BadLine{"sim consent answer \"1010\" later 2", 1, "sim: \"after\" must be one of after, found later"},
        BadLine{"sim consent answer \"1010\" after -2", 1, "sim: seconds must not be negative"},
        BadLine{"sim consent form broken", 1, "sim: form outcome must be one of ok, fail, found broken"},
        BadLine{"sim fetch never", 1, "sim: fetch outcome must be one of ok, fail, throttled, pending, found never"},
        BadLine{"sim network off now", 1, "sim: unexpected now"}));

// Gives the command of a line as type T. The reference points into the parsed script, so the
// script must outlive it.
template <typename T>
const T& As(const ScriptLine& line) {
    // get_if returns null for another alternative, which allows an error naming the script line
    // instead of a bare bad_variant_access.
    const T* command = std::get_if<T>(&line.command);
    if (!command) throw std::logic_error("line " + std::to_string(line.line) + " is another command");
    return *command;
}

TEST(ParseScenario, ReadsChecksAndTimeouts) {
    // The adjacent literals join into one script, so each piece needs its own \n to stay a
    // separate line.
    auto script = ParseScenario(
        "wait-until value GunsHolder.fireRate <= 0.25 timeout 4  # slow\n"
        "expect event attribution \"ad_revenue\" revenue=1.5 network=direct count 2\n"
        "editor AdsOrderScriptable.AdsCallingOrder \"AdmobBanner,MaxIntersitial\"\n");
    ASSERT_EQ(script.size(), 3u);
    const auto& wait = As<Commands::WaitUntil>(script[0]);
    EXPECT_DOUBLE_EQ(wait.timeout, 4.0);
    const auto& value = std::get<Checks::Value>(wait.check);
    EXPECT_EQ(value.path, "GunsHolder.fireRate");
    EXPECT_EQ(value.op, CompareOp::Le);
    EXPECT_DOUBLE_EQ(value.number, 0.25);
    // The stored source drops the comment and the blanks in front of it, but keeps the timeout.
    EXPECT_EQ(script[0].source, "wait-until value GunsHolder.fireRate <= 0.25 timeout 4");
    const auto& event = std::get<Checks::Event>(As<Commands::Expect>(script[1]).check);
    EXPECT_EQ(event.service, "attribution");
    EXPECT_EQ(event.name, "ad_revenue");
    // The trailing "count 2" is taken out as the expected number of events, so only revenue and
    // network remain as fields.
    ASSERT_EQ(event.fields.size(), 2u);
    // Field values stay text, so 1.5 is kept as the characters written in the script.
    EXPECT_EQ(event.fields[0], (std::pair<std::string, std::string>{"revenue", "1.5"}));
    EXPECT_EQ(event.count, 2);
    const auto& editor = As<Commands::Editor>(script[2]);
    // An editor path is split at its single dot into class and field. The table above refuses
    // paths with no dot or with two.
    EXPECT_EQ(editor.className, "AdsOrderScriptable");
    EXPECT_EQ(editor.field, "AdsCallingOrder");
    EXPECT_EQ(editor.value, "AdmobBanner,MaxIntersitial");
}

TEST(ParseScenario, EventFieldWithBlanksInItsValue) {
    // Two layers of escaping meet here: after C++ has read the literal, the script holds unit="a
    // \"b\"", and the tokenizer turns that into a "b".
    auto script = ParseScenario(
        "expect event attribution \"ad_revenue\" network=\"Sim Bidding\" unit=\"a \\\"b\\\"\" count 1\n");
    const auto& event = std::get<Checks::Event>(As<Commands::Expect>(script[0]).check);
    ASSERT_EQ(event.fields.size(), 2u);
    EXPECT_EQ(event.fields[0], (std::pair<std::string, std::string>{"network", "Sim Bidding"}));
    EXPECT_EQ(event.fields[1], (std::pair<std::string, std::string>{"unit", "a \"b\""}));
    EXPECT_EQ(event.count, 1);
}

// A caller can tell a command that does not exist from one that is misused. UnknownCommand is also
// a ScriptError, as the error table catches it by that type, so a handler for both must name
// UnknownCommand first.
TEST(ParseScenario, UnknownCommandIsItsOwnError) {
    try {
        ParseScenario("launch\nunknown-thing 3\n");
        FAIL() << "parsed";
    } catch (const UnknownCommand& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_EQ(e.name, "unknown-thing");
    }
    // A known command with a wrong argument is a plain script error, never an unknown command.
    EXPECT_THROW(
        try { ParseScenario("wait later\n"); } catch (const UnknownCommand&) { FAIL() << "taken for unknown"; },
        ScriptError);
}

TEST(ParseScenario, DebuggerCommands) {
    auto script = ParseScenario(
        "set GameManager.instance.rateUsAfterLevels 0\n"
        "set GlobalValues.Title \"a b\"\n"
        "call BulletsGrid.AssignGiftsToEmptyCells\n"
        "call CustomAdsScript.Instance.RewardFunction \"admob\"\n"
        "call TapCounter.Stars 3\n"
        "call Grid.cells[1,2].Open\n"
        "load-scene 101\n");
    ASSERT_EQ(script.size(), 7u);
    EXPECT_EQ(As<Commands::Set>(script[0]).path, "GameManager.instance.rateUsAfterLevels");
    // The value of a set line is kept as text whether it was quoted or not, so 0 arrives as "0"
    // and its type is not decided at this stage.
    EXPECT_EQ(As<Commands::Set>(script[0]).value, "0");
    EXPECT_EQ(As<Commands::Set>(script[1]).value, "a b");
    const auto& plain = As<Commands::Call>(script[2]);
    // A call is split at its last dot, leaving everything before it as the path.
    // CustomAdsScript.Instance.RewardFunction gives the path CustomAdsScript.Instance and the
    // operation RewardFunction.
    EXPECT_EQ(plain.path, "BulletsGrid");
    EXPECT_EQ(plain.operation, "AssignGiftsToEmptyCells");
    // The argument is optional, and an empty optional means that none was written.
    EXPECT_FALSE(plain.argument);
    const auto& text = As<Commands::Call>(script[3]);
    EXPECT_EQ(text.path, "CustomAdsScript.Instance");
    EXPECT_EQ(text.operation, "RewardFunction");
    ASSERT_TRUE(text.argument);
    // The quotes decide the type of an argument: a quoted one is held as a string, a bare one as a
    // double, like the 3 in the next line of the script.
    EXPECT_EQ(std::get<std::string>(*text.argument), "admob");
    EXPECT_DOUBLE_EQ(std::get<double>(*As<Commands::Call>(script[4]).argument), 3.0);
    // Brackets stay part of the path, and the comma inside them does not split it.
    EXPECT_EQ(As<Commands::Call>(script[5]).path, "Grid.cells[1,2]");
    EXPECT_EQ(As<Commands::LoadScene>(script[6]).scene, 101);
}

TEST(ParseScenario, SimLinesChangeTheirSettingOnly) {
    auto script = ParseScenario(
        "sim network off\n"
        "sim ping none\n"
        "sim memory 1024\n"
        "sim start remote throw\n"
        "sim start consent silent\n"
        "sim consent region eea\n"
        "sim consent answer \"1010\" after 2.5\n"
        "sim consent form fail\n"
        "sim fetch throttled\n"
        "sim ping 250\n"
        "sim consent answer \"0\"\n");
    ASSERT_EQ(script.size(), 11u);
    // All lines are applied to this one object in turn, while the second object stays untouched to
    // supply the default values.
    Sim::SimSettings s;
    const Sim::SimSettings defaults;
    As<Commands::Sim>(script[0]).apply(s);
    EXPECT_FALSE(s.network);
    // Switching the network off must leave the ping setting alone.
    EXPECT_EQ(s.pingMs, defaults.pingMs);
    As<Commands::Sim>(script[1]).apply(s);
    // "none" empties the optional, which is different from a ping of 0. The later "sim ping 250"
    // fills it again.
    EXPECT_FALSE(s.pingMs);
    As<Commands::Sim>(script[2]).apply(s);
    EXPECT_EQ(s.memoryMb, 1024);
    // Both start lines are applied before the checks, to show that outcomes are kept per plug-in:
    // remote and consent differ, and direct, which no line named, stays Ok.
    As<Commands::Sim>(script[3]).apply(s);
    As<Commands::Sim>(script[4]).apply(s);
    EXPECT_EQ(s.StartOf("remote"), Sim::StartOutcome::Throw);
    EXPECT_EQ(s.StartOf("consent"), Sim::StartOutcome::Silent);
    EXPECT_EQ(s.StartOf("direct"), Sim::StartOutcome::Ok);
    As<Commands::Sim>(script[5]).apply(s);
    EXPECT_EQ(s.consentRegion, "eea");
    As<Commands::Sim>(script[6]).apply(s);
    EXPECT_EQ(s.consentAnswer, "1010");
    EXPECT_FLOAT_EQ(s.consentAnswerAfter, 2.5f);
    As<Commands::Sim>(script[7]).apply(s);
    EXPECT_TRUE(s.consentFormFails);
    As<Commands::Sim>(script[8]).apply(s);
    EXPECT_EQ(s.fetch, Sim::FetchOutcome::Throttled);
    As<Commands::Sim>(script[9]).apply(s);
    EXPECT_EQ(s.pingMs, 250);
    // An answer without "after" keeps the delay set before.
    As<Commands::Sim>(script[10]).apply(s);
    EXPECT_EQ(s.consentAnswer, "0");
    EXPECT_FLOAT_EQ(s.consentAnswerAfter, 2.5f);
}

TEST(ParseScenario, AdNetworkSimLinesSetTheirNetworkAndFormatOnly) {
    auto script = ParseScenario(
        "sim load mediation banner nofill after 2\n"
        "sim load mediation banner silent\n"
        "sim load direct mrec fill after 0\n"
        "sim viewer close for 3\n"
        "sim viewer fail\n"
        "sim revenue direct rewarded 0.02\n");
    ASSERT_EQ(script.size(), 6u);
    Sim::SimSettings s;
    // Outcome and delay are stored for each pair of network and format. This line sets only
    // mediation banner, to NoFill after 2 s.
    As<Commands::Sim>(script[0]).apply(s);
    EXPECT_EQ(s.LoadOf("mediation", "banner").outcome, Sim::LoadOutcome::NoFill);
    EXPECT_DOUBLE_EQ(s.LoadOf("mediation", "banner").after, 2.0);
    // The same format of the other network, and the other formats, keep their defaults.
    EXPECT_EQ(s.LoadOf("direct", "banner").outcome, Sim::LoadOutcome::Fill);
    EXPECT_DOUBLE_EQ(s.LoadOf("direct", "banner").after, 1.0);
    EXPECT_DOUBLE_EQ(s.LoadOf("mediation", "mrec").after, 5.0);
    // An outcome without "after" keeps the time set before.
    As<Commands::Sim>(script[1]).apply(s);
    EXPECT_EQ(s.LoadOf("mediation", "banner").outcome, Sim::LoadOutcome::Silent);
    EXPECT_DOUBLE_EQ(s.LoadOf("mediation", "banner").after, 2.0);
    As<Commands::Sim>(script[2]).apply(s);
    // Zero is a valid delay and replaces the default. Only negative seconds are refused.
    EXPECT_DOUBLE_EQ(s.LoadOf("direct", "mrec").after, 0.0);
    As<Commands::Sim>(script[3]).apply(s);
    EXPECT_EQ(s.viewer, Sim::ViewerOutcome::Close);
    EXPECT_DOUBLE_EQ(s.viewerSeconds, 3.0);
    As<Commands::Sim>(script[4]).apply(s);
    EXPECT_EQ(s.viewer, Sim::ViewerOutcome::Fail);
    // "sim viewer fail" gives no time, so the 3 s from the line before stay in force.
    EXPECT_DOUBLE_EQ(s.viewerSeconds, 3.0);
    As<Commands::Sim>(script[5]).apply(s);
    EXPECT_DOUBLE_EQ(s.RevenueOf("direct", "rewarded"), 0.02);
    // Revenue is kept per network as well: setting rewarded on direct leaves rewarded on mediation
    // at its default.
    EXPECT_DOUBLE_EQ(s.RevenueOf("mediation", "rewarded"), Sim::SimSettings::kDefaultRevenue);
}

TEST(ParseScenario, DragInSteps) {
    auto script = ParseScenario(
        "press-cell 1 2\n"
        "move-to-cell 3 0\n"
        "move-to-bin\n"
        "release\n"
        "drag-cell 0 0 to-cell 4 1\n"
        "drag-cell 2 2 to-bin\n");
    ASSERT_EQ(script.size(), 6u);
    // The column comes first and the row second, which is why "press-cell 1" is reported as
    // missing its row.
    EXPECT_EQ(As<Commands::PressCell>(script[0]).x, 1);
    EXPECT_EQ(As<Commands::PressCell>(script[0]).y, 2);
    EXPECT_EQ(As<Commands::MoveToCell>(script[1]).x, 3);
    EXPECT_EQ(As<Commands::MoveToCell>(script[1]).y, 0);
    // These two commands have no values to compare, so the check is only that the line holds the
    // right type: As throws for another.
    EXPECT_NO_THROW(As<Commands::MoveToBin>(script[2]));
    EXPECT_NO_THROW(As<Commands::Release>(script[3]));
    EXPECT_EQ(As<Commands::DragCell>(script[4]).toCell, (std::pair<int, int>{4, 1}));
    // An empty toCell means that the drag ends at the bin, so code that reads it must test it
    // first.
    EXPECT_FALSE(As<Commands::DragCell>(script[5]).toCell);
}

TEST(Compare, FloatEqualityAllowsATenThousandth) {
    // The difference of 0.00001 is within the tolerance, while the 0.0002 in the next line is
    // outside it.
    EXPECT_TRUE(Compare(0.30001, CompareOp::Eq, 0.3));
    EXPECT_FALSE(Compare(0.3002, CompareOp::Eq, 0.3));
    // Ne uses the same tolerance as Eq, so the pair that was not equal above is unequal here.
    EXPECT_TRUE(Compare(0.3002, CompareOp::Ne, 0.3));
    EXPECT_TRUE(Compare(2, CompareOp::Ge, 2));
    EXPECT_FALSE(Compare(2, CompareOp::Gt, 2));
}

TEST(ParsePath, Steps) {
    auto steps = ParsePath("BulletsGrid.gridCells[2,0].bullet.level");
    ASSERT_TRUE(steps);
    // A bracket is a step of its own, so the five are BulletsGrid, gridCells, the cell [2,0],
    // bullet and level.
    ASSERT_EQ(steps->size(), 5u);
    EXPECT_EQ((*steps)[1].name, "gridCells");
    // Two numbers in the brackets make a Cell, with a and b in written order. One number makes an
    // Index, as in the list below, where only a is checked.
    EXPECT_EQ((*steps)[2].kind, PathStep::Cell);
    EXPECT_EQ((*steps)[2].a, 2);
    EXPECT_EQ((*steps)[2].b, 0);
    EXPECT_EQ((*steps)[4].name, "level");
    auto list = ParsePath("GameManager.disableOnShoot[3].length");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[2].kind, PathStep::Index);
    EXPECT_EQ((*list)[2].a, 3);
    // Bad paths give an empty result instead of an exception. The list covers the empty path,
    // empty names at the start, middle and end, an unclosed or stray bracket, an index that is not
    // a number or is negative, and an index with no name before it.
    for (const char* bad : {"", "a..b", "a.", ".a", "a[", "a[x]", "a[-1]", "[1]", "a]"})
        EXPECT_FALSE(ParsePath(bad)) << bad;
}

}  // namespace

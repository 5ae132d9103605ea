/*
 * Turns the text of a scenario script into a list of typed commands, one for each line that holds
 * more than blanks or a comment. ParseScenario cuts the text into lines and Tokenize cuts a line
 * into words; the first word picks an entry of CommandTable, whose function reads the remaining
 * words through a LineParser. Checks and simulator settings have tables of their own, reached from
 * inside a command's parser. Nothing runs here: a command is plain data, or for `sim` a function
 * to apply to the settings later. The first bad line throws, so a caller gets the complete script
 * or none of it.
 */
#include "platform/host/Scenario.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/host/PathResolver.h"
#include "platform/sim/SimSettings.h"

namespace Engine::Host {

namespace {

// The carriage return counts as a blank because getline removes only the line feed; without it the
// last word of each line in a CRLF file would end in '\r' and match no keyword.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a quoted text whose opening quote stands at `i`; leaves `i` after the closing quote.
std::string ReadQuoted(const std::string& line, std::size_t& i) {
    std::string text;
    ++i;
    while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            text += line[i + 1];
            i += 2;
        } else if (line[i] == '"') {
            ++i;
            return text;
        } else {
            text += line[i++];
        }
    }
    // No line number is known at this depth, so this is a plain invalid_argument; ParseScenario
    // turns it into a ScriptError with the number.
    throw std::invalid_argument("unterminated quoted text");
}

}  // namespace

// Each token carries its offsets in the raw line, the end being one past its last character and a
// quoted token's span including both quotes. ParseScenario needs these to cut out the source text,
// since the token's own text has lost its quotes and escapes. The quoted flag also matters later:
// it separates keywords and numbers from literal text.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '#') {
            // A '#' starts a comment only where a new token could begin: `wait 2 #x` has a
            // comment, while `a#b` is a single word.
            break;
        } else if (c == '"') {
            // A quoted token ends at its closing quote even when no blank follows, so `"a"b` gives
            // two tokens.
            std::size_t start = i;
            std::string text = ReadQuoted(line, i);
            tokens.push_back({std::move(text), true, start, i});
        } else {
            std::size_t start = i;
            std::string text;
            // A quote inside a word opens a value only when the first '=' is the last character
            // read so far. `name="a b"` becomes the one word `name=a b`, whereas in `x=y="z"` the
            // first '=' is further back and the quotes are kept as ordinary characters.
            while (i < line.size() && !IsBlank(line[i])) {
                // FIELD="a value with blanks": the value, without its quotes, stays in the word.
                if (line[i] == '"' && !text.empty() && text.find('=') == text.size() - 1) {
                    text += ReadQuoted(line, i);
                    if (i < line.size() && !IsBlank(line[i]))
                        throw std::invalid_argument("text right after a quoted value");
                    break;
                }
                text += line[i++];
            }
            // A word with a quoted value still counts as unquoted, which the event check relies on
            // when it looks for FIELD=VALUE.
            tokens.push_back({std::move(text), false, start, i});
        }
    }
    return tokens;
}

// Equality allows an absolute difference of 1e-4, so that a float field holding roughly 0.3 equals
// the script's 0.3. The ordering operators are exact: a found 5.00005 satisfies both `== 5` and `>
// 5`, but not `<= 5`. A NaN satisfies none of the six operators, != included.
bool Compare(double found, CompareOp op, double wanted) {
    constexpr double kSlack = 1e-4;
    switch (op) {
        case CompareOp::Eq:
            return std::fabs(found - wanted) <= kSlack;
        case CompareOp::Ne:
            return std::fabs(found - wanted) > kSlack;
        case CompareOp::Lt:
            return found < wanted;
        case CompareOp::Le:
            return found <= wanted;
        case CompareOp::Gt:
            return found > wanted;
        case CompareOp::Ge:
            return found >= wanted;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

namespace {

// A cursor over the tokens of one line. Each reader takes the next token, or throws a ScriptError
// with the line number when it is missing or of the wrong form, so the order of the calls in a
// command's parser is the grammar of that command. The `what` argument names the expected item in
// the message.
class LineParser {
public:
    LineParser(int line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

    [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(line_, message); }

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    // Looks without consuming, for arguments that may be absent or of two forms; a caller that
    // accepts the token must still call Next, or End will complain about it.
    const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_]; }
    const Token& Next(const char* what) {
        if (AtEnd()) Fail(std::string("missing ") + what);
        return tokens_[pos_++];
    }
    // Quoted tokens pass here too, which lets a path or key contain blanks: `active "Canvas/My
    // Panel"`.
    std::string Word(const char* what) {
        const Token& t = Next(what);
        return t.text;
    }
    // Insists on quotes, so a forgotten pair is reported here and not as an unexpected extra word
    // later.
    std::string Text(const char* what) {
        const Token& t = Next(what);
        if (!t.quoted) Fail(std::string(what) + " must be a quoted text, found " + t.text);
        return t.text;
    }
    double Number(const char* what) {
        const Token& t = Next(what);
        double value = 0;
        const char* begin = t.text.data();
        const char* end = begin + t.text.size();
        // from_chars takes no leading plus sign, so it is skipped by hand.
        if (begin != end && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // The pointer test refuses trailing characters, as in `5s`. The finiteness test is needed
        // because from_chars also reads "inf" and "nan". A quoted "5" is text, not a number.
        if (t.quoted || ec != std::errc() || ptr != end || !std::isfinite(value))
            Fail(std::string(what) + " must be a decimal number, found " + t.text);
        return value;
    }
    double NonNegative(const char* what) {
        double v = Number(what);
        if (v < 0) Fail(std::string(what) + " must not be negative");
        return v;
    }
    int Integer(const char* what) {
        double v = Number(what);
        // The value is read as a double, so `3.0` and `1e3` pass as 3 and 1000 while `2.5` is
        // refused. The bound must be tested before the cast, because converting a double outside
        // the range of int is undefined.
        if (v != std::floor(v) || std::fabs(v) > 2147483647.0) Fail(std::string(what) + " must be a whole number");
        return static_cast<int>(v);
    }
    CompareOp Op() {
        std::string op = Word("comparison (==, !=, <, <=, >, >=)");
        if (op == "==") return CompareOp::Eq;
        if (op == "!=") return CompareOp::Ne;
        if (op == "<") return CompareOp::Lt;
        if (op == "<=") return CompareOp::Le;
        if (op == ">") return CompareOp::Gt;
        if (op == ">=") return CompareOp::Ge;
        Fail("unknown comparison " + op);
    }
    void End() const {
        if (!AtEnd()) Fail("unexpected " + tokens_[pos_].text);
    }
    // Takes a trailing "timeout S" off the end of the line.
    std::optional<double> TakeTimeout() {
        // Only the last two tokens are examined, and a quoted "timeout" is not the keyword. The
        // size test comes first because the unsigned subtraction would wrap on a shorter line. For
        // `wait-until scene 2 timeout 5` the result is 5 and the tokens left are `wait-until scene
        // 2`.
        if (tokens_.size() >= 2 && !tokens_[tokens_.size() - 2].quoted &&
            tokens_[tokens_.size() - 2].text == "timeout") {
            // A one-token parser applies the usual number rules and reports errors under the same
            // line number.
            LineParser tail(line_, {tokens_.back()});
            double s = tail.NonNegative("timeout");
            tokens_.resize(tokens_.size() - 2);
            return s;
        }
        return std::nullopt;
    }

    // The next token, quoted or not.
    std::string Value(const char* what) { return Next(what).text; }
    Check ParseCheck();

    int line() const { return line_; }

private:
    int line_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

// ---- checks: name → parse ----

using CheckParser = Check (*)(LineParser&);

Check ParseLog(LineParser& p, bool present) { return Checks::Log{p.Text("text"), present}; }

// The table is built on first use. Its lambdas capture nothing, which is what lets them convert to
// plain function pointers. An entry reads its own arguments only; ParseCheck tests for leftovers.
const std::map<std::string_view, CheckParser>& CheckTable() {
    static const std::map<std::string_view, CheckParser> table = {
        {"scene", [](LineParser& p) -> Check { return Checks::Scene{p.Integer("scene index")}; }},
        {"active",
         [](LineParser& p) -> Check {
             return Checks::Active{p.Word("path"), true};
         }},
        {"inactive",
         [](LineParser& p) -> Check {
             return Checks::Active{p.Word("path"), false};
         }},
        {"text",
         [](LineParser& p) -> Check {
             Checks::Text c;
             c.path = p.Word("path");
             c.text = p.Text("text");
             return c;
         }},
        {"value",
         [](LineParser& p) -> Check {
             Checks::Value c;
             c.path = p.Word("path");
             c.op = p.Op();
             c.number = p.Number("number");
             return c;
         }},
        {"prefs",
         [](LineParser& p) -> Check {
             Checks::Prefs c;
             c.key = p.Word("key");
             c.op = p.Op();
             c.number = p.Number("number");
             return c;
         }},
        {"prefs-text",
         [](LineParser& p) -> Check {
             Checks::PrefsText c;
             c.key = p.Word("key");
             c.text = p.Text("text");
             return c;
         }},
        {"log", [](LineParser& p) { return ParseLog(p, true); }},
        {"no-log", [](LineParser& p) { return ParseLog(p, false); }},
        {"event",
         [](LineParser& p) -> Check {
             Checks::Event c;
             c.service = p.Word("service");
             if (c.service != "product" && c.service != "app" && c.service != "attribution")
                 p.Fail("unknown service " + c.service + " (product, app, attribution)");
             c.name = p.Text("event name");
             // Takes all remaining tokens: FIELD=VALUE pairs in any number, then optionally `count
             // N`. Without a count, c.count keeps its default.
             while (!p.AtEnd()) {
                 const Token& t = p.Next("field");
                 // Only the bare word is the keyword; a field that happens to be called count can
                 // still be checked, since `count=3` is a different token.
                 if (!t.quoted && t.text == "count") {
                     int n = p.Integer("count");
                     if (n < 0) p.Fail("count must not be negative");
                     c.count = n;
                     if (!p.AtEnd()) p.Fail("count must come last");
                     break;
                 }
                 // Splits at the first '=', so `url=a=b` is the field url with the value `a=b`. An
                 // empty value is allowed, an empty field name is not.
                 auto eq = t.text.find('=');
                 if (t.quoted || eq == std::string::npos || eq == 0) p.Fail("expected FIELD=VALUE, found " + t.text);
                 c.fields.emplace_back(t.text.substr(0, eq), t.text.substr(eq + 1));
             }
             return c;
         }},
    };
    return table;
}

// A check must reach the end of the line, because End is called here. Whatever may follow a check,
// such as the timeout of wait-until, has to be taken off the line beforehand.
Check LineParser::ParseCheck() {
    std::string what = Word("check");
    auto it = CheckTable().find(what);
    if (it == CheckTable().end()) Fail("unknown check " + what);
    Check check = it->second(*this);
    End();
    return check;
}

// ---- commands: name → parse ----

using CommandParser = Command (*)(LineParser&);

// Two statements keep the column ahead of the row; as two arguments of one function call their
// order of evaluation would be unspecified. The numbers are not compared with any board here, so
// negative ones pass.
std::pair<int, int> Cell(LineParser& p, const char* column, const char* row) {
    int x = p.Integer(column);
    int y = p.Integer(row);
    return {x, y};
}

// ---- `sim …`: one table of sub-commands, each turning its words into a change of the settings ----

using SimApply = std::function<void(Sim::SimSettings&)>;
using SimParser = SimApply (*)(LineParser&);

// Returns the word only if it is in the list, otherwise fails naming the choices. Callers rely on
// this when they dereference a Parse…Outcome result unchecked. It also serves to demand a fixed
// keyword such as "after", with the result ignored.
std::string OneOf(LineParser& p, const char* what, std::initializer_list<std::string_view> words) {
    std::string word = p.Word(what);
    std::string list;
    for (std::string_view w : words) {
        if (w == word) return word;
        list += (list.empty() ? "" : ", ") + std::string(w);
    }
    p.Fail(std::string(what) + " must be one of " + list + ", found " + word);
}

// All words are checked while parsing, so a bad setting stops the script before it starts. The
// returned functions capture by value because they run after the LineParser and its tokens are
// gone.
const std::map<std::string_view, SimParser>& SimTable() {
    static const std::map<std::string_view, SimParser> table = {
        {"network",
         [](LineParser& p) -> SimApply {
             bool on = OneOf(p, "network state", {"on", "off"}) == "on";
             return [on](Sim::SimSettings& s) { s.network = on; };
         }},
        {"ping",
         [](LineParser& p) -> SimApply {
             // `none` clears the ping time, which differs from a ping of 0 ms. The token is peeked
             // at because it may be a number instead.
             const Token* t = p.Peek();
             if (t && !t->quoted && t->text == "none") {
                 p.Next("ping");
                 return [](Sim::SimSettings& s) { s.pingMs.reset(); };
             }
             int ms = p.Integer("ping time in milliseconds (or none)");
             if (ms < 0) p.Fail("a ping time must not be negative");
             return [ms](Sim::SimSettings& s) { s.pingMs = ms; };
         }},
        {"memory",
         [](LineParser& p) -> SimApply {
             int mb = p.Integer("memory in MB");
             if (mb < 0) p.Fail("memory must not be negative");
             return [mb](Sim::SimSettings& s) { s.memoryMb = mb; };
         }},
        {"start",
         [](LineParser& p) -> SimApply {
             std::string plugin =
                 OneOf(p, "plug-in", {"direct", "mediation", "remote", "consent", "analytics", "attribution"});
             // The dereference depends on the word list: a word added there must also be known to
             // ParseStartOutcome.
             Sim::StartOutcome outcome =
                 *Sim::ParseStartOutcome(OneOf(p, "outcome", {"ok", "fail", "silent", "throw"}));
             return [plugin, outcome](Sim::SimSettings& s) { s.start[plugin] = outcome; };
         }},
        {"consent",
         [](LineParser& p) -> SimApply {
             std::string what = OneOf(p, "consent setting", {"region", "answer", "form"});
             if (what == "region") {
                 std::string region = OneOf(p, "region", {"eea", "other"});
                 return [region](Sim::SimSettings& s) { s.consentRegion = region; };
             }
             if (what == "form") {
                 bool fails = OneOf(p, "form outcome", {"ok", "fail"}) == "fail";
                 return [fails](Sim::SimSettings& s) { s.consentFormFails = fails; };
             }
             std::string answer = p.Text("purposes");
             // CheckConsentAnswer returns the reason for refusing the text, or an empty string
             // when it is acceptable.
             if (std::string why = Sim::CheckConsentAnswer(answer); !why.empty()) p.Fail(why);
             // Without `after` the delay set earlier stays as it was.
             std::optional<float> after;
             if (!p.AtEnd()) {
                 OneOf(p, "\"after\"", {"after"});
                 const double seconds = p.NonNegative("seconds");
                 // Tested as a double, before narrowing: a float ends near 3.4e38, and converting
                 // a larger value is undefined.
                 if (seconds > Sim::kLongestConsentAnswerAfter) p.Fail("seconds must be at most 1e38");
                 after = static_cast<float>(seconds);
             }
             return [answer, after](Sim::SimSettings& s) {
                 s.consentAnswer = answer;
                 if (after) s.consentAnswerAfter = *after;
             };
         }},
        {"load",
         [](LineParser& p) -> SimApply {
             std::string network = OneOf(p, "network", {"direct", "mediation"});
             std::string format = p.Word("format");
             // The valid formats depend on the network, so the network has to be read first.
             if (!Sim::IsAdFormatOf(network, format))
                 p.Fail("format must be one of " + std::string(Sim::AdFormatsOf(network)) + " on the " + network +
                        " network, found " + format);
             Sim::LoadOutcome outcome =
                 *Sim::ParseLoadOutcome(OneOf(p, "load outcome", {"fill", "nofill", "silent"}));
             std::optional<double> after;
             if (!p.AtEnd()) {
                 OneOf(p, "\"after\"", {"after"});
                 after = p.NonNegative("seconds");
             }
             return [network, format, outcome, after](Sim::SimSettings& s) {
                 s.SetLoad(network, format, outcome, after);
             };
         }},
        {"viewer",
         [](LineParser& p) -> SimApply {
             Sim::ViewerOutcome outcome =
                 *Sim::ParseViewerOutcome(OneOf(p, "viewer outcome", {"watch", "close", "fail"}));
             std::optional<double> seconds;
             // Without `for` the viewing time set earlier is kept.
             if (!p.AtEnd()) {
                 OneOf(p, "\"for\"", {"for"});
                 seconds = p.NonNegative("seconds");
             }
             return [outcome, seconds](Sim::SimSettings& s) {
                 s.viewer = outcome;
                 if (seconds) s.viewerSeconds = *seconds;
             };
         }},
        {"revenue",
         [](LineParser& p) -> SimApply {
             std::string network = OneOf(p, "network", {"direct", "mediation"});
             std::string format = p.Word("format");
             if (!Sim::IsAdFormatOf(network, format))
                 p.Fail("format must be one of " + std::string(Sim::AdFormatsOf(network)) + " on the " + network +
                        " network, found " + format);
             double amount = p.NonNegative("revenue in US dollars");
             return [network, format, amount](Sim::SimSettings& s) { s.revenue[network][format] = amount; };
         }},
        {"fetch",
         [](LineParser& p) -> SimApply {
             Sim::FetchOutcome outcome =
                 *Sim::ParseFetchOutcome(OneOf(p, "fetch outcome", {"ok", "fail", "throttled", "pending"}));
             return [outcome](Sim::SimSettings& s) { s.fetch = outcome; };
         }},
    };
    return table;
}

// Leftover words are caught by ParseScenario after this returns. The names in the message are
// written out by hand, so a new SimTable entry has to be added there as well.
Command ParseSim(LineParser& p) {
    std::string what = p.Word("what to simulate");
    auto it = SimTable().find(what);
    if (it == SimTable().end())
        p.Fail("unknown setting " + what + " (network, ping, memory, start, consent, load, viewer, revenue, fetch)");
    return Commands::Sim{it->second(p)};
}

// Each parser is called with the cursor just past the command's name and may leave the test for
// leftovers to ParseScenario. Commands without arguments ignore the parser, and `launch` is the
// same as `launch-scene 0`.
const std::map<std::string_view, CommandParser>& CommandTable() {
    static const std::map<std::string_view, CommandParser> table = {
        {"launch", [](LineParser&) -> Command { return Commands::Launch{0}; }},
        {"launch-scene", [](LineParser& p) -> Command { return Commands::Launch{p.Integer("scene index")}; }},
        {"frame-time",
         [](LineParser& p) -> Command {
             double s = p.Number("frame time");
             if (s <= 0 || s > 1) p.Fail("frame time must be above 0 and at most 1 s");
             return Commands::FrameTime{s};
         }},
        {"wait", [](LineParser& p) -> Command { return Commands::Wait{p.NonNegative("seconds")}; }},
        {"wait-until",
         [](LineParser& p) -> Command {
             // The timeout must be taken before ParseCheck runs: that call insists on the end of
             // the line, and an event check would read `timeout` as a field. The default is 30
             // seconds.
             double timeout = p.TakeTimeout().value_or(30.0);
             return Commands::WaitUntil{p.ParseCheck(), timeout};
         }},
        {"quit", [](LineParser&) -> Command { return Commands::Quit{}; }},
        {"kill", [](LineParser&) -> Command { return Commands::Kill{}; }},
        {"pause", [](LineParser&) -> Command { return Commands::Focus{false}; }},
        {"resume", [](LineParser&) -> Command { return Commands::Focus{true}; }},
        {"prefs",
         [](LineParser& p) -> Command {
             Commands::Prefs c;
             c.key = p.Word("key");
             c.value = p.Integer("value");
             return c;
         }},
        {"prefs-text",
         [](LineParser& p) -> Command {
             Commands::PrefsText c;
             c.key = p.Word("key");
             c.text = p.Text("text");
             return c;
         }},
        {"remote",
         [](LineParser& p) -> Command {
             Commands::Remote c;
             c.key = p.Word("key");
             c.value = p.Text("value");
             return c;
         }},
        {"editor",
         [](LineParser& p) -> Command {
             std::string path = p.Word("path");
             // Exactly one dot and a plain field name: `LifeProbe.label` splits into LifeProbe and
             // label, while `TestBoard.cells[2,0]` is refused for its brackets.
             auto dot = path.find('.');
             if (dot == std::string::npos || dot == 0 || dot + 1 == path.size() ||
                 path.find_first_of(".[]", dot + 1) != std::string::npos)
                 p.Fail("an editor path is Class.field, found " + path);
             return Commands::Editor{path.substr(0, dot), path.substr(dot + 1), p.Value("value")};
         }},
        {"set",
         [](LineParser& p) -> Command {
             std::string path = p.Word("path");
             // The steps serve only to reject a malformed or one-step path early; the command
             // keeps the path as text, and whether it exists is not tested here.
             auto steps = ParsePath(path);
             if (!steps || steps->size() < 2) p.Fail("a set path names a field (Class.field…), found " + path);
             return Commands::Set{path, p.Value("value")};
         }},
        {"call",
         [](LineParser& p) -> Command {
             std::string path = p.Word("PATH.OPERATION");
             auto steps = ParsePath(path);
             auto dot = path.rfind('.');
             // The last step must be a name, because an index such as `[2]` cannot be an
             // operation. The split is at the last dot, so `TestBoard.cells[2,0].value` gives the
             // path `TestBoard.cells[2,0]` and the operation `value`.
             if (!steps || steps->size() < 2 || steps->back().kind != PathStep::Name || dot == std::string::npos)
                 p.Fail("expected PATH.OPERATION, found " + path);
             Commands::Call c;
             c.path = path.substr(0, dot);
             c.operation = path.substr(dot + 1);
             if (const Token* arg = p.Peek()) {
                 // The quotes decide the argument's type: `"5"` is passed as text and `5` as a
                 // number. A bare word that is no number fails.
                 if (arg->quoted)
                     c.argument = p.Text("argument");
                 else
                     c.argument = p.Number("argument");
             }
             return c;
         }},
        {"load-scene", [](LineParser& p) -> Command { return Commands::LoadScene{p.Integer("scene index")}; }},
        {"expect", [](LineParser& p) -> Command { return Commands::Expect{p.ParseCheck()}; }},
        {"tap",
         [](LineParser& p) -> Command {
             Commands::Tap c;
             c.operation = p.Word("operation");
             if (!p.AtEnd()) c.argument = p.Integer("argument");
             return c;
         }},
        {"tap-cell",
         [](LineParser& p) -> Command {
             auto [x, y] = Cell(p, "column", "row");
             return Commands::TapCell{x, y};
         }},
        {"drag-cell",
         [](LineParser& p) -> Command {
             Commands::DragCell c;
             std::tie(c.x, c.y) = Cell(p, "column", "row");
             std::string to = p.Word("to-cell or to-bin");
             // `to-cell` needs two more numbers; `to-bin` takes none and leaves toCell at its
             // default.
             if (to == "to-cell")
                 c.toCell = Cell(p, "target column", "target row");
             else if (to != "to-bin")
                 p.Fail("expected to-cell X Y or to-bin, found " + to);
             return c;
         }},
        {"press-cell",
         [](LineParser& p) -> Command {
             auto [x, y] = Cell(p, "column", "row");
             return Commands::PressCell{x, y};
         }},
        {"move-to-cell",
         [](LineParser& p) -> Command {
             auto [x, y] = Cell(p, "column", "row");
             return Commands::MoveToCell{x, y};
         }},
        {"move-to-bin", [](LineParser&) -> Command { return Commands::MoveToBin{}; }},
        {"hold", [](LineParser&) -> Command { return Commands::Hold{}; }},
        {"release", [](LineParser&) -> Command { return Commands::Release{}; }},
        {"steer", [](LineParser& p) -> Command { return Commands::Steer{p.Number("axis value")}; }},
        {"screenshot", [](LineParser& p) -> Command { return Commands::Screenshot{p.Value("file")}; }},
        {"sim", [](LineParser& p) -> Command { return ParseSim(p); }},
    };
    return table;
}

}  // namespace

// Commands come back in script order. Blank and comment lines yield no entry but are counted, so
// line numbers start at 1 and match the text. Empty content gives an empty script.
std::vector<ScriptLine> ParseScenario(const std::string& content) {
    std::vector<ScriptLine> script;
    std::istringstream in(content);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::vector<Token> tokens;
        try {
            tokens = Tokenize(raw);
        } catch (const std::invalid_argument& e) {
            throw ScriptError(lineNumber, e.what());
        }
        // Has to come before tokens[0] is read, which would be out of bounds on a blank line.
        if (tokens.empty()) continue;
        if (tokens[0].quoted) throw ScriptError(lineNumber, "a command cannot be quoted");
        // A reference into the token vector. It stays valid when the vector is moved into the
        // LineParser, since a move keeps the elements where they are, and TakeTimeout only drops
        // elements from the end. The handler below still needs it.
        const std::string& name = tokens[0].text;
        auto it = CommandTable().find(name);
        if (it == CommandTable().end()) throw UnknownCommand(lineNumber, name);
        ScriptLine line;
        line.line = lineNumber;
        // The line as written, from its first word to its last, without the comment.
        line.source = raw.substr(tokens.front().begin, tokens.back().end - tokens.front().begin);
        // Takes over the tokens, so the source text must have been cut out before this. For `
        // wait 2  # x` that text is `wait 2`. The parser is declared outside the try block so that
        // the tokens, and with them `name`, are still alive in the handler.
        LineParser p(lineNumber, std::move(tokens));
        p.Next("command");
        try {
            line.command = it->second(p);
            // One test for all commands: words that a parser did not consume are an error.
            p.End();
        } catch (const ScriptError& e) {
            // Puts the command's name before the message, as in "wait: seconds must not be
            // negative", and keeps the line number.
            throw ScriptError(e.line, name + ": " + e.what());
        }
        script.push_back(std::move(line));
    }
    return script;
}

}  // namespace Engine::Host

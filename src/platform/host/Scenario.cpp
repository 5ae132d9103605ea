#include "platform/host/Scenario.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Engine::Host {

std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true, i, i};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    t.text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t.text += line[i++];
                }
            }
            if (!closed) throw std::invalid_argument("unterminated quoted text");
            t.end = i;
            tokens.push_back(std::move(t));
        } else {
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            tokens.push_back({line.substr(start, i - start), false, start, i});
        }
    }
    return tokens;
}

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
    return false;
}

namespace {

class LineParser {
public:
    LineParser(int line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

    [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(line_, message); }

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_]; }
    const Token& Next(const char* what) {
        if (AtEnd()) Fail(std::string("missing ") + what);
        return tokens_[pos_++];
    }
    std::string Word(const char* what) {
        const Token& t = Next(what);
        return t.text;
    }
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
        if (begin != end && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, value);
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
        if (tokens_.size() >= 2 && !tokens_[tokens_.size() - 2].quoted &&
            tokens_[tokens_.size() - 2].text == "timeout") {
            LineParser tail(line_, {tokens_.back()});
            double s = tail.NonNegative("timeout");
            tokens_.resize(tokens_.size() - 2);
            return s;
        }
        return std::nullopt;
    }

    Check ParseCheck() {
        Check c;
        std::string what = Word("check");
        if (what == "scene") {
            c.kind = Check::Scene;
            c.number = Integer("scene index");
        } else if (what == "active" || what == "inactive") {
            c.kind = what == "active" ? Check::Active : Check::Inactive;
            c.path = Word("path");
        } else if (what == "text") {
            c.kind = Check::Text;
            c.path = Word("path");
            c.text = Text("text");
        } else if (what == "value") {
            c.kind = Check::Value;
            c.path = Word("path");
            c.op = Op();
            c.number = Number("number");
        } else if (what == "prefs") {
            c.kind = Check::Prefs;
            c.path = Word("key");
            c.op = Op();
            c.number = Number("number");
        } else if (what == "prefs-text") {
            c.kind = Check::PrefsText;
            c.path = Word("key");
            c.text = Text("text");
        } else if (what == "log" || what == "no-log") {
            c.kind = what == "log" ? Check::Log : Check::NoLog;
            c.text = Text("text");
        } else if (what == "event") {
            c.kind = Check::Event;
            c.path = Word("service");
            if (c.path != "product" && c.path != "app" && c.path != "attribution")
                Fail("unknown service " + c.path + " (product, app, attribution)");
            c.text = Text("event name");
            while (!AtEnd()) {
                const Token& t = Next("field");
                if (!t.quoted && t.text == "count") {
                    int n = Integer("count");
                    if (n < 0) Fail("count must not be negative");
                    c.count = n;
                    if (!AtEnd()) Fail("count must come last");
                    break;
                }
                auto eq = t.text.find('=');
                if (t.quoted || eq == std::string::npos || eq == 0) Fail("expected FIELD=VALUE, found " + t.text);
                c.fields.emplace_back(t.text.substr(0, eq), t.text.substr(eq + 1));
            }
        } else {
            Fail("unknown check " + what);
        }
        End();
        return c;
    }

private:
    int line_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

void ParseCommand(LineParser& p, const std::string& name, Command& cmd);

}  // namespace

std::vector<Command> ParseScenario(const std::string& content) {
    std::vector<Command> commands;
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
        if (tokens.empty()) continue;
        Command cmd;
        cmd.line = lineNumber;
        // The line as written, from its first word to its last, without the comment.
        cmd.source = raw.substr(tokens.front().begin, tokens.back().end - tokens.front().begin);
        LineParser p(lineNumber, tokens);
        std::string name = p.Word("command");
        if (tokens[0].quoted) p.Fail("a command cannot be quoted");
        try {
            ParseCommand(p, name, cmd);
        } catch (const ScriptError& e) {
            // Name the command, except where the command itself is what is wrong.
            if (std::string(e.what()).rfind("unknown command", 0) == 0) throw;
            throw ScriptError(e.line, name + ": " + e.what());
        }
        commands.push_back(std::move(cmd));
    }
    return commands;
}

namespace {

void ParseCommand(LineParser& p, const std::string& name, Command& cmd) {
    if (name == "launch") {
        cmd.kind = Command::Launch;
    } else if (name == "launch-scene") {
        cmd.kind = Command::LaunchScene;
        cmd.number = p.Integer("scene index");
    } else if (name == "frame-time") {
        cmd.kind = Command::FrameTime;
        cmd.number = p.Number("frame time");
        if (cmd.number <= 0 || cmd.number > 1) p.Fail("frame time must be above 0 and at most 1 s");
    } else if (name == "wait") {
        cmd.kind = Command::Wait;
        cmd.number = p.NonNegative("seconds");
    } else if (name == "wait-until") {
        cmd.kind = Command::WaitUntil;
        cmd.number = p.TakeTimeout().value_or(30.0);
        cmd.check = p.ParseCheck();
    } else if (name == "quit") {
        cmd.kind = Command::Quit;
    } else if (name == "kill") {
        cmd.kind = Command::Kill;
    } else if (name == "pause") {
        cmd.kind = Command::Pause;
    } else if (name == "resume") {
        cmd.kind = Command::Resume;
    } else if (name == "prefs") {
        cmd.kind = Command::Prefs;
        cmd.key = p.Word("key");
        cmd.number = p.Integer("value");
    } else if (name == "prefs-text") {
        cmd.kind = Command::PrefsText;
        cmd.key = p.Word("key");
        cmd.text = p.Text("text");
    } else if (name == "remote") {
        cmd.kind = Command::Remote;
        cmd.key = p.Word("key");
        cmd.text = p.Text("value");
    } else if (name == "editor") {
        cmd.kind = Command::Editor;
        cmd.key = p.Word("path");
        if (cmd.key.find('.') == std::string::npos || cmd.key.front() == '.' || cmd.key.back() == '.')
            p.Fail("an editor path is Class.field, found " + cmd.key);
        cmd.text = p.Next("value").text;
    } else if (name == "expect") {
        cmd.kind = Command::Expect;
        cmd.check = p.ParseCheck();
    } else if (name == "tap") {
        cmd.kind = Command::Tap;
        cmd.key = p.Word("operation");
        if (!p.AtEnd()) cmd.argument = p.Integer("argument");
    } else if (name == "tap-cell") {
        cmd.kind = Command::TapCell;
        cmd.x = p.Integer("column");
        cmd.y = p.Integer("row");
    } else if (name == "drag-cell") {
        cmd.kind = Command::DragCell;
        cmd.x = p.Integer("column");
        cmd.y = p.Integer("row");
        std::string to = p.Word("to-cell or to-bin");
        if (to == "to-cell") {
            cmd.toX = p.Integer("target column");
            cmd.toY = p.Integer("target row");
        } else if (to == "to-bin") {
            cmd.toBin = true;
        } else {
            p.Fail("expected to-cell X Y or to-bin, found " + to);
        }
    } else if (name == "hold") {
        cmd.kind = Command::Hold;
    } else if (name == "release") {
        cmd.kind = Command::Release;
    } else if (name == "steer") {
        cmd.kind = Command::Steer;
        cmd.number = p.Number("axis value");
    } else if (name == "sim") {
        p.Fail("not supported yet (the simulators come with the layer)");
    } else {
        p.Fail("unknown command " + name);
    }
    if (cmd.kind != Command::Expect && cmd.kind != Command::WaitUntil) p.End();
}

}  // namespace
}  // namespace Engine::Host

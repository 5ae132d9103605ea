#pragma once
// The scenario script: one command per line, parsed and checked before anything runs, so that a
// wrong script fails at once with its line instead of half-way through a run.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Host {

struct Token {
    std::string text;
    bool quoted = false;
    std::size_t begin = 0, end = 0;  // where it stands in the line, quotes included
};

// Splits a line into blank-separated tokens; "…" is one token (\" inside is a quote); # starts a
// comment outside quotes. Throws std::invalid_argument on an unterminated quote.
std::vector<Token> Tokenize(const std::string& line);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
bool Compare(double found, CompareOp op, double wanted);

struct Check {
    enum Kind { Scene, Active, Inactive, Text, Value, Prefs, PrefsText, Log, NoLog, Event } kind = Scene;
    std::string path;  // PATH, KEY, SERVICE
    std::string text;  // TEXT, event NAME
    CompareOp op = CompareOp::Eq;
    double number = 0;                                        // N
    std::vector<std::pair<std::string, std::string>> fields;  // event FIELD=VALUE
    std::optional<int> count;                                 // event count N
};

struct Command {
    enum Kind {
        Launch,
        LaunchScene,
        FrameTime,
        Wait,
        WaitUntil,
        Quit,
        Kill,
        Pause,
        Resume,
        Prefs,
        PrefsText,
        Remote,
        Editor,
        Expect,
        Tap,
        TapCell,
        DragCell,
        Hold,
        Release,
        Steer
    } kind = Launch;
    int line = 0;
    std::string source;           // the line as written, without comment and surrounding blanks
    std::string key;              // prefs/remote KEY, editor PATH
    std::string text;             // texts and editor VALUE
    double number = 0;            // N, S
    Check check;                  // expect, wait-until
    std::optional<int> argument;  // tap OPERATION ARG
    int x = 0, y = 0;             // tap-cell, drag-cell: the cell
    int toX = 0, toY = 0;         // drag-cell … to-cell: the target cell
    bool toBin = false;           // drag-cell … to-bin
};

struct ScriptError : std::runtime_error {
    int line;
    ScriptError(int l, const std::string& message) : std::runtime_error(message), line(l) {}
};

// Parses the whole script; throws ScriptError naming the first wrong line.
std::vector<Command> ParseScenario(const std::string& content);

}  // namespace Engine::Host

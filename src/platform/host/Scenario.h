#pragma once
// The scenario script: one command per line, parsed and checked before anything runs, so that a
// wrong script fails at once with its line instead of half-way through a run.
//
// Each command and each check is a type of its own holding exactly its arguments; a script is a
// list of them. The parser finds a command's parse function by its name in one table, and the
// runner visits the variant, so a new command is a struct, a table row and a run function.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Sim {
struct SimSettings;
}

namespace Engine::Host {

struct Token {
    std::string text;
    bool quoted = false;
    std::size_t begin = 0, end = 0;  // where it stands in the line, quotes included
};

// Splits a line into blank-separated tokens; "…" is one token (\" inside is a quote); # starts a
// comment outside quotes. A word FIELD="…" is one unquoted token FIELD=… (the value without its
// quotes). Throws std::invalid_argument on an unterminated quote or text glued after a quoted value.
std::vector<Token> Tokenize(const std::string& line);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
bool Compare(double found, CompareOp op, double wanted);

// ---- checks (`expect …`, `wait-until …`) ----

namespace Checks {
struct Scene {
    int index = 0;
};
struct Active {
    std::string path;
    bool active = true;  // false: `expect inactive`
};
struct Text {
    std::string path, text;
};
struct Value {
    std::string path;
    CompareOp op = CompareOp::Eq;
    double number = 0;
};
struct Prefs {
    std::string key;
    CompareOp op = CompareOp::Eq;
    double number = 0;
};
struct PrefsText {
    std::string key, text;
};
struct Log {
    std::string text;
    bool present = true;  // false: `expect no-log`
};
struct Event {
    std::string service, name;
    std::vector<std::pair<std::string, std::string>> fields;  // FIELD=VALUE
    std::optional<int> count;
};
}  // namespace Checks

using Check = std::variant<Checks::Scene, Checks::Active, Checks::Text, Checks::Value, Checks::Prefs, Checks::PrefsText,
                           Checks::Log, Checks::Event>;

// ---- commands ----

namespace Commands {
// Life of the app.
struct Launch {
    int scene = 0;  // `launch` is scene 0, `launch-scene N` scene N
};
struct FrameTime {
    double seconds = 0;
};
struct Wait {
    double seconds = 0;
};
struct WaitUntil {
    Check check;
    double timeout = 30;
};
struct Quit {};
struct Kill {};
struct Focus {
    bool focused = true;  // `resume`; false: `pause`
};
// Saved, remote and editor values.
struct Prefs {
    std::string key;
    int value = 0;
};
struct PrefsText {
    std::string key, text;
};
struct Remote {
    std::string key, value;
};
struct Editor {
    std::string className, field, value;
};
// The running app, as a debugger or the game's own code would reach it.
struct Set {
    std::string path, value;
};
struct Call {
    std::string path;       // what the operation belongs to
    std::string operation;  // the last step of PATH.OPERATION
    std::optional<std::variant<double, std::string>> argument;
};
struct LoadScene {
    int scene = 0;
};
// Player actions.
struct Tap {
    std::string operation;
    std::optional<int> argument;
};
struct TapCell {
    int x = 0, y = 0;
};
struct DragCell {
    int x = 0, y = 0;
    std::optional<std::pair<int, int>> toCell;  // none: onto the bin
};
struct PressCell {
    int x = 0, y = 0;
};
struct MoveToCell {
    int x = 0, y = 0;
};
struct MoveToBin {};
struct Hold {};
struct Release {};
struct Steer {
    double axis = 0;
};
struct Screenshot {
    std::string file;
};
// The simulated outside world (`sim …`): what the line changes in the simulator settings.
struct Sim {
    std::function<void(::Sim::SimSettings&)> apply;
};
// Checks.
struct Expect {
    Check check;
};
}  // namespace Commands

using Command =
    std::variant<Commands::Launch, Commands::FrameTime, Commands::Wait, Commands::WaitUntil, Commands::Quit,
                 Commands::Kill, Commands::Focus, Commands::Prefs, Commands::PrefsText, Commands::Remote,
                 Commands::Editor, Commands::Set, Commands::Call, Commands::LoadScene, Commands::Tap, Commands::TapCell,
                 Commands::DragCell, Commands::PressCell, Commands::MoveToCell, Commands::MoveToBin, Commands::Hold,
                 Commands::Release, Commands::Steer, Commands::Screenshot, Commands::Sim, Commands::Expect>;

struct ScriptLine {
    int line = 0;
    std::string source;  // the line as written, without comment and surrounding blanks
    Command command;
};

struct ScriptError : std::runtime_error {
    int line;
    ScriptError(int l, const std::string& message) : std::runtime_error(message), line(l) {}
};

// A line whose first word is no command of the language.
struct UnknownCommand : ScriptError {
    std::string name;
    UnknownCommand(int l, std::string word) : ScriptError(l, "unknown command " + word), name(std::move(word)) {}
};

// Parses the whole script; throws ScriptError (or UnknownCommand) naming the first wrong line.
std::vector<ScriptLine> ParseScenario(const std::string& content);

}  // namespace Engine::Host

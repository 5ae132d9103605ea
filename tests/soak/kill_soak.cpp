// kill_soak — plays the game in a child process, kills it with SIGKILL at a random moment, relaunches
// it on the same data folder and checks that what the folder holds is what the game could have
// written, with no value lost that a store had confirmed.
//
//   kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE]) [--kills N]
//             [--seed S] [--per-folder M] [--max-acks K] [--work DIR] [--verbose]
//   kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE]) --replay STEPS
//             [--twice] [--work DIR]
//
// Each launch runs `EXE --scenario FILE --data-dir DIR --seed <drawn>` (or the bot, `EXE --autoplay
// LEVELS [--faults PROFILE] --data-dir DIR --seed <drawn>`) with TESSLIN_PREFS_ACK_FD set,
// so that every store reports each write it begins ("set") and each one that reached the file
// ("ack"). The kill comes after a drawn number of confirmed writes (0 … K, default 60) and a drawn delay of up
// to 2 ms, or after a drawn time when the launch writes less. A folder takes M kills, then a fresh
// one starts (a fresh install).
//
// A launch fails when the folder is wrong afterwards, and also when the game ended on its own
// other than cleanly: a status other than 0 (the one allowed exception: the scenario driver's status
// 1 after its closing line counted failed checks, the play meeting a board it did not expect), a
// signal the harness did not send, or a sanitizer report in its output. A failure prints the seed,
// the kill point, the game's last lines and the steps that replay the folder.
//
// Every frame the game begins is a "frame F" line on the same descriptor, so the harness knows the
// frame F and the confirmed writes W a killed launch had reached: its kill point F:W. With
// TESSLIN_KILL_AT=F:W the game kills itself at the first moment it has reached both
// (src/platform/engine/KillPoint.h), which replays the kill without any timing. --replay STEPS plays
// a fresh folder launch by launch, STEPS being "SEED:F:W" (killed at F:W) or "SEED:end" (ran to its
// end) separated by commas, and checks it after each; --twice plays it in two fresh folders and
// fails unless both end with the same saved values and outboxes.
//
// Exit status 0 when nothing was lost or damaged, 1 otherwise, 2 for a wrong argument.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "soak/KillCheck.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string tesslin, scenario, autoplay, faults;
    fs::path work;
    int kills = 1000;
    uint64_t seed = 1;
    int perFolder = 20;
    int maxAcks = 60;
    bool verbose = false;
    std::string replay;
    bool twice = false;
};

// Where a launch stops: F frames begun and W confirmed writes.
struct Point {
    uint64_t frame = 0;
    uint64_t writes = 0;
};

// One launch of a folder's history: its seed, and where it was killed (none: it ran to its end).
struct Step {
    uint64_t seed = 0;
    std::optional<Point> point;
};

std::string Text(const Step& step) {
    return std::to_string(step.seed) + ":" +
           (step.point ? std::to_string(step.point->frame) + ":" + std::to_string(step.point->writes) : "end");
}

std::string Text(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps)
        text += (text.empty() ? "" : ",") + Text(step);
    return text;
}

bool ParseWhole(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "SEED:F:W" or "SEED:end", separated by commas.
std::optional<std::vector<Step>> ParseSteps(std::string_view text) {
    std::vector<Step> steps;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;
        const size_t first = item.find(':');
        if (first == std::string_view::npos) return std::nullopt;
        Step step;
        if (!ParseWhole(item.substr(0, first), step.seed)) return std::nullopt;
        const std::string_view rest = item.substr(first + 1);
        if (rest != "end") {
            const size_t second = rest.find(':');
            Point point;
            if (second == std::string_view::npos || !ParseWhole(rest.substr(0, second), point.frame) ||
                !ParseWhole(rest.substr(second + 1), point.writes))
                return std::nullopt;
            step.point = point;
        }
        steps.push_back(step);
    }
    if (steps.empty()) return std::nullopt;
    return steps;
}

// "frame F", the line the game writes as each frame begins.
std::optional<uint64_t> ParseFrameLine(std::string_view text) {
    if (!text.starts_with("frame ")) return std::nullopt;
    uint64_t frame = 0;
    if (!ParseWhole(text.substr(6), frame)) return std::nullopt;
    return frame;
}

struct Launch {
    int acks = 0;
    uint64_t frames = 0;  // the last frame it began
    bool killed = false;  // by the harness, or by itself at the kill point it was given
    bool exitedOnItsOwn = false;
    int status = 0;  // the exit status when it ended on its own
    int signal = 0;  // the signal it died of, when it was not ours
    bool endedOnFailedCheck = false;  // the driver's status 1 after checks failed: the play ended early
    std::string problem;  // why the way it ended is a failure; empty when it is not
    std::string sanitizerLine;  // the first line of a sanitizer report in its output
    std::vector<std::string> lastLines;  // the end of what it printed
    std::vector<std::string> failLines;  // its first "FAIL …" lines (the driver's and the bot's stops)
    bool badLine = false;

    bool Crashed() const { return !problem.empty(); }
};

constexpr size_t kLastLines = 20;

bool IsSanitizerReport(std::string_view line) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "UndefinedBehaviorSanitizer", "ThreadSanitizer", "ERROR: MemorySanitizer"})
        if (line.find(mark) != std::string_view::npos) return true;
    return false;
}

// The closing line of the scenario driver when checks failed: "N passed, M failed" with M > 0.
bool IsFailedChecksLine(std::string_view line) {
    const size_t comma = line.find(" passed, ");
    if (comma == std::string_view::npos || !line.ends_with(" failed")) return false;
    uint64_t passed = 0, failed = 0;
    const std::string_view count = line.substr(comma + 9, line.size() - comma - 9 - 7);
    return ParseWhole(line.substr(0, comma), passed) && ParseWhole(count, failed) && failed > 0;
}

// What the launch printed from `offset` of its output file on: the first sanitizer line and the
// last lines.
void ReadOutput(const fs::path& file, std::streamoff offset, Launch& launch) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    in.seekg(offset);
    std::string line;
    while (std::getline(in, line)) {
        if (launch.sanitizerLine.empty() && IsSanitizerReport(line)) launch.sanitizerLine = line;
        if (line.starts_with("FAIL ") && launch.failLines.size() < 5) launch.failLines.push_back(line);
        launch.lastLines.push_back(line);
        if (launch.lastLines.size() > kLastLines) launch.lastLines.erase(launch.lastLines.begin());
    }
}

std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return "signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
}

// Whether the way the launch ended is a failure in itself, whatever the folder holds.
void Judge(Launch& launch, bool scenario) {
    if (!launch.sanitizerLine.empty()) {
        launch.problem = "a sanitizer report in its output";
    } else if (launch.signal != 0) {
        launch.problem = "died of " + SignalName(launch.signal);
    } else if (launch.exitedOnItsOwn && launch.status != 0) {
        const std::string last = launch.lastLines.empty() ? std::string() : launch.lastLines.back();
        if (scenario && launch.status == 1 && IsFailedChecksLine(last))
            launch.endedOnFailedCheck = true;
        else
            launch.problem = "ended on its own with status " + std::to_string(launch.status);
    }
}

constexpr int kAckFd = 3;

// Starts the game and reads its lines until the kill moment; returns once the process is gone and
// every line it wrote has been applied to the model. With `point` the game kills itself there and
// the harness only watches.
Launch RunOnce(const Options& options, const fs::path& folder, uint64_t seed, int killAfterAcks,
               std::chrono::microseconds extraDelay, std::chrono::milliseconds killAfterTime,
               const std::optional<Point>& point, KillSoak::Model& model) {
    Launch launch;
    const fs::path outputFile = folder.parent_path() / (folder.filename().string() + ".out");
    std::error_code sizeError;
    const auto outputSize = fs::file_size(outputFile, sizeError);
    const std::streamoff offset = sizeError ? 0 : static_cast<std::streamoff>(outputSize);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("kill_soak: pipe");
        std::exit(2);
    }
    const std::string dataDir = folder.string();
    const std::string seedText = std::to_string(seed);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("kill_soak: fork");
        std::exit(2);
    }
    if (child == 0) {
        // dup2 clears close-on-exec on the copy the game writes to.
        if (dup2(fds[1], kAckFd) < 0) _exit(127);
        const int quiet = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        setenv("TESSLIN_PREFS_ACK_FD", std::to_string(kAckFd).c_str(), 1);
        if (point)
            setenv("TESSLIN_KILL_AT", (std::to_string(point->frame) + ":" + std::to_string(point->writes)).c_str(), 1);
        else
            unsetenv("TESSLIN_KILL_AT");
        std::vector<const char*> args = {options.tesslin.c_str()};
        if (!options.scenario.empty()) {
            args.insert(args.end(), {"--scenario", options.scenario.c_str()});
        } else {
            args.insert(args.end(), {"--autoplay", options.autoplay.c_str()});
            if (!options.faults.empty()) args.insert(args.end(), {"--faults", options.faults.c_str()});
        }
        args.insert(args.end(), {"--data-dir", dataDir.c_str(), "--seed", seedText.c_str(), nullptr});
        execv(options.tesslin.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);

    const auto started = Clock::now();
    std::string buffer;
    bool open = true;
    auto consume = [&](bool atEnd) {
        size_t start = 0, end;
        while ((end = buffer.find('\n', start)) != std::string::npos) {
            const std::string_view text(buffer.data() + start, end - start);
            if (auto frame = ParseFrameLine(text)) {
                launch.frames = *frame;
            } else if (auto line = KillSoak::ParseLine(text)) {
                model.Apply(*line);
                if (line->ack) ++launch.acks;
            } else {
                launch.badLine = true;
                std::cerr << "kill_soak: unreadable line from the game: " << text << "\n";
            }
            start = end + 1;
        }
        buffer.erase(0, start);
        // A line cut off by the kill was never finished: the write it announced had not begun.
        if (atEnd && !buffer.empty()) buffer.clear();
    };
    auto readSome = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return;
        char chunk[4096];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            open = false;
            return;
        }
        buffer.append(chunk, static_cast<size_t>(n));
        consume(false);
    };

    while (open && !launch.killed) {
        if (!point && (launch.acks >= killAfterAcks || Clock::now() - started >= killAfterTime)) {
            std::this_thread::sleep_for(extraDelay);
            kill(child, SIGKILL);
            launch.killed = true;
            break;
        }
        readSome(5);
    }
    // Whatever the game wrote before it died is still in the pipe.
    while (open) readSome(1000);
    consume(true);
    close(fds[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        // The kill may have come after the game had ended; a signal is ours only if we sent it, or
        // the SIGKILL of the kill point we gave.
        const bool ours = WTERMSIG(status) == SIGKILL && (launch.killed || point);
        if (ours)
            launch.killed = true;
        else
            launch.killed = false, launch.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        launch.killed = false;
        launch.exitedOnItsOwn = true;
        launch.status = WEXITSTATUS(status);
    }
    ReadOutput(outputFile, offset, launch);
    Judge(launch, !options.scenario.empty());
    return launch;
}

// How a launch of the folder's history is played again: killed at the point it had reached, or run
// to its end.
Step StepOf(uint64_t seed, const Launch& launch) {
    Step step{seed, std::nullopt};
    if (launch.killed) step.point = Point{launch.frames, static_cast<uint64_t>(launch.acks)};
    return step;
}

// The command that plays the folder's launches again, each killed at its point.
std::string ReplayCommand(const Options& options, const std::vector<Step>& steps) {
    std::string command = options.tesslin;
    command = fs::path(command).parent_path() / "kill_soak";
    command += " --tesslin " + options.tesslin;
    if (!options.scenario.empty()) {
        command += " --scenario " + options.scenario;
    } else {
        command += " --autoplay " + options.autoplay;
        if (!options.faults.empty()) command += " --faults " + options.faults;
    }
    return command + " --replay " + Text(steps);
}

// A failed launch: its seed, its kill point, the folder's replay and the game's last lines.
void Report(const Options& options, const fs::path& folder, const std::vector<Step>& history, const Launch& launch,
            const KillSoak::Findings& found) {
    const Step& step = history.back();
    std::cout << "  FAILED: seed " << step.seed << ", "
              << (step.point ? "kill point " + std::to_string(step.point->frame) + ":" +
                                   std::to_string(step.point->writes) + " (frame " +
                                   std::to_string(step.point->frame) + ", " + std::to_string(step.point->writes) +
                                   " confirmed writes)"
                             : std::string("ran to its end"));
    if (!launch.problem.empty()) std::cout << ", " << launch.problem;
    if (found.Failed()) std::cout << ", the folder is wrong";
    std::cout << "\n";
    for (const auto& note : found.notes)
        std::cout << "  " << note << "\n";
    if (!launch.sanitizerLine.empty()) std::cout << "  sanitizer: " << launch.sanitizerLine << "\n";
    for (const auto& line : launch.failLines)
        std::cout << "  game: " << line << "\n";
    std::cout << "  replay: " << ReplayCommand(options, history) << "\n"
              << "  (in a run of scripts/kill-soak: " << (options.scenario.empty() ? "KILL_SOAK_PLAY=autoplay " : "")
              << "scripts/kill-soak --replay " << Text(history) << ")\n"
              << "  last lines of the game (" << folder.string() << ".out):\n";
    for (const auto& line : launch.lastLines)
        std::cout << "    | " << line << "\n";
}

// The saved state a replay compares: each store's values and each outbox's bytes.
struct Saved {
    std::map<std::string, std::map<std::string, KillSoak::Value>> stores;
    std::map<std::string, std::string> outboxes;
    bool operator==(const Saved&) const = default;
};

Saved ReadSaved(const fs::path& folder) {
    Saved saved;
    for (const char* name : {"prefs.db", "shared_prefs.db"}) {
        std::string problem;
        auto values = KillSoak::ReadStore(folder / name, problem);
        saved.stores[name] = values ? std::move(*values) : std::map<std::string, KillSoak::Value>{{"?", problem}};
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("outbox-")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        saved.outboxes[name] = bytes.str();
    }
    return saved;
}

void Differences(const Saved& a, const Saved& b) {
    for (const auto& [name, values] : a.stores) {
        const auto& other = b.stores.at(name);
        for (const auto& [key, value] : values) {
            auto it = other.find(key);
            if (it == other.end() || it->second != value)
                std::cout << "  " << name << ": '" << key << "' is " << KillSoak::Describe(value) << ", then "
                          << (it == other.end() ? std::string("missing") : KillSoak::Describe(it->second)) << "\n";
        }
        for (const auto& [key, value] : other)
            if (!values.contains(key))
                std::cout << "  " << name << ": '" << key << "' is missing, then " << KillSoak::Describe(value) << "\n";
    }
    for (const auto& [name, bytes] : a.outboxes) {
        auto it = b.outboxes.find(name);
        if (it == b.outboxes.end() || it->second != bytes) std::cout << "  " << name << " differs\n";
    }
    for (const auto& [name, bytes] : b.outboxes)
        if (!a.outboxes.contains(name)) std::cout << "  " << name << " only in the second folder\n";
}

// Plays `steps` in a fresh folder, checking it after every launch; false when a launch failed.
bool PlaySteps(const Options& options, const fs::path& folder, const std::vector<Step>& steps) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::remove(folder.string() + ".out", ec);
    fs::create_directories(folder, ec);
    KillSoak::Model model;
    std::vector<Step> history;
    bool ok = true;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // A launch meant to run to its end gets all the time it needs.
        const Launch launch = RunOnce(options, folder, step.seed, 0, {}, {}, step.point ? step.point : Point{UINT64_MAX, 0}, model);
        history.push_back(step);
        KillSoak::Findings found = KillSoak::CheckFolder(folder, model);
        std::cout << "step " << i + 1 << " (seed " << step.seed << "): " << launch.acks << " confirmed writes, "
                  << launch.frames << " frames, "
                  << (launch.killed ? "killed at " + std::to_string(launch.frames) + ":" + std::to_string(launch.acks)
                                    : "ended on its own with status " + std::to_string(launch.status))
                  << "\n";
        const bool reached = step.point ? launch.killed : launch.exitedOnItsOwn;
        if (!reached)
            std::cout << "  the launch did not " << (step.point ? "reach its kill point " + Text(step) : "run to its end")
                      << "\n";
        const bool bad = found.Failed() || launch.Crashed() || launch.badLine || !reached;
        if (bad) Report(options, folder, history, launch, found);
        if (bad) ok = false;
    }
    return ok;
}

// --replay: the launches of one folder again, each killed at its point; with --twice in two fresh
// folders that must end the same.
int Replay(const Options& options, const std::vector<Step>& steps) {
    const fs::path first = options.work / "replay-1";
    bool ok = PlaySteps(options, first, steps);
    if (options.twice) {
        const fs::path second = options.work / "replay-2";
        ok = PlaySteps(options, second, steps) && ok;
        const Saved a = ReadSaved(first), b = ReadSaved(second);
        if (a == b) {
            size_t values = 0;
            for (const auto& [name, store] : a.stores)
                values += store.size();
            std::cout << "both replays left the same saved state (" << values << " values, " << a.outboxes.size()
                      << " outboxes)\n";
        } else {
            std::cout << "the two replays left different saved states:\n";
            Differences(a, b);
            ok = false;
        }
    }
    std::cout << (ok ? "replay passed (" : "replay FAILED (") << Text(steps);
    if (!ok) std::cout << "; data folders kept in " << options.work.string();
    std::cout << ")\n";
    return ok ? 0 : 1;
}

void Usage() {
    std::cerr << "usage: kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE])\n"
                 "                 [--kills N] [--seed S] [--per-folder M] [--max-acks K] [--work DIR] [--verbose]\n"
                 "       kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE])\n"
                 "                 --replay SEED:FRAME:WRITES|SEED:end[,...] [--twice] [--work DIR]\n";
}

bool ParseNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        long long number = 0;
        auto numberArg = [&](long long low, long long high) {
            const char* text = next();
            if (!ParseNumber(text, low, high, number)) {
                std::cerr << "kill_soak: " << arg << " takes a number from " << low << " to " << high << ", not "
                          << text << "\n";
                std::exit(2);
            }
            return number;
        };
        if (arg == "--tesslin") options.tesslin = next();
        else if (arg == "--scenario") options.scenario = next();
        else if (arg == "--autoplay") options.autoplay = std::to_string(numberArg(1, 1000000));
        else if (arg == "--faults") options.faults = next();
        else if (arg == "--work") options.work = next();
        else if (arg == "--kills") options.kills = static_cast<int>(numberArg(1, 1000000));
        else if (arg == "--seed") options.seed = static_cast<uint64_t>(numberArg(0, INT64_MAX));
        else if (arg == "--per-folder") options.perFolder = static_cast<int>(numberArg(1, 1000000));
        else if (arg == "--max-acks") options.maxAcks = static_cast<int>(numberArg(0, 1000000));
        else if (arg == "--verbose") options.verbose = true;
        else if (arg == "--replay") {
            options.replay = next();
            if (!ParseSteps(options.replay)) {
                std::cerr << "kill_soak: --replay takes SEED:FRAME:WRITES or SEED:end, separated by commas, not "
                          << options.replay << "\n";
                return 2;
            }
        } else if (arg == "--twice") options.twice = true;
        else {
            Usage();
            return 2;
        }
    }
    if (options.tesslin.empty() || options.scenario.empty() == options.autoplay.empty() ||
        (!options.faults.empty() && options.autoplay.empty()) || (options.twice && options.replay.empty())) {
        Usage();
        return 2;
    }
    options.tesslin = fs::absolute(options.tesslin).string();
    if (!options.scenario.empty()) options.scenario = fs::absolute(options.scenario).string();
    if (!options.faults.empty()) options.faults = fs::absolute(options.faults).string();
    bool removeWork = false;
    if (options.work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kill-soak-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("kill_soak: mkdtemp");
            return 2;
        }
        options.work = pattern;
        removeWork = true;
    }
    options.work = fs::absolute(options.work);
    std::error_code ec;
    fs::create_directories(options.work, ec);

    if (!options.replay.empty()) {
        const int status = Replay(options, *ParseSteps(options.replay));
        if (status == 0 && removeWork) fs::remove_all(options.work, ec);
        return status;
    }

    std::mt19937_64 random(options.seed);
    KillSoak::Model model;
    KillSoak::Findings total;
    int kills = 0, relaunches = 0, endedOnTheirOwn = 0, endedOnFailedChecks = 0, crashes = 0, badLines = 0, acks = 0;
    fs::path folder;
    std::vector<Step> history;  // the launches of the current folder, for its replay
    int inFolder = 0;
    bool failed = false;
    // A launch that always ends before its kill moment would never let the run finish.
    const long long maxLaunches = 10LL * options.kills + 100;
    int round = 0;
    for (; kills < options.kills && round < maxLaunches; ++round) {
        if (folder.empty() || inFolder >= options.perFolder) {
            if (!folder.empty() && !failed) {
                fs::remove_all(folder, ec);
                fs::remove(folder.string() + ".out", ec);
            }
            folder = options.work / ("data-" + std::to_string(round));
            fs::remove_all(folder, ec);
            fs::remove(folder.string() + ".out", ec);
            fs::create_directories(folder, ec);
            model.Clear();
            history.clear();
            inFolder = 0;
        } else {
            ++relaunches;
        }
        const uint64_t seed = random() % 1000000 + 1;
        const int killAfterAcks = static_cast<int>(random() % (static_cast<uint64_t>(options.maxAcks) + 1));
        const auto extraDelay = std::chrono::microseconds(random() % 2001);
        const auto killAfterTime = std::chrono::milliseconds(50 + random() % 3000);
        const Launch launch =
            RunOnce(options, folder, seed, killAfterAcks, extraDelay, killAfterTime, std::nullopt, model);
        history.push_back(StepOf(seed, launch));
        acks += launch.acks;
        if (launch.killed) ++kills, ++inFolder;
        if (launch.exitedOnItsOwn) ++endedOnTheirOwn, ++inFolder;
        if (launch.endedOnFailedCheck) ++endedOnFailedChecks;
        if (launch.Crashed()) ++crashes;
        if (launch.badLine) ++badLines;

        KillSoak::Findings found = KillSoak::CheckFolder(folder, model);
        const bool bad = found.Failed() || launch.Crashed() || launch.badLine;
        if (options.verbose || bad)
            std::cout << "launch " << round << " (" << folder.filename().string() << ", seed " << seed << "): "
                      << launch.acks << " confirmed writes, "
                      << (launch.killed ? "killed after " + std::to_string(killAfterAcks) + " writes + " +
                                              std::to_string(extraDelay.count()) + " us"
                                        : "ended on its own with status " + std::to_string(launch.status))
                      << (launch.signal ? ", " + SignalName(launch.signal) : "") << "\n";
        if (bad) Report(options, folder, history, launch, found);
        if (bad) failed = true;
        total.Add(found);
    }

    std::cout << "kills: " << kills << ", relaunches: " << relaunches << ", confirmed writes: " << acks
              << ", launches that ended on their own: " << endedOnTheirOwn;
    if (!options.scenario.empty()) std::cout << " (" << endedOnFailedChecks << " on a failed check of the play)";
    std::cout << "\n"
              << "lost acknowledged writes: " << total.lostWrites << ", corrupt stores: " << total.corruptStores
              << ", values never written: " << total.unexpectedValues << ", values out of range: " << total.outOfRange
              << ", crashes: " << crashes << ", unreadable ack lines: " << badLines << "\n"
              << "outbox lines unreadable: " << total.unreadableOutboxLines
              << ", outbox events cut by a kill (closed off, allowed): " << total.tornOutboxTails << "\n";
    const bool tooFew = kills < options.kills;
    if (tooFew)
        std::cout << "only " << kills << " of " << options.kills << " kills in " << round
                  << " launches: the launches end before their kill moments (lower --max-acks)\n";
    const bool bad = total.Failed() || crashes > 0 || badLines > 0 || tooFew;
    if (bad)
        std::cout << "kill soak FAILED (seed " << options.seed << "; data folders kept in " << options.work.string()
                  << ")\n";
    else if (removeWork)
        fs::remove_all(options.work, ec);
    return bad ? 1 : 0;
}

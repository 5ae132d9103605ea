// kill_soak — plays the game in a child process, kills it with SIGKILL at a random moment, relaunches
// it on the same data folder and checks that what the folder holds is what the game could have
// written, with no value lost that a store had confirmed.
//
//   kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE]) [--kills N]
//             [--seed S] [--per-folder M] [--max-acks K] [--work DIR] [--verbose]
//
// Each launch runs `EXE --scenario FILE --data-dir DIR --seed <drawn>` (or the bot, `EXE --autoplay
// LEVELS [--faults PROFILE] --data-dir DIR --seed <drawn>`) with TESSLIN_PREFS_ACK_FD set,
// so that every store reports each write it begins ("set") and each one that reached the file
// ("ack"). The kill comes after a drawn number of confirmed writes (0 … K, default 60) and a drawn delay of up
// to 2 ms, or after a drawn time when the launch writes less. A folder takes M kills, then a fresh
// one starts (a fresh install). Exit status 0 when nothing was lost or damaged, 1 otherwise, 2 for
// a wrong argument.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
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
};

struct Launch {
    int acks = 0;
    bool killed = false;
    bool exitedOnItsOwn = false;
    int status = 0;  // the exit status when it ended on its own
    bool crashed = false;  // died of a signal it was not sent, or exit status 2
    bool badLine = false;
};

constexpr int kAckFd = 3;

// Starts the game and reads its lines until the kill moment; returns once the process is gone and
// every line it wrote has been applied to the model.
Launch RunOnce(const Options& options, const fs::path& folder, uint64_t seed, int killAfterAcks,
               std::chrono::microseconds extraDelay, std::chrono::milliseconds killAfterTime, KillSoak::Model& model) {
    Launch launch;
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
        const int quiet = open((folder.parent_path() / (folder.filename().string() + ".out")).c_str(),
                               O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        setenv("TESSLIN_PREFS_ACK_FD", std::to_string(kAckFd).c_str(), 1);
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
            if (auto line = KillSoak::ParseLine(text)) {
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
        if (launch.acks >= killAfterAcks || Clock::now() - started >= killAfterTime) {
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
        // The kill may have come after the game had ended; a signal is ours only if we sent it.
        if (!launch.killed || WTERMSIG(status) != SIGKILL) launch.crashed = true;
    } else if (WIFEXITED(status)) {
        launch.killed = false;
        launch.exitedOnItsOwn = true;
        launch.status = WEXITSTATUS(status);
        if (launch.status == 2 || launch.status == 127) launch.crashed = true;
    }
    return launch;
}

void Usage() {
    std::cerr << "usage: kill_soak --tesslin EXE (--scenario FILE | --autoplay LEVELS [--faults PROFILE])\n"
                 "                 [--kills N] [--seed S] [--per-folder M] [--max-acks K] [--work DIR] [--verbose]\n";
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
        else {
            Usage();
            return 2;
        }
    }
    if (options.tesslin.empty() || options.scenario.empty() == options.autoplay.empty() ||
        (!options.faults.empty() && options.autoplay.empty())) {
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

    std::mt19937_64 random(options.seed);
    KillSoak::Model model;
    KillSoak::Findings total;
    int kills = 0, relaunches = 0, endedOnTheirOwn = 0, crashes = 0, badLines = 0, acks = 0;
    fs::path folder;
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
            inFolder = 0;
        } else {
            ++relaunches;
        }
        const uint64_t seed = random() % 1000000 + 1;
        const int killAfterAcks = static_cast<int>(random() % (static_cast<uint64_t>(options.maxAcks) + 1));
        const auto extraDelay = std::chrono::microseconds(random() % 2001);
        const auto killAfterTime = std::chrono::milliseconds(50 + random() % 3000);
        const Launch launch = RunOnce(options, folder, seed, killAfterAcks, extraDelay, killAfterTime, model);
        acks += launch.acks;
        if (launch.killed) ++kills, ++inFolder;
        if (launch.exitedOnItsOwn) ++endedOnTheirOwn, ++inFolder;
        if (launch.crashed) ++crashes;
        if (launch.badLine) ++badLines;

        KillSoak::Findings found = KillSoak::CheckFolder(folder, model);
        if (options.verbose || found.Failed() || launch.crashed || launch.badLine)
            std::cout << "launch " << round << " (" << folder.filename().string() << ", seed " << seed << "): "
                      << launch.acks << " confirmed writes, "
                      << (launch.killed ? "killed after " + std::to_string(killAfterAcks) + " writes + " +
                                              std::to_string(extraDelay.count()) + " us"
                                        : "ended on its own with status " + std::to_string(launch.status))
                      << (launch.crashed ? ", CRASHED" : "") << "\n";
        for (const auto& note : found.notes)
            std::cout << "  " << note << "\n";
        if (found.Failed() || launch.crashed || launch.badLine) failed = true;
        total.Add(found);
    }

    std::cout << "kills: " << kills << ", relaunches: " << relaunches << ", confirmed writes: " << acks
              << ", launches that ended on their own: " << endedOnTheirOwn << "\n"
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

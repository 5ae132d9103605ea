#pragma once
// The executable's command line, read without starting anything: what it was asked to do, or what
// is wrong with the arguments. The program prints the error (with the usage when the argument
// library refused a word) and ends with status 2, as for a wrong scenario line.
//
//   tesslin --scenario FILE [--sim-profile FILE] [--data-dir DIR] [--seed N] [--window WxH]
//   tesslin [--window WxH] [--data-dir DIR] [--seed N] [--screenshot FILE] [--sim-profile FILE]
//   tesslin --autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]
//   tesslin --help

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Host {

struct CommandLine {
    bool help = false;  // the help text, and nothing else
    std::optional<std::string> scenario;
    std::optional<std::string> dataDir;
    std::optional<std::string> simProfile;
    std::optional<uint64_t> seed;
    std::optional<std::pair<int, int>> window;  // each side 16 … 8192 pixels
    std::optional<std::string> screenshot;
    std::optional<int> autoplay;  // levels, at least 1
    std::optional<std::string> faults;

    bool operator==(const CommandLine&) const = default;
};

struct CommandLineError {
    std::string message;  // "tesslin: …"
    bool usage = false;   // the usage lines belong after it
    static constexpr int kStatus = 2;
};

struct ParsedCommandLine {
    std::optional<CommandLine> request;  // exactly one of the two
    std::optional<CommandLineError> error;
};

// Reads argv[1 …] (argv[0] is the program). `desktop`: whether this build has the window, without
// which only a scenario, the bot or the help can be asked for. Never throws for any argument vector.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, bool desktop);
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool desktop);

// "540x960" into its two sides; nullopt unless both are whole numbers within 16 … 8192.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

void PrintUsage(std::ostream& out);

}  // namespace Engine::Host

/*
 * Turns the program's words into either a filled request or one error message, and opens none of
 * the files it is given. Control runs in stages: the argument library sorts words into fields, a
 * help request returns at once, then empty paths, the seed and the window size are checked, and
 * the rules on combinations come last. The first stage to fail decides the message, so a user sees
 * one problem at a time.
 */
#include "platform/host/CommandLine.h"

#include <CLI/CLI.hpp>
#include <exception>

namespace Engine::Host {

namespace {

// Leaves the request empty whenever it fills the error, which keeps the result to exactly one of
// the two.
ParsedCommandLine Refused(std::string message, bool usage = false) {
    return {std::nullopt, CommandLineError{"tesslin: " + std::move(message), usage}};
}

// False for empty text, and for signs and spaces, which std::stoi and std::stoull would accept.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number within 16 … 8192, digits only.
std::optional<int> WindowSide(const std::string& text) {
    // The length limit comes before std::stoi so that a long run of digits cannot overflow and
    // throw. Leading zeros count towards it: "0540" gives 540, "00540" is refused.
    if (!AllDigits(text) || text.size() > 4) return std::nullopt;
    const int value = std::stoi(text);
    if (value < 16 || value > 8192) return std::nullopt;
    return value;
}

// What goes together and what this build can do, once every word has been read.
std::optional<std::string> Conflict(const CommandLine& c, bool desktop) {
    // Returns the first broken rule, so the order here picks the message.
    if (c.autoplay && *c.autoplay < 1) return "--autoplay takes a number of levels above 0";
    if (c.faults && !c.autoplay) return "--faults is for --autoplay";
    // This branch always returns, so the window rules below never apply to the bot, and it may
    // take --data-dir in a build without a window.
    if (c.autoplay) {
        if (c.scenario || c.window || c.screenshot || c.simProfile)
            return "--autoplay plays headless on its own: no --scenario, --window, --screenshot or --sim-profile";
        return std::nullopt;
    }
    // A request with no options, or with only --seed, passes here even when the build has no
    // window.
    if (!c.scenario) {
        if (!desktop && (c.dataDir || c.window || c.screenshot || c.simProfile))
            return "this build has no window: --data-dir, --window, --screenshot and --sim-profile need --scenario";
        return std::nullopt;
    }
    if (c.screenshot) return "--screenshot is for the game; a scenario takes `screenshot FILE` lines";
    if (c.window && !desktop) return "this build has no window (SDL2 was not found): --window cannot draw the run";
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    // Splits at the first 'x': "540x960x2" leaves "960x2" as the height, which fails the digit
    // check, and "x960" fails on its empty width.
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::optional<int> width = WindowSide(text.substr(0, x));
    const std::optional<int> height = WindowSide(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

void PrintUsage(std::ostream& out) {
    out << "usage: tesslin --scenario FILE [--sim-profile FILE] [--data-dir DIR] [--seed N] [--window WxH]\n"
           "       tesslin [--window WxH] [--data-dir DIR] [--seed N] [--screenshot FILE]\n"
           "       tesslin --autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool desktop) {
    CommandLine c;
    CLI::App app{"tesslin: the game, its headless scenario driver and its desktop window", "tesslin"};
    app.set_help_flag();  // the help text lists the build's scenes, so it is the program's own
    // Read as plain text so that the stricter checks below judge them, not the library's
    // conversions.
    std::string seed, windowText;
    app.add_flag("-h,--help", c.help, "tells what this build can do");
    app.add_option("--scenario", c.scenario, "plays the scenario FILE");
    app.add_option("--data-dir", c.dataDir, "where the saved values, outboxes and log live");
    auto* seedGiven = app.add_option("--seed", seed, "fixes every random draw (default 1)");
    auto* windowGiven = app.add_option("--window", windowText, "the window's size, WIDTHxHEIGHT in pixels");
    app.add_option("--screenshot", c.screenshot, "writes the first frame after start-up to FILE and quits");
    app.add_option("--sim-profile", c.simProfile, "reads the simulated outside world from the JSON FILE");
    app.add_option("--autoplay", c.autoplay, "the bot plays LEVELS levels headless");
    app.add_option("--faults", c.faults, "the fault profile the bot plays against");
    try {
        // The library takes the words last first.
        std::vector<std::string> words(arguments.rbegin(), arguments.rend());
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        return Refused(e.what(), /*usage=*/true);
    } catch (const std::exception& e) {
        return Refused(std::string("cannot read the arguments: ") + e.what(), /*usage=*/true);
    }
    // Comes before the other checks, so "--help --seed abc" still gives help; the fresh record
    // drops whatever else was asked.
    if (c.help) {
        CommandLine help;
        help.help = true;
        return {help, std::nullopt};
    }
    // An empty word where a file or folder belongs names none (and an empty folder would be the
    // working directory): refused here rather than met later as a file that cannot be read.
    for (auto [name, value] : {std::pair{"--scenario", &c.scenario}, std::pair{"--data-dir", &c.dataDir},
                               std::pair{"--sim-profile", &c.simProfile}, std::pair{"--screenshot", &c.screenshot},
                               std::pair{"--faults", &c.faults}})
        if (*value && (*value)->empty()) return Refused(std::string(name) + " takes a path, not an empty word");
    if (*seedGiven) {
        // Digits only: strtoull alone would take "-1" as the largest seed and "12abc" as 12.
        if (!AllDigits(seed)) return Refused("--seed takes a whole number, not " + seed);
        try {
            // Digits alone can still be too large: 18446744073709551615 is taken, one more throws
            // out_of_range.
            c.seed = std::stoull(seed);
        } catch (const std::out_of_range&) {
            return Refused("--seed takes a whole number below 2^64, not " + seed);
        }
    }
    if (*windowGiven) {
        c.window = ParseWindowSize(windowText);
        if (!c.window) return Refused("--window takes WIDTHxHEIGHT in pixels (540x960), not " + windowText);
    }
    // Runs last because it looks at c.window, which is filled only just above.
    if (std::optional<std::string> conflict = Conflict(c, desktop)) return Refused(*conflict);
    return {c, std::nullopt};
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, bool desktop) {
    std::vector<std::string> arguments;
    // Starts past the program's name and stops at a null entry even if argc promises more.
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    return ParseCommandLine(arguments, desktop);
}

}  // namespace Engine::Host

// tesslin — the game's executable.
//   tesslin --scenario FILE [--data-dir DIR] [--seed N]   plays a scenario headless (see the README)
//   tesslin [--window WxH] [--data-dir DIR] [--seed N]    plays the game in a window (desktop builds)
//   tesslin --autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]   the bot plays headless
//   tesslin --help                                        tells what this build can do

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdint>
#include <new>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "platform/engine/SceneManager.h"
#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "platform/sim/SimSettings.h"
#include "autoplay/Bot.h"
#include "scenes/GameScenes.h"
#if TESSLIN_DESKTOP
#include "platform/host/desktop/DesktopApp.h"
#include "platform/host/desktop/ScenarioDisplay.h"
#endif

// The executable counts its heap allocations for the autoplay bot's per-frame budget (not under
// AddressSanitizer, which brings its own allocator).
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<uint64_t> g_allocations{0};
// Out of line, so that the compiler does not pair the malloc and free it would see inlined.
[[gnu::noinline]] void* TakeBlock(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void GiveBack(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = TakeBlock(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = TakeBlock(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { GiveBack(p); }
void operator delete[](void* p) noexcept { GiveBack(p); }
void operator delete(void* p, std::size_t) noexcept { GiveBack(p); }
void operator delete[](void* p, std::size_t) noexcept { GiveBack(p); }
#endif

namespace {

void Usage(std::ostream& out) {
    out << "usage: tesslin --scenario FILE [--sim-profile FILE] [--data-dir DIR] [--seed N] [--window WxH]\n"
           "       tesslin [--window WxH] [--data-dir DIR] [--seed N] [--screenshot FILE]\n"
           "       tesslin --autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]\n";
}

// "540x960" into its two sizes.
bool ParseWindow(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

#if TESSLIN_DESKTOP
// Where the game keeps its saved values between runs: $XDG_DATA_HOME/tesslin or ~/.local/share/tesslin.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tesslin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tesslin";
    return std::filesystem::temp_directory_path() / "tesslin";
}
#endif

void Describe(const Engine::SceneRegistry& scenes) {
    std::cout << "tesslin: the engine layer and the headless scenario driver.\n";
    Usage(std::cout);
    std::cout << "Scenes in this build:\n";
    for (const auto& [index, scene] : scenes.All())
        std::cout << "  " << index << "  " << scene.name << "\n";
#if TESSLIN_DESKTOP
    std::cout << "Without --scenario the game opens in a window (540x960 unless --window says otherwise).\n";
#else
    std::cout << "This build has no desktop window (SDL2 was not found when it was configured).\n";
#endif
    std::cout << "A scenario's `launch` and the window start at the start-up scene (0), as a phone does;\n"
                 "--screenshot writes the first frame of the gameplay scene that start-up opens. The ad test\n"
                 "scene (2) takes the start-up scene's place when the ad layer is tried out: `launch-scene 2`\n"
                 "starts there and the scene starts the plug-ins itself.\n"
                 "--autoplay LEVELS lets the bot play that many levels headless on the simulated clock, as fast as\n"
                 "it can, checking the game's invariants after every frame; --seed fixes its choices, so a failure\n"
                 "it prints is played again by the same seed. --faults reads the simulated world from a profile.\n";
}

// Reads the command line into the options; an exit status when the program ends here (the help
// text, or a wrong argument: status 2, as for a wrong scenario line).
std::optional<int> ParseArguments(int argc, char** argv, const Engine::SceneRegistry& scenes,
                                  std::optional<std::string>& scenario, Engine::Host::ScenarioRunner::Options& options,
                                  std::optional<std::pair<int, int>>& window, std::optional<std::string>& screenshot,
                                  std::optional<int>& autoplay, std::optional<std::string>& faults) {
    CLI::App app{"tesslin: the game, its headless scenario driver and its desktop window", "tesslin"};
    app.set_help_flag();  // the help text lists the build's scenes, so it is ours
    bool help = false;
    std::string seed, windowText;
    app.add_flag("-h,--help", help, "tells what this build can do");
    app.add_option("--scenario", scenario, "plays the scenario FILE");
    auto* dataDir = app.add_option("--data-dir", "where the saved values, outboxes and log live");
    auto* seedGiven = app.add_option("--seed", seed, "fixes every random draw (default 1)");
    app.add_option("--window", windowText, "the window's size, WIDTHxHEIGHT in pixels");
    app.add_option("--screenshot", screenshot, "writes the first frame after start-up to FILE and quits");
    auto* simProfile = app.add_option("--sim-profile", "reads the simulated outside world from the JSON FILE");
    app.add_option("--autoplay", autoplay, "the bot plays LEVELS levels headless");
    app.add_option("--faults", faults, "the fault profile the bot plays against");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tesslin: " << e.what() << "\n";
        Usage(std::cerr);
        return 2;
    }
    if (help) {
        Describe(scenes);
        return 0;
    }
    if (*dataDir) options.dataDir = dataDir->as<std::string>();
    if (*simProfile) options.simProfile = simProfile->as<std::string>();
    if (*seedGiven) {
        // Digits only: strtoull alone would take "-1" as the largest seed and "12abc" as 12.
        char* end = nullptr;
        unsigned long long value = std::strtoull(seed.c_str(), &end, 10);
        if (seed.empty() || *end != '\0' || seed[0] == '-' || seed[0] == '+') {
            std::cerr << "tesslin: --seed takes a whole number, not " << seed << "\n";
            return 2;
        }
        options.seed = value;
    }
    if (autoplay && *autoplay < 1) {
        std::cerr << "tesslin: --autoplay takes a number of levels above 0\n";
        return 2;
    }
    if (faults && !autoplay) {
        std::cerr << "tesslin: --faults is for --autoplay\n";
        return 2;
    }
    if (!windowText.empty()) {
        int w = 0, h = 0;
        if (!ParseWindow(windowText, w, h)) {
            std::cerr << "tesslin: --window takes WIDTHxHEIGHT in pixels (540x960), not " << windowText << "\n";
            return 2;
        }
        window = std::make_pair(w, h);
    }
    return std::nullopt;
}

#if !defined(__SANITIZE_ADDRESS__)
// A crash of the game is the driver's exit status 2, not a signal death the caller must decode.
extern "C" void OnFatalSignal(int sig) {
    const char* name = sig == SIGSEGV ? "SIGSEGV" : sig == SIGFPE ? "SIGFPE" : sig == SIGBUS ? "SIGBUS" : "SIGILL";
    const char prefix[] = "error: the game crashed (";
    (void)!write(STDOUT_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDOUT_FILENO, name, std::strlen(name));
    (void)!write(STDOUT_FILENO, ")\n", 2);
    _exit(2);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Engine::SceneRegistry scenes;
    Engine::Host::HostRegistration host(scenes);
    Tesslin::Scenes::Register(host);
    Engine::Host::TestScenes::Register(host);
    Autoplay::Register(host);

    std::optional<std::string> scenario, screenshot;
    std::optional<std::pair<int, int>> window;
    Engine::Host::ScenarioRunner::Options options;
    std::optional<int> autoplay;
    std::optional<std::string> faults;
    if (auto early = ParseArguments(argc, argv, scenes, scenario, options, window, screenshot, autoplay, faults))
        return *early;
    if (autoplay) {
        if (scenario || window || screenshot || options.simProfile) {
            std::cerr << "tesslin: --autoplay plays headless on its own: no --scenario, --window, --screenshot or "
                         "--sim-profile\n";
            return 2;
        }
        if (!host.autoplay()) {
            std::cerr << "tesslin: this build registers no bot\n";
            return 2;
        }
        Engine::Host::AutoplayRequest request;
        request.levels = *autoplay;
        request.seed = options.seed;
        if (options.dataDir) request.dataDir = *options.dataDir;
        if (faults) request.faults = *faults;
#if !defined(__SANITIZE_ADDRESS__)
        request.allocations = [] { return g_allocations.load(std::memory_order_relaxed); };
#endif
        int status = host.autoplay()(host, request, std::cout);
        std::cout.flush();
        return status;
    }
    if (!scenario) {
#if TESSLIN_DESKTOP
        Engine::Desktop::DesktopOptions desktop;
        desktop.data.root = options.dataDir ? *options.dataDir : DefaultDataDir();
        std::error_code made;
        std::filesystem::create_directories(desktop.data.root, made);
        desktop.seed = options.seed;
        if (window) std::tie(desktop.width, desktop.height) = *window;
        if (screenshot) desktop.screenshot = *screenshot;
        if (options.simProfile) {
            std::ifstream profile(*options.simProfile);
            std::stringstream text;
            text << profile.rdbuf();
            std::string error = profile ? Sim::ReadProfile(text.str(), desktop.sim) : "cannot be read";
            if (!error.empty()) {
                std::cerr << "tesslin: " << options.simProfile->string() << ": " << error << "\n";
                return 2;
            }
        }
        return Engine::Desktop::RunDesktop(scenes, desktop, std::cerr);
#else
        if (options.dataDir || window || screenshot || options.simProfile) {
            std::cerr << "tesslin: this build has no window: --data-dir, --window, --screenshot and --sim-profile need "
                         "--scenario\n";
            return 2;
        }
        Describe(scenes);
        return 0;
#endif
    }

    std::ifstream in(*scenario);
    if (!in) {
        std::cerr << "tesslin: cannot read " << *scenario << "\n";
        return 2;
    }
    std::stringstream content;
    content << in.rdbuf();

#if !defined(__SANITIZE_ADDRESS__)
    for (int sig : {SIGSEGV, SIGFPE, SIGBUS, SIGILL})
        std::signal(sig, OnFatalSignal);
#endif
    options.file = *scenario;
    if (screenshot) {
        std::cerr << "tesslin: --screenshot is for the game; a scenario takes `screenshot FILE` lines\n";
        return 2;
    }
#if TESSLIN_DESKTOP
    // --window draws the run as it plays (offscreen under SDL_VIDEODRIVER=offscreen), and plays its
    // sound on the simulated clock where there is a sound device.
    std::unique_ptr<Engine::Desktop::ScenarioDisplay> drawing;
    if (window) {
        try {
            drawing = std::make_unique<Engine::Desktop::ScenarioDisplay>(window->first, window->second,
                                                                         "Tesslin: " + *scenario, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "tesslin: cannot open a window for --window: " << e.what() << "\n";
            return 2;
        }
        options.display = drawing.get();
    }
#else
    if (window) {
        std::cerr << "tesslin: this build has no window (SDL2 was not found): --window cannot draw the run\n";
        return 2;
    }
#endif
    int status;
    {
        Engine::Host::ScenarioRunner runner(host, options, std::cout);
        status = runner.Run(content.str());
    }
    std::cout.flush();
    return status;
}

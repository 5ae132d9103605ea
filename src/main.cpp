// tesslin — the game's executable.
//   tesslin --scenario FILE [--data-dir DIR] [--seed N]   plays a scenario headless (see the README)
//   tesslin [--window WxH] [--data-dir DIR] [--seed N]    plays the game in a window (desktop builds)
//   tesslin --autoplay LEVELS [--seed N] [--faults PROFILE] [--data-dir DIR]   the bot plays headless
//   tesslin --help                                        tells what this build can do

#include <unistd.h>

#include <cstdint>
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
#include "platform/host/AllocationCounter.h"
#include "platform/host/CommandLine.h"
#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "platform/sim/SimSettings.h"
#include "autoplay/Bot.h"
#include "scenes/GameScenes.h"
#if TESSLIN_DESKTOP
#include "platform/host/desktop/DesktopApp.h"
#include "platform/host/desktop/ScenarioDisplay.h"
#endif


namespace {

#if TESSLIN_DESKTOP
// Where the game keeps its saved values between runs: $XDG_DATA_HOME/tesslin or ~/.local/share/tesslin.
std::filesystem::path DefaultDataDir() {
    // An empty variable counts as unset. Without the `*xdg` test, XDG_DATA_HOME="" would give the
    // relative path "tesslin", which depends on the directory the game is started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tesslin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tesslin";
    // Reached when neither variable names a directory; saved values here may not outlast a cleanup
    // of the temporary directory.
    return std::filesystem::temp_directory_path() / "tesslin";
}
#endif

// Reads the registry as it stands, so scenes must be registered before the call.
void Describe(const Engine::SceneRegistry& scenes) {
    std::cout << "tesslin: the engine layer and the headless scenario driver.\n";
    Engine::Host::PrintUsage(std::cout);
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

#if !defined(__SANITIZE_ADDRESS__)
// A crash of the game is the driver's exit status 2, not a signal death the caller must decode.
extern "C" void OnFatalSignal(int sig) {
    // The last name needs no test: main installs this handler for four signals only, so SIGILL is
    // what remains.
    const char* name = sig == SIGSEGV ? "SIGSEGV" : sig == SIGFPE ? "SIGFPE" : sig == SIGBUS ? "SIGBUS" : "SIGILL";
    // An array, not a pointer, so that `sizeof` gives the text's length; the `- 1` leaves out the
    // closing zero. The text goes out through `write`, because streams may not be used inside a
    // signal handler.
    const char prefix[] = "error: the game crashed (";
    (void)!write(STDOUT_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDOUT_FILENO, name, std::strlen(name));
    (void)!write(STDOUT_FILENO, ")\n", 2);
    // `_exit` skips static destructors and exit handlers, which could trip over the state that
    // caused the crash. Output still buffered in std::cout is not written.
    _exit(2);
}
#endif

}  // namespace

// The modes are tried in a fixed order, and the first that applies returns: command-line error,
// help, autoplay, no scenario, scenario. A request with both autoplay and a scenario set would
// therefore run the bot.
int main(int argc, char** argv) {
    Engine::SceneRegistry scenes;
    // `host` refers to `scenes`, which is declared first and so is destroyed last. All
    // registration precedes the mode choice, since the help lists the scenes and autoplay asks
    // `host` for its bot.
    Engine::Host::HostRegistration host(scenes);
    Tesslin::Scenes::Register(host);
    Engine::Host::TestScenes::Register(host);
    Autoplay::Register(host);

#if TESSLIN_DESKTOP
    constexpr bool kDesktop = true;
#else
    constexpr bool kDesktop = false;
#endif
    const Engine::Host::ParsedCommandLine parsed = Engine::Host::ParseCommandLine(argc, argv, kDesktop);
    if (parsed.error) {
        std::cerr << parsed.error->message << "\n";
        if (parsed.error->usage) Engine::Host::PrintUsage(std::cerr);
        return Engine::Host::CommandLineError::kStatus;
    }
    // Dereferenced without a test: this relies on the parser setting `request` whenever it leaves
    // `error` empty. The references taken from it stay valid because `parsed` lives until main
    // returns.
    const Engine::Host::CommandLine& request = *parsed.request;
    if (request.help) {
        Describe(scenes);
        return 0;
    }
    const std::optional<std::string>& scenario = request.scenario;
    // Only the desktop blocks read this and `screenshot`, hence the attribute for builds without
    // them.
    [[maybe_unused]] const std::optional<std::pair<int, int>>& window = request.window;
    [[maybe_unused]] const std::optional<std::string>& screenshot = request.screenshot;
    Engine::Host::ScenarioRunner::Options options;
    // Only values that were given are copied, so the others keep the defaults of `Options`.
    if (request.dataDir) options.dataDir = *request.dataDir;
    if (request.simProfile) options.simProfile = *request.simProfile;
    if (request.seed) options.seed = *request.seed;
    if (request.autoplay) {
        if (!host.autoplay()) {
            std::cerr << "tesslin: this build registers no bot\n";
            return 2;
        }
        Engine::Host::AutoplayRequest autoplay;
        autoplay.levels = *request.autoplay;
        // Taken from `options`, not from `request`, so without --seed the bot gets the default
        // held there.
        autoplay.seed = options.seed;
        if (options.dataDir) autoplay.dataDir = *options.dataDir;
        if (request.faults) autoplay.faults = *request.faults;
#if !defined(__SANITIZE_ADDRESS__)
        // The counting heap is linked in outside the sanitizer builds: the bot holds its budget there.
        Engine::Host::CountAllocations counting;
        // The lambda refers to `counting`, which lives to the end of this branch and so outlasts
        // the bot's run.
        autoplay.allocations = [&counting] { return static_cast<uint64_t>(counting.count()); };
#endif
        int status = host.autoplay()(host, autoplay, std::cout);
        std::cout.flush();
        return status;
    }
    if (!scenario) {
#if TESSLIN_DESKTOP
        Engine::Desktop::DesktopOptions desktop;
        desktop.data.root = options.dataDir ? *options.dataDir : DefaultDataDir();
        std::error_code made;
        // With an error code passed, a failure does not throw and the launch goes on; a directory
        // that already exists is no error.
        std::filesystem::create_directories(desktop.data.root, made);
        desktop.seed = options.seed;
        // Unpacks the pair in order: (540, 960) sets width 540 and height 960.
        if (window) std::tie(desktop.width, desktop.height) = *window;
        if (screenshot) desktop.screenshot = *screenshot;
        if (options.simProfile) {
            std::ifstream profile(*options.simProfile);
            std::stringstream text;
            text << profile.rdbuf();
            // A file that did not open leaves `profile` in a failed state, which gives "cannot be
            // read". An empty file does open, and its empty text goes to ReadProfile. An empty
            // `error` means success.
            std::string error = profile ? Sim::ReadProfile(text.str(), desktop.sim) : "cannot be read";
            if (!error.empty()) {
                std::cerr << "tesslin: " << options.simProfile->string() << ": " << error << "\n";
                return 2;
            }
        }
        return Engine::Desktop::RunDesktop(scenes, desktop, std::cerr);
#else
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
    // Installed only for scenario runs, as the other modes have returned by now. Sanitizer builds
    // keep the sanitizer's own handlers, whose crash report this one would replace.
    for (int sig : {SIGSEGV, SIGFPE, SIGBUS, SIGILL})
        std::signal(sig, OnFatalSignal);
#endif
    options.file = *scenario;
#if TESSLIN_DESKTOP
    // --window draws the run as it plays (offscreen under SDL_VIDEODRIVER=offscreen), and plays its
    // sound on the simulated clock where there is a sound device.
    std::unique_ptr<Engine::Desktop::ScenarioDisplay> drawing;
    // Opening the window may throw; the message and status 2 then end the run before the scenario
    // starts.
    if (window) {
        try {
            drawing = std::make_unique<Engine::Desktop::ScenarioDisplay>(window->first, window->second,
                                                                         "Tesslin: " + *scenario, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "tesslin: cannot open a window for --window: " << e.what() << "\n";
            return 2;
        }
        // A borrowed pointer: `drawing` keeps ownership and is declared outside the runner's
        // block, so it outlives the runner.
        options.display = drawing.get();
    }
#endif
    // Declared outside the block to survive it. The block destroys the runner before the flush, so
    // anything its destructor prints is flushed too.
    int status;
    {
        Engine::Host::ScenarioRunner runner(host, options, std::cout);
        status = runner.Run(content.str());
    }
    std::cout.flush();
    return status;
}

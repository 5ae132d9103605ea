// tesslin — the game's executable.
//   tesslin --scenario FILE [--data-dir DIR] [--seed N]   plays a scenario headless (see the README)
//   tesslin [--window WxH] [--data-dir DIR] [--seed N]    plays the game in a window (desktop builds)
//   tesslin --help                                        tells what this build can do

#include <unistd.h>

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
#include "scenes/GameScenes.h"
#if TESSLIN_DESKTOP
#include "platform/host/desktop/DesktopApp.h"
#include "platform/host/desktop/Window.h"
#endif

namespace {

void Usage(std::ostream& out) {
    out << "usage: tesslin --scenario FILE [--data-dir DIR] [--seed N] [--window WxH]\n"
           "       tesslin [--window WxH] [--data-dir DIR] [--seed N] [--screenshot FILE]\n";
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
    std::cout << "The start-up scene (0) is not part of this build yet: the game starts at the gameplay scene.\n";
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

    std::optional<std::string> scenario, screenshot;
    std::optional<std::pair<int, int>> window;
    Engine::Host::ScenarioRunner::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "tesslin: " << arg << " needs a value\n";
                Usage(std::cerr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--scenario") {
            scenario = value();
        } else if (arg == "--data-dir") {
            options.dataDir = value();
        } else if (arg == "--seed") {
            std::string text = value();
            char* end = nullptr;
            unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || text[0] == '-') {
                std::cerr << "tesslin: --seed takes a whole number, not " << text << "\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--window") {
            std::string text = value();
            int w = 0, h = 0;
            if (!ParseWindow(text, w, h)) {
                std::cerr << "tesslin: --window takes WIDTHxHEIGHT in pixels (540x960), not " << text << "\n";
                return 2;
            }
            window = std::make_pair(w, h);
        } else if (arg == "--screenshot") {
            screenshot = value();
        } else if (arg == "--help" || arg == "-h") {
            Describe(scenes);
            return 0;
        } else {
            std::cerr << "tesslin: unknown argument " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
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
        return Engine::Desktop::RunDesktop(scenes, desktop, std::cerr);
#else
        if (options.dataDir || window || screenshot) {
            std::cerr << "tesslin: this build has no window: --data-dir, --window and --screenshot need --scenario\n";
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
    // --window draws the run as it plays (offscreen under SDL_VIDEODRIVER=offscreen).
    std::unique_ptr<Engine::Desktop::Window> drawing;
    if (window) {
        try {
            drawing = std::make_unique<Engine::Desktop::Window>(window->first, window->second, "Tesslin: " + *scenario);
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

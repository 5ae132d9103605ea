// tesslin — the game's executable.
//   tesslin --scenario FILE [--data-dir DIR] [--seed N]   plays a scenario headless (see the README)
//   tesslin                                               tells what this build can do

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/engine/SceneManager.h"
#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "scenes/GameScenes.h"

namespace {

void Usage(std::ostream& out) { out << "usage: tesslin --scenario FILE [--data-dir DIR] [--seed N]\n"; }

void Describe(const Engine::SceneRegistry& scenes) {
    std::cout << "tesslin: the engine layer and the headless scenario driver.\n";
    Usage(std::cout);
    std::cout << "Scenes in this build:\n";
    for (const auto& [index, scene] : scenes.All())
        std::cout << "  " << index << "  " << scene.name << "\n";
    std::cout << "The start-up scene (0) and the desktop window are not part of this build yet: start the\n"
                 "gameplay scene directly with `launch-scene 1` in a scenario.\n";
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

    std::optional<std::string> scenario;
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
        if (options.dataDir) {
            std::cerr << "tesslin: --data-dir needs --scenario in this build\n";
            return 2;
        }
        Describe(scenes);
        return 0;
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
    int status;
    {
        Engine::Host::ScenarioRunner runner(host, options, std::cout);
        status = runner.Run(content.str());
    }
    std::cout.flush();
    return status;
}

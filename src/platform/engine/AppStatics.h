#pragma once
// Values that live as long as the app process does (static counters, single instances). A relaunch
// in the same process — the scenario driver's `kill` then `launch` — must find them at their start
// values again, so every class that keeps such state registers how to reset it, next to the state
// itself, in its own .cpp:
//
//     static const Engine::AppStatics::Reset kReset{[] { GameManager::instance = nullptr; }};
//
// The host runs every registered reset at the start of each launch (HeadlessApp::Launch).

#include <functional>
#include <vector>

namespace Engine {

class AppStatics {
public:
    static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
    static void ResetAll() {
        for (auto& reset : Resets())
            reset();
    }

    // Registers at start-up, from a namespace-scope constant of the class's .cpp.
    struct Reset {
        explicit Reset(std::function<void()> reset) { Register(std::move(reset)); }
    };

private:
    // Made on first use: registrations run during static initialisation, in any order of files.
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

}  // namespace Engine

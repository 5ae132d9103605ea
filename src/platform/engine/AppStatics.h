#pragma once
// Values that live as long as the app process does (static counters, single instances). A relaunch
// in the same process — the scenario driver's `kill` then `launch` — must find them at their start
// values again, so every module that keeps such state registers how to reset it.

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

private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

}  // namespace Engine

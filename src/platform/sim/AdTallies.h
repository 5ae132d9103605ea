#pragma once
// What the simulated ad SDKs count for checks: loads, shows and raised events by name, and how
// the counts are published to the scenario driver.

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Inspector.h"

namespace Sim {

// Counts by name; a name never counted reads 0. Not locked: the SDK's own lock guards it.
class Tally {
public:
    void Add(std::string_view name) { ++counts_[std::string(name)]; }
    int Of(std::string_view name) const {
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int, std::less<>> counts_;
};

// "<format>Loads", "<format>Shows" and "<format><event>" for each format and event, read through
// the SDK's Loads, Shows and Heard.
template <typename AdsSim>
void InspectTallies(Engine::Inspector& in, const AdsSim& sdk, std::span<const char* const> formats,
                    std::initializer_list<const char*> events) {
    for (const char* format : formats) {
        std::string f = format;
        in.Property(f + "Loads", [&sdk, f] { return sdk.Loads(f); });
        in.Property(f + "Shows", [&sdk, f] { return sdk.Shows(f); });
        for (const char* event : events)
            in.Property(f + event, [&sdk, key = f + event] { return sdk.Heard(key); });
    }
}

}  // namespace Sim

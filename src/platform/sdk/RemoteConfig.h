#pragma once
// The remote-configuration service of the app-analytics SDK, as the layer uses it: a check of the
// SDK's platform dependencies, defaults registered by the app, a fetch from the server with a cache
// expiry, activation of what was fetched, the outcome of the last fetch (with the time until which
// the server refuses fetches) and typed values with their source.
//
// Callbacks arrive the way the real SDK delivers them: the dependency check always answers on a
// worker thread, and the completions of the other tasks arrive on a worker as well; a caller that
// touches game objects from them marshals to the main thread itself. The service is safe to call
// from any thread.
//
// The analytics collection switch is app analytics' (AppAnalytics.h), not part of this service.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Inspector.h"
#include "platform/sdk/ConfigValue.h"

namespace Sdk {

// What the dependency check found on the device.
enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdating = 5,
    UnavailableUpdateRequired = 6,
    UnavailableOther = 7,
};

enum class LastFetchStatus : int32_t { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason : int32_t { Invalid = 0, Throttled = 1, Error = 2 };

inline std::span<const Engine::EnumName> EnumNames(DependencyStatus) {
    static const Engine::EnumName names[] = {{0, "Available"},
                                             {1, "UnavailableDisabled"},
                                             {2, "UnavailableInvalid"},
                                             {3, "UnavailableMissing"},
                                             {4, "UnavailablePermission"},
                                             {5, "UnavailableUpdating"},
                                             {6, "UnavailableUpdateRequired"},
                                             {7, "UnavailableOther"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(LastFetchStatus) {
    static const Engine::EnumName names[] = {{0, "Success"}, {1, "Failure"}, {2, "Pending"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(FetchFailureReason) {
    static const Engine::EnumName names[] = {{0, "Invalid"}, {1, "Throttled"}, {2, "Error"}};
    return names;
}

// The name of an enumeration value, as the SDK's own types print it.
template <typename E>
const char* NameOf(E value) {
    for (const Engine::EnumName& n : EnumNames(value))
        if (n.value == static_cast<int>(value)) return n.name;
    return "";
}

// What the SDK knows of the last fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // Device time (seconds since the Unix epoch, UTC) until which the server refuses fetches; 0
    // when it has not throttled.
    double throttledEndTime = 0;
    // Device time of the last successful fetch; 0 before one.
    double fetchTime = 0;
};

// A finished task as the SDK hands it to its continuation.
struct TaskResult {
    bool completed = false;  // ran to completion (not faulted, not cancelled)
    std::string error;       // the fault's message when it did not
};

using Defaults = std::vector<std::pair<std::string, Engine::BoxedDefault>>;

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // Checks (and where it can, fixes) the SDK's platform dependencies. Answers on a worker thread.
    // A start that the SDK refuses outright throws from here.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;

    // Registers the values `GetValue` answers with until fetched values are active.
    virtual void SetDefaults(Defaults defaults, std::function<void(const TaskResult&)> done) = 0;

    // Asks the server for its values. Fetched values stay aside until `Activate`; a cached result
    // younger than `cacheExpirationSeconds` is used instead of asking (0: always ask).
    virtual void Fetch(double cacheExpirationSeconds, std::function<void(const TaskResult&)> done) = 0;

    // Makes the last successfully fetched values the active ones; `changed` tells whether anything
    // new became active (after a failed fetch nothing does and the previous values stay).
    virtual void Activate(std::function<void(bool changed)> done) = 0;

    virtual ConfigInfo Info() const = 0;

    // The active fetched value of `key`, else its registered default, else the static default (an
    // empty text that reads as false, 0 and 0.0).
    virtual Engine::ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace Sdk

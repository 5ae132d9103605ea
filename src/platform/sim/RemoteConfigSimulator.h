#pragma once
// The remote-configuration SDK as the headless host runs it. Its server is the scenario driver's
// RemoteConfigServer (`remote KEY "VALUE"`), read when a fetch reaches it; how the start and the
// next fetch end comes from the simulator settings (`sim start remote …`, `sim fetch …`,
// `sim network …`). Like the real service it answers later in time and off the main thread, keeps
// fetched values aside until they are activated, keeps the previous values when activation follows a
// failed fetch, and refuses every fetch until the end of a throttling.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/DeviceClock.h"
#include "platform/sdk/RemoteConfig.h"

namespace Engine {
class RemoteConfigServer;
}

namespace Sim {

// How long the service takes to answer, in seconds of the simulated clock.
struct RemoteConfigLatency {
    double dependencyCheck = 0.1;
    double defaults = 0.0;
    double fetch = 0.5;
    double activate = 0.0;
};

class RemoteConfigSimulator : public Sdk::RemoteConfig {
public:
    using Latency = RemoteConfigLatency;
    // How long the server refuses fetches once it has throttled.
    static constexpr double kThrottleSeconds = 3600.0;

    // The device's clock as the SDK reads it (UTC seconds since the epoch): a fixed start plus the
    // simulated real time of the launch, so that every run shows the same dates.
    static constexpr double kDeviceClockStart = Engine::DeviceClock::kStart;
    static double DeviceNow();

    // `server` outlives the simulator (the driver keeps it across launches); `now` is the device's
    // clock in seconds since the epoch.
    explicit RemoteConfigSimulator(const Engine::RemoteConfigServer* server, std::function<double()> now = &DeviceNow,
                                   Latency latency = {});

    // The state of an app whose start-up already fetched and activated the server's values (a
    // launch straight into a later scene).
    void FetchAndActivateAtOnce();

    void CheckAndFixDependencies(std::function<void(Sdk::DependencyStatus)> done) override;
    void SetDefaults(Sdk::Defaults defaults, std::function<void(const Sdk::TaskResult&)> done) override;
    void Fetch(double cacheExpirationSeconds, std::function<void(const Sdk::TaskResult&)> done) override;
    void Activate(std::function<void(bool changed)> done) override;
    Sdk::ConfigInfo Info() const override;
    Engine::ConfigValue GetValue(std::string_view key) const override;

    // For checks: how many fetches reached the server.
    int ServerFetches() const;

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    // The fetch's outcome, decided when it reaches the server.
    Sdk::TaskResult Answer(double cacheExpirationSeconds);

    const Engine::RemoteConfigServer* server_;
    std::function<double()> now_;
    Latency latency_;

    mutable std::mutex mutex_;
    Values defaults_, fetched_, active_;
    bool fetchedWaiting_ = false;  // fetched values not activated yet
    bool haveFetched_ = false;     // a fetch has succeeded (its values are the cache)
    Sdk::ConfigInfo info_;
    int serverFetches_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // work still queued checks it is there
};

}  // namespace Sim

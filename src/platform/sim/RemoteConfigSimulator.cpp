/*
 * Simulates a remote-configuration service against a server object whose values are read when a
 * fetch arrives. A fetch fills one set of values, activation copies it into another, and lookups
 * try the activated set before the defaults. One mutex guards these sets, the fetch status and the
 * counter, while callbacks run later through the SDK timers and worker jobs, outside the lock.
 */
#include "platform/sim/RemoteConfigSimulator.h"

#include <stdexcept>

#include "platform/engine/DeviceClock.h"
#include "platform/engine/Runtime.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

using Sdk::ConfigInfo;
using Sdk::FetchFailureReason;
using Sdk::LastFetchStatus;
using Sdk::TaskResult;

RemoteConfigSimulator::RemoteConfigSimulator(const Engine::RemoteConfigServer* server, std::function<double()> now,
                                             Latency latency)
    : server_(server), now_(std::move(now)), latency_(latency) {}

double RemoteConfigSimulator::DeviceNow() { return Engine::DeviceClock::UtcNow(); }

// Skips the drawn outcomes, the latency and the fetch counter. Nothing is left waiting, so an
// Activate right after it reports no change. A null server gives an empty active set.
void RemoteConfigSimulator::FetchAndActivateAtOnce() {
    std::lock_guard lock(mutex_);
    active_.clear();
    if (server_)
        for (const auto& [key, value] : server_->Values())
            active_[key] = value;
    fetched_ = active_;
    haveFetched_ = true;
    fetchedWaiting_ = false;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = now_();
}

// The throw leaves this call directly, before anything is scheduled; the other answers arrive on a
// worker.
void RemoteConfigSimulator::CheckAndFixDependencies(std::function<void(Sdk::DependencyStatus)> done) {
    switch (DrawStart(Settings(), "remote")) {
        case StartOutcome::Throw:
            throw std::runtime_error("the remote-configuration SDK refused to start");
        case StartOutcome::Silent:
            return;  // the check never answers
        case StartOutcome::Fail:
            After(
                latency_.dependencyCheck, [done] { done(Sdk::DependencyStatus::UnavailableOther); }, Delivery::Worker);
            return;
        case StartOutcome::Ok:
            After(
                latency_.dependencyCheck, [done] { done(Sdk::DependencyStatus::Available); }, Delivery::Worker);
            return;
    }
}

void RemoteConfigSimulator::SetDefaults(Sdk::Defaults defaults, std::function<void(const TaskResult&)> done) {
    {
        std::lock_guard lock(mutex_);
        // The new defaults replace the old set whole, and GetValue sees them before `done` runs.
        defaults_.clear();
        for (const auto& [key, value] : defaults)
            defaults_[key] = Engine::ConfigValue::TextOf(value);
    }
    After(
        latency_.defaults,
        [done] {
            done(TaskResult{true, {}});
        },
        Delivery::Worker);
}

// Decides in a fixed order: cache, throttling, network, then the drawn outcome. With a success at
// 1000 and an expiration of 3600, a fetch at 4599 is answered from the cache and one at 4600 goes
// on; an expiration of 0 skips the cache.
TaskResult RemoteConfigSimulator::Answer(double cacheExpirationSeconds) {
    std::lock_guard lock(mutex_);
    double now = now_();
    // A recent enough success is answered from the cache, without asking the server.
    if (haveFetched_ && cacheExpirationSeconds > 0 && now - info_.fetchTime < cacheExpirationSeconds) {
        // The fetch time stays as it was, so cached answers don't prolong the life of the cache.
        info_.lastFetchStatus = LastFetchStatus::Success;
        return {true, {}};
    }
    // Leaves the fetched values and the fetch time alone, so a failure loses nothing fetched
    // earlier.
    auto fail = [&](FetchFailureReason reason, std::string error) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
        return TaskResult{false, std::move(error)};
    };
    // Until the throttling ends the server is not even asked.
    if (info_.throttledEndTime > now) return fail(FetchFailureReason::Throttled, "Fetch was throttled.");
    if (!DrawNetwork(Settings())) return fail(FetchFailureReason::Error, "The client is offline.");
    // Counted after the checks above, so cached, throttled and offline answers don't add to it.
    ++serverFetches_;
    switch (DrawFetch(Settings())) {
        case FetchOutcome::Ok:
            fetched_.clear();
            if (server_)
                for (const auto& [key, value] : server_->Values())
                    fetched_[key] = value;
            fetchedWaiting_ = true;
            haveFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = now;
            return {true, {}};
        case FetchOutcome::Fail:
            return fail(FetchFailureReason::Error, "The server could not be reached.");
        case FetchOutcome::Throttled:
            // Throttled at 1000, fetches that miss the cache are refused until 4600; those
            // refusals don't move the end.
            info_.throttledEndTime = now + kThrottleSeconds;
            return fail(FetchFailureReason::Throttled, "Fetch was throttled.");
        case FetchOutcome::Pending:
            // The task ends while the service still has no finished fetch to report.
            if (!haveFetched_) info_.lastFetchStatus = LastFetchStatus::Pending;
            return {true, {}};
    }
    return {false, "unknown outcome"};
}

void RemoteConfigSimulator::Fetch(double cacheExpirationSeconds, std::function<void(const TaskResult&)> done) {
    // The outcome is decided as the request reaches the server, after the latency: a `sim` line
    // written while a fetch is on its way still decides it.
    After(latency_.fetch + DrawDelay(), [this, alive = std::weak_ptr<int>(alive_), cacheExpirationSeconds, done] {
        // Has to come before any use of `this`, which may be gone by now.
        if (alive.expired()) return;  // the simulator went with its launch
        TaskResult result = Answer(cacheExpirationSeconds);
        // The mutex is free again here, so `done` may call back into the simulator.
        OffMainThread([done, result] { done(result); });
    });
}

// The values switch within this call; only the report to `done` waits for a frame point.
void RemoteConfigSimulator::Activate(std::function<void(bool changed)> done) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        if (fetchedWaiting_) {
            changed = active_ != fetched_;
            active_ = fetched_;
            fetchedWaiting_ = false;
        }
    }
    After(
        latency_.activate, [done, changed] { done(changed); }, Delivery::Worker);
}

ConfigInfo RemoteConfigSimulator::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// A remote key with an empty text still counts as Remote and hides the default.
Engine::ConfigValue RemoteConfigSimulator::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return {it->second, Engine::ConfigValue::Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, Engine::ConfigValue::Source::Default};
    return {std::string(), Engine::ConfigValue::Source::Static};
}

int RemoteConfigSimulator::ServerFetches() const {
    std::lock_guard lock(mutex_);
    return serverFetches_;
}

}  // namespace Sim

#pragma once
// Service faults at random: a fault profile gives, per failure mode of the simulated services, the
// chance that one operation meets it. While a profile is installed each operation of a simulator
// that its settings leave working (a start set to ok, a load set to fill, …) draws its outcome
// from these chances; without one the simulators do exactly what the settings say.
//
// Draws are deterministic: the n-th draw of one operation ("start.direct", "load.mediation.banner",
// "viewer", …) is a hash of the run's seed, the operation and n, so the same seed meets the same
// faults in the same order of operations, whatever the threads interleave between operations.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/sim/SimSettings.h"

namespace Sim {

// Every failure mode a profile can give a chance, by its dotted key ("start.direct.fail",
// "load.mediation.banner.nofill", "viewer.close", …), each with what it does.
struct FaultMode {
    std::string_view key;
    std::string_view what;
};
std::span<const FaultMode> FaultModes();

// The failures real integrations meet (docs/faults.md), each with the modes that bring it about,
// space-separated; the default profile gives every one of them a chance.
struct ServiceFailure {
    std::string_view what;
    std::string_view modes;
};
std::span<const ServiceFailure> ServiceFailures();

struct FaultProfile {
    std::map<std::string, double, std::less<>> chance;  // by mode key; missing: never
    double delaySeconds = 8.0;   // how much later a delayed callback comes
    double dropSeconds = 10.0;   // how long a dropped network stays away (real-time seconds)
    double Chance(std::string_view mode) const;
};

// Reads a fault profile (JSON, see docs/faults.md). Empty when it was read, else what is wrong,
// naming the key and the value; on an error `profile` is left as it was.
std::string ReadFaultProfile(std::string_view text, FaultProfile& profile);

// The profile installed for the run and its draws. Thread-safe: the sims draw on workers too.
class FaultDraws {
public:
    FaultDraws(FaultProfile profile, uint64_t seed) : profile_(std::move(profile)), seed_(seed) {}

    // A number in [0, 1) for the next draw of `operation`.
    double Next(std::string_view operation);
    // Whether a mode of chance p is met on this draw of its own.
    bool Meets(std::string_view mode);

    StartOutcome Start(std::string_view plugin, StartOutcome set);
    LoadOutcome Load(std::string_view network, std::string_view format, LoadOutcome set);
    ViewerOutcome Viewer(ViewerOutcome set);
    FetchOutcome Fetch(FetchOutcome set);
    bool ConsentFormFails(bool set);
    // Whether the device reaches the internet now (the setting, unless a drop is under way or
    // begins with this check), `now` on the real-time clock.
    bool Network(bool set, double now);
    // Whether a drop is under way at `now`, without a draw: what the device itself sees between the
    // SDKs' checks (its reachability, its ping), which never start a drop of their own.
    bool Dropped(double now) const;
    // Extra seconds before a callback comes (0 unless the delay fault is met).
    double Delay();
    bool DuplicateReward();
    // Seconds until a banner or MREC view's next refresh: the setting, or kEarlyRefreshSeconds.
    double RefreshSeconds(double set);
    static constexpr double kEarlyRefreshSeconds = 5.0;
    // Whether an event the app asked for on the main thread comes on the SDK's worker all the same.
    bool WorkerDelivery();
    // Whether a full-screen ad that goes up is taken away by the app going to the background.
    bool Backgrounded();

    const FaultProfile& profile() const { return profile_; }
    // How often each mode was met, by key, for summaries and tests.
    std::map<std::string, int, std::less<>> Met() const;
    // How many plug-in starts were drawn silent so far ("start.PLUGIN.silent", every plug-in).
    int SilentStartsMet() const;

private:
    // Picks one of `modes` ("KEY" under `prefix`) by their chances on one draw of `operation`.
    std::optional<std::string_view> Pick(std::string_view operation, std::string_view prefix,
                                         std::initializer_list<std::string_view> modes);
    void Count(std::string_view mode);

    FaultProfile profile_;
    uint64_t seed_;
    mutable std::mutex mutex_;
    std::map<std::string, uint64_t, std::less<>> draws_;
    std::map<std::string, int, std::less<>> met_;
    double dropUntil_ = -1;
};

// The draws installed for this run (LoadFaultProfile), or null when none is.
std::shared_ptr<FaultDraws> InstalledFaults();
// Installs `draws` for the run (null: none), returning the one there was.
std::shared_ptr<FaultDraws> InstallFaults(std::shared_ptr<FaultDraws> draws);

// What the simulators ask: the settings' outcome, or a fault drawn over it when a profile is installed.
StartOutcome DrawStart(const SimSettings& s, std::string_view plugin);
LoadOutcome DrawLoad(const SimSettings& s, std::string_view network, std::string_view format);
ViewerOutcome DrawViewer(const SimSettings& s);
FetchOutcome DrawFetch(const SimSettings& s);
bool DrawConsentFormFails(const SimSettings& s);
bool DrawNetwork(const SimSettings& s);
// Whether the device reaches the internet now as its own network state tells it (reachability, a
// ping): the setting, less a drop an SDK's check began and that is not over yet. Draws nothing.
bool DeviceNetwork(const SimSettings& s);
// Whether such a drop is under way now (false without a profile).
bool NetworkDropped();
double DrawDelay();
bool DrawDuplicateReward();
double DrawRefreshSeconds(const SimSettings& s);
bool DrawWorkerDelivery();
bool DrawBackgrounded();

}  // namespace Sim

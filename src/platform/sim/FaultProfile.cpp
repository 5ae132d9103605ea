/*
 * Turns a table of failure chances into repeatable decisions for the simulated services. A profile
 * is read from JSON, checked and flattened to dotted mode names, then installed with a seed as the
 * current FaultDraws. The free Draw functions ask the installed one, or use the settings alone
 * when there is none. Each decision takes the next number of a sequence that depends only on the
 * seed, the name drawn for and how often it was drawn, so more draws for one service do not shift
 * another's. A failure chosen in the settings stands and uses up no draw.
 */
#include "platform/sim/FaultProfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/sdk/JsonNesting.h"
#include "platform/sim/LoadFaultProfile.h"

namespace Sim {

namespace {

// The profile's keys are checked against this list, so a mode the code draws must also stand here
// or a profile naming it is refused. The last word is the failure and the part before it the
// operation: "load.direct.banner" and "nofill".
constexpr FaultMode kModes[] = {
    {"start.direct.fail", "the direct ad network's start reports a failure"},
    {"start.direct.silent", "the direct ad network's start never answers"},
    {"start.direct.throw", "starting the direct ad network throws"},
    {"start.mediation.fail", "the mediation network's start reports a failure"},
    {"start.mediation.silent", "the mediation network's start never answers"},
    {"start.mediation.throw", "starting the mediation network throws"},
    {"start.remote.fail", "remote configuration's dependency check reports missing dependencies"},
    {"start.remote.silent", "remote configuration's dependency check never answers"},
    {"start.remote.throw", "the dependency check throws"},
    {"start.consent.fail", "the consent information update fails"},
    {"start.consent.silent", "the consent information update never answers"},
    {"start.consent.throw", "asking for the consent information update throws"},
    {"start.analytics.fail", "product analytics fails to start"},
    {"start.analytics.silent", "product analytics never reports its start"},
    {"start.analytics.throw", "starting product analytics throws"},
    {"start.attribution.fail", "attribution fails to start"},
    {"start.attribution.silent", "attribution never reports its start"},
    {"start.attribution.throw", "starting attribution throws"},
    {"load.direct.banner.nofill", "a direct banner load ends with no fill"},
    {"load.direct.banner.silent", "a direct banner load never answers"},
    {"load.direct.mrec.nofill", "a direct MREC load ends with no fill"},
    {"load.direct.mrec.silent", "a direct MREC load never answers"},
    {"load.direct.interstitial.nofill", "a direct interstitial load ends with no fill"},
    {"load.direct.interstitial.silent", "a direct interstitial load never answers"},
    {"load.direct.rewarded.nofill", "a direct rewarded load ends with no fill"},
    {"load.direct.rewarded.silent", "a direct rewarded load never answers"},
    {"load.direct.appopen.nofill", "a direct app-open load ends with no fill"},
    {"load.direct.appopen.silent", "a direct app-open load never answers"},
    {"load.mediation.banner.nofill", "a mediation banner load ends with no fill"},
    {"load.mediation.banner.silent", "a mediation banner load never answers"},
    {"load.mediation.mrec.nofill", "a mediation MREC load ends with no fill"},
    {"load.mediation.mrec.silent", "a mediation MREC load never answers"},
    {"load.mediation.interstitial.nofill", "a mediation interstitial load ends with no fill"},
    {"load.mediation.interstitial.silent", "a mediation interstitial load never answers"},
    {"load.mediation.rewarded.nofill", "a mediation rewarded load ends with no fill"},
    {"load.mediation.rewarded.silent", "a mediation rewarded load never answers"},
    {"load.mediation.rewardedinterstitial.nofill", "a mediation rewarded interstitial load ends with no fill"},
    {"load.mediation.rewardedinterstitial.silent", "a mediation rewarded interstitial load never answers"},
    {"viewer.close", "the user closes a full-screen ad early (a rewarded one pays nothing)"},
    {"viewer.fail", "a full-screen ad fails to show"},
    {"viewer.background", "the app goes to the background under a full-screen ad, which goes with no close event"},
    {"banner.refresh", "a banner or MREC view refreshes after a few seconds rather than a minute"},
    {"reward.duplicate", "a watched rewarded ad raises its reward event twice"},
    {"callbacks.worker", "an ad network event asked for on the main thread comes on the SDK's worker thread"},
    {"callbacks.delay", "a start, load, consent update or fetch answers delaySeconds later, past a scene load"},
    {"network.drop", "the network drops at a check and comes back dropSeconds later"},
    {"fetch.fail", "a remote-configuration fetch fails"},
    {"fetch.throttled", "a remote-configuration fetch is throttled"},
    {"consent.form.fail", "loading the consent form fails"},
};

// The second text lists modes separated by spaces, spelt as in kModes.
constexpr ServiceFailure kServiceFailures[] = {
    {"callbacks off the main thread touching game objects", "callbacks.worker"},
    {"a reward never paid", "viewer.close viewer.background"},
    {"a reward paid twice", "reward.duplicate"},
    {"an app-open ad shown right after an interstitial closes", "viewer.background"},
    {"a hidden banner shown again by a refresh", "banner.refresh load.direct.banner.nofill load.mediation.banner.nofill"},
    {"start-up hanging on a consent update that never answers", "start.consent.silent"},
    {"remote values activated after a failed fetch", "fetch.fail"},
    {"remote fetches throttled after being offline", "network.drop fetch.throttled"},
    {"a full-screen ad dismissed by backgrounding with no close event", "viewer.background"},
    {"callbacks delayed past a scene load", "callbacks.delay"},
    {"a consent update that takes long on a bad network", "callbacks.delay"},
    {"loads and starts failing for want of a network", "network.drop"},
    {"loads not filled or never answered", "load.direct.rewarded.nofill load.direct.rewarded.silent"},
    {"a full-screen ad failing to show", "viewer.fail"},
    {"the consent form failing to load", "consent.form.fail"},
};

// Parameters of the profile beside the chances.
constexpr std::string_view kDelaySeconds = "callbacks.delaySeconds";
constexpr std::string_view kDropSeconds = "network.dropSeconds";

bool IsMode(std::string_view key) {
    for (const FaultMode& m : kModes)
        if (m.key == key) return true;
    return false;
}

// The operation a mode is drawn for: the key without its last word ("start.direct", "viewer").
std::string_view OperationOf(std::string_view mode) { return mode.substr(0, mode.rfind('.')); }

// Carries a message out of the recursion in Flatten; ReadFaultProfile catches it and returns the
// text, so its callers get a string and no exception.
struct ProfileError {
    std::string what;
};

[[noreturn]] void Fail(const std::string& key, const std::string& why) {
    throw ProfileError{"\"" + key + "\": " + why};
}

// Nested objects and dotted names meet in the same key: {"viewer": {"fail": 0.1}} and
// {"viewer.fail": 0.1} both set "viewer.fail". It calls itself once per level, which is why the
// depth is checked before it runs. Where a key occurs in both spellings, the one visited later
// wins.
void Flatten(const nlohmann::json& object, const std::string& prefix, FaultProfile& p) {
    for (const auto& [name, value] : object.items()) {
        // An empty name would vanish from the dotted key and read as the level above it.
        if (name.empty()) Fail(prefix.empty() ? "" : prefix + ".", "an empty key names no failure mode");
        std::string key = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            Flatten(value, key, p);
            continue;
        }
        // Tested before the modes, because these two hold seconds and would be refused as unknown
        // modes.
        if (key == kDelaySeconds || key == kDropSeconds) {
            // is_number comes first since get<double> throws on other types, and that exception is
            // not the one ReadFaultProfile catches.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                Fail(key, "expected seconds (a number, not negative), found " + value.dump());
            (key == kDelaySeconds ? p.delaySeconds : p.dropSeconds) = value.get<double>();
            continue;
        }
        if (!IsMode(key)) Fail(key, "unknown failure mode (docs/faults.md lists them)");
        // Both ends are allowed: 0 switches a mode off and 1 makes it happen at each draw that
        // reaches it.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
            value.get<double>() > 1)
            Fail(key, "expected a chance from 0 to 1, found " + value.dump());
        p.chance[key] = value.get<double>();
    }
}

// The SplitMix64 step. It spreads small differences over all 64 bits, so neighbouring counts give
// unrelated-looking numbers; the sums and products wrap around, as unsigned arithmetic does.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// 64-bit FNV-1a. Its result is fixed by the text alone, while std::hash may differ between
// libraries, so a seed replays the same faults elsewhere. The cast keeps bytes above 127 from
// being sign-extended where char is signed.
uint64_t HashOf(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return h;
}

// Guards the pointer below; the draws it points to have a lock of their own.
std::mutex installedMutex;
std::shared_ptr<FaultDraws> installed;

// Zero when no runtime is current, so the network functions can also be called without one.
double Now() { return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().clock.realtime : 0.0; }

}  // namespace

std::span<const FaultMode> FaultModes() { return kModes; }
std::span<const ServiceFailure> ServiceFailures() { return kServiceFailures; }

// A mode the profile does not name has chance 0 and so is not drawn for.
double FaultProfile::Chance(std::string_view mode) const {
    auto it = chance.find(mode);
    return it == chance.end() ? 0.0 : it->second;
}

// Returns an empty string on success, otherwise the reason, with `profile` left unchanged. The
// text is laid over what `profile` already holds, so chances it does not name are kept.
std::string ReadFaultProfile(std::string_view text, FaultProfile& profile) {
    // Measured on the raw text, before the parser and Flatten have to deal with the levels.
    if (Engine::JsonNesting(text) > Engine::kDeepestJson)
        return "a fault profile nests objects and arrays at most " + std::to_string(Engine::kDeepestJson) + " deep";
    // The last argument turns exceptions off: bad text gives a discarded value, which the next
    // line reports.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return "not a JSON text";
    if (!json.is_object()) return "a fault profile is a JSON object";
    FaultProfile p = profile;  // applied whole or not at all
    try {
        Flatten(json, "", p);
        // The modes of one operation share its draw, so their chances cannot add up past 1.
        std::map<std::string, double, std::less<>> sums;
        // Adds up the whole profile, earlier chances included. With "load.direct.banner.nofill" at
        // 0.7 and its "silent" at 0.4, the sum for "load.direct.banner" is 1.1 and the profile is
        // refused.
        for (const auto& [key, chance] : p.chance) sums[std::string(OperationOf(key))] += chance;
        // The tolerance accepts sums meant to be exactly 1 that rounding has pushed slightly above
        // it.
        for (const auto& [operation, sum] : sums)
            if (sum > 1 + 1e-9) {
                std::ostringstream total;
                total << sum;
                Fail(operation, "the chances of its failure modes add up to " + total.str() + ", more than 1");
            }
    } catch (const ProfileError& e) {
        return e.what;
    }
    profile = std::move(p);
    return {};
}

// Gives a number from 0 up to but not including 1. Each operation has its own counter, starting at
// 0, so the result does not depend on how draws for other operations fall in between.
double FaultDraws::Next(std::string_view operation) {
    uint64_t n = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = draws_.find(operation);
        if (it == draws_.end()) it = draws_.emplace(std::string(operation), 0).first;
        n = it->second++;
    }
    // Seed and name are mixed first and the count is added after, so each operation starts at its
    // own place. This needs no lock, since n is already a private copy.
    uint64_t bits = Mix(Mix(seed_ ^ HashOf(operation)) + n);
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53. The largest result is just below 1, so a chance of 1 is met by each draw; 2 to the
    // power 52 would give 0.5.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

void FaultDraws::Count(std::string_view mode) {
    std::lock_guard lock(mutex_);
    auto it = met_.find(mode);
    if (it == met_.end()) it = met_.emplace(std::string(mode), 0).first;
    ++it->second;
}

std::map<std::string, int, std::less<>> FaultDraws::Met() const {
    std::lock_guard lock(mutex_);
    return met_;
}

// Adds the counts over the plugins: two silent consent starts and one silent direct start make 3.
// Silent loads do not begin with "start." and are left out.
int FaultDraws::SilentStartsMet() const {
    std::lock_guard lock(mutex_);
    int silent = 0;
    for (const auto& [mode, met] : met_)
        if (mode.starts_with("start.") && mode.ends_with(".silent")) silent += met;
    return silent;
}

// For modes drawn alone, under their full name. A chance of 0 returns before drawing, so switching
// a mode off uses up no number. Next and Count each take the lock, so it must not be held here.
bool FaultDraws::Meets(std::string_view mode) {
    double chance = profile_.Chance(mode);
    if (chance <= 0) return false;
    bool met = Next(mode) < chance;
    if (met) Count(mode);
    return met;
}

std::optional<std::string_view> FaultDraws::Pick(std::string_view operation, std::string_view prefix,
                                                 std::initializer_list<std::string_view> modes) {
    std::vector<std::pair<std::string_view, double>> chances;
    double total = 0;
    std::string key;
    for (std::string_view mode : modes) {
        key.assign(prefix).append(".").append(mode);
        double c = profile_.Chance(key);
        total += c;
        chances.emplace_back(mode, c);
    }
    if (total <= 0) return std::nullopt;  // nothing to draw: the draw sequence stays untouched
    double u = Next(operation);
    double edge = 0;
    for (const auto& [mode, c] : chances) {
        edge += c;
        if (c > 0 && u < edge) {
            Count(key.assign(prefix).append(".").append(mode));
            return mode;
        }
    }
    return std::nullopt;
}

// Draws only for a start that would go well. The same text serves as operation and prefix,
// "start.direct" for instance, and must match the keys in kModes.
StartOutcome FaultDraws::Start(std::string_view plugin, StartOutcome set) {
    if (set != StartOutcome::Ok) return set;
    std::string prefix = "start." + std::string(plugin);
    auto mode = Pick(prefix, prefix, {"fail", "silent", "throw"});
    if (!mode) return set;
    return *mode == "fail" ? StartOutcome::Fail : *mode == "silent" ? StartOutcome::Silent : StartOutcome::Throw;
}

// Each pair of network and format has a sequence of its own, so banner refreshes do not shift the
// outcomes of rewarded loads.
LoadOutcome FaultDraws::Load(std::string_view network, std::string_view format, LoadOutcome set) {
    if (set != LoadOutcome::Fill) return set;
    std::string prefix = "load." + std::string(network) + "." + std::string(format);
    auto mode = Pick(prefix, prefix, {"nofill", "silent"});
    if (!mode) return set;
    return *mode == "nofill" ? LoadOutcome::NoFill : LoadOutcome::Silent;
}

// Closing early and failing share one draw here; going to the background is drawn separately by
// Backgrounded.
ViewerOutcome FaultDraws::Viewer(ViewerOutcome set) {
    if (set != ViewerOutcome::Watch) return set;
    auto mode = Pick("viewer", "viewer", {"close", "fail"});
    if (!mode) return set;
    return *mode == "close" ? ViewerOutcome::Close : ViewerOutcome::Fail;
}

FetchOutcome FaultDraws::Fetch(FetchOutcome set) {
    if (set != FetchOutcome::Ok) return set;
    auto mode = Pick("fetch", "fetch", {"fail", "throttled"});
    if (!mode) return set;
    return *mode == "fail" ? FetchOutcome::Fail : FetchOutcome::Throttled;
}

// A setting that already fails the form skips the draw.
bool FaultDraws::ConsentFormFails(bool set) { return set || Meets("consent.form.fail"); }

// A check can itself start a drop. With dropSeconds at 20, a drop drawn at 100 makes this false
// until 120, and the check at 120 draws again. Checks during a drop use up no draw and do not
// lengthen it.
bool FaultDraws::Network(bool set, double now) {
    if (!set) return false;
    {
        // The block releases the lock before Meets, which takes it again.
        std::lock_guard lock(mutex_);
        if (now < dropUntil_) return false;
    }
    if (!Meets("network.drop")) return true;
    std::lock_guard lock(mutex_);
    dropUntil_ = now + profile_.dropSeconds;
    return false;
}

// Only looks: it neither draws nor starts a drop, so it can be asked at will.
bool FaultDraws::Dropped(double now) const {
    std::lock_guard lock(mutex_);
    return now < dropUntil_;
}

double FaultDraws::Delay() {
    return Meets("callbacks.delay") ? profile_.delaySeconds : 0.0;
}

bool FaultDraws::DuplicateReward() { return Meets("reward.duplicate"); }

// The smaller of the two, so the fault can only bring a refresh forward: a setting already below
// kEarlyRefreshSeconds stays.
double FaultDraws::RefreshSeconds(double set) {
    return Meets("banner.refresh") ? std::min(set, kEarlyRefreshSeconds) : set;
}

bool FaultDraws::WorkerDelivery() { return Meets("callbacks.worker"); }

bool FaultDraws::Backgrounded() { return Meets("viewer.background"); }

// Hands out shared ownership, so a caller can finish its draw even if another thread installs or
// clears a profile meanwhile.
std::shared_ptr<FaultDraws> InstalledFaults() {
    std::lock_guard lock(installedMutex);
    return installed;
}

// Returns the draws installed before, so a caller can put them back; null takes the faults away.
std::shared_ptr<FaultDraws> InstallFaults(std::shared_ptr<FaultDraws> draws) {
    std::lock_guard lock(installedMutex);
    std::swap(installed, draws);
    return draws;
}

// This and the Draw functions below may each use up a number and count a failure, so ask once for
// each event and keep the answer.
StartOutcome DrawStart(const SimSettings& s, std::string_view plugin) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Start(plugin, s.StartOf(plugin)) : s.StartOf(plugin);
}

LoadOutcome DrawLoad(const SimSettings& s, std::string_view network, std::string_view format) {
    LoadOutcome set = s.LoadOf(network, format).outcome;
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Load(network, format, set) : set;
}

ViewerOutcome DrawViewer(const SimSettings& s) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Viewer(s.viewer) : s.viewer;
}

FetchOutcome DrawFetch(const SimSettings& s) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Fetch(s.fetch) : s.fetch;
}

bool DrawConsentFormFails(const SimSettings& s) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->ConsentFormFails(s.consentFormFails) : s.consentFormFails;
}

// Can begin a drop, which then also shows in NetworkDropped and DeviceNetwork.
bool DrawNetwork(const SimSettings& s) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Network(s.network, Now()) : s.network;
}

bool NetworkDropped() {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f && f->Dropped(Now());
}

// The network's state for code that merely looks at it: asking causes no drop, unlike DrawNetwork.
bool DeviceNetwork(const SimSettings& s) { return s.network && !NetworkDropped(); }

double DrawDelay() {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->Delay() : 0.0;
}

bool DrawDuplicateReward() {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f && f->DuplicateReward();
}

double DrawRefreshSeconds(const SimSettings& s) {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f ? f->RefreshSeconds(s.bannerRefreshSeconds) : s.bannerRefreshSeconds;
}

bool DrawWorkerDelivery() {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f && f->WorkerDelivery();
}

bool DrawBackgrounded() {
    std::shared_ptr<FaultDraws> f = InstalledFaults();
    return f && f->Backgrounded();
}

// Starts from an empty profile and not from the installed one, and on an error leaves the
// installed one in place. Success brings new draws, so the sequences and the counts of failures
// met begin again, even with the same file and seed.
std::string LoadFaultProfile(const std::string& path, uint64_t seed) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    std::stringstream text;
    // An empty file yields empty text, which is refused as not being JSON.
    text << in.rdbuf();
    FaultProfile profile;
    if (std::string error = ReadFaultProfile(text.str(), profile); !error.empty()) return path + ": " + error;
    InstallFaults(std::make_shared<FaultDraws>(std::move(profile), seed));
    return {};
}

// From here on the settings alone decide, and a drop that was running ends with the draws that
// held it.
void ClearFaultProfile() { InstallFaults(nullptr); }

}  // namespace Sim

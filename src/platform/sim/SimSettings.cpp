/*
 * Turns JSON profiles and single words into the settings that the simulators act on, and answers
 * lookups with a default where nothing was set. A profile is parsed, then each top-level key goes
 * to a reader that checks the value and writes it into a working copy. The first bad value throws
 * an internal error that carries the key's path; it is caught at the top and returned as text, and
 * the copy replaces the caller's settings only when every key was accepted. The word parsers and
 * the naming functions are inverses of each other, so both sides must change together.
 */
#include "platform/sim/SimSettings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Services.h"
#include "platform/sdk/JsonNesting.h"

namespace Sim {

namespace {

// IsPluginName checks against this list, but the error text in ReadProfile spells the names out
// again, so a new plug-in has to be added in both places.
constexpr std::string_view kPlugins[] = {"direct", "mediation", "remote", "consent", "analytics", "attribution"};
// A network added here also needs its formats in IsAdFormatOf and AdFormatsOf, and a load time in
// DefaultLoadSeconds; without the first, every format of it is refused.
constexpr std::string_view kNetworks[] = {"direct", "mediation"};
// The two lists differ in their last entry: "appopen" belongs to the direct network,
// "rewardedinterstitial" to mediation. AdFormatsOf repeats both lists for messages.
constexpr std::string_view kDirectFormats[] = {"banner", "mrec", "interstitial", "rewarded", "appopen"};
constexpr std::string_view kMediationFormats[] = {"banner", "mrec", "interstitial", "rewarded",
                                                  "rewardedinterstitial"};

// Not derived from std::exception, so a handler for that type would miss it. ReadProfile catches
// it by its own type, and the readers have to run inside that try block.
struct ProfileError {
    std::string what;
};

// Puts the quoted path before the reason, as in "consent.region": expected … . Being noreturn, it
// lets callers such as OnOff end on a failure without returning a value.
[[noreturn]] void Fail(const std::string& key, const std::string& why) {
    throw ProfileError{"\"" + key + "\": " + why};
}

std::string TextOf(const nlohmann::json& value, const std::string& key) {
    if (!value.is_string()) Fail(key, "expected a text, found " + value.dump());
    return value.get<std::string>();
}

// Reads through a double, so 1024.0 is accepted as 1024 while 1.5 is refused.
int WholeNumberOf(const nlohmann::json& value, const std::string& key, int lowest) {
    if (!value.is_number()) Fail(key, "expected a whole number, found " + value.dump());
    double number = value.get<double>();
    if (number != std::floor(number)) Fail(key, "expected a whole number, found " + value.dump());
    // The range is checked before the cast, because converting a double that doesn't fit an int is
    // undefined. 2147483647 is the largest 32-bit int.
    if (number < lowest || number > 2147483647.0)
        Fail(key, "must be at least " + std::to_string(lowest) + ", found " + value.dump());
    return static_cast<int>(number);
}

// Takes a JSON true or false as well as the two words. Anything that is neither a boolean nor a
// text fails in TextOf.
bool OnOff(const nlohmann::json& value, const std::string& key) {
    if (value.is_boolean()) return value.get<bool>();
    std::string text = TextOf(value, key);
    if (text == "on") return true;
    if (text == "off") return false;
    Fail(key, "expected \"on\" or \"off\", found " + value.dump());
}

double SecondsOf(const nlohmann::json& value, const std::string& key) {
    // The type test has to come first: get<double>() on a text or an object throws the library's
    // own exception, which ReadProfile doesn't catch.
    if (!value.is_number() || value.get<double>() < 0 || !std::isfinite(value.get<double>()))
        Fail(key, "expected seconds (a number, not negative), found " + value.dump());
    return value.get<double>();
}

// Writes each field as soon as it is checked. That is fine on ReadProfile's working copy, which is
// dropped on an error; fields the object doesn't name keep their values.
void ReadConsent(const nlohmann::json& consent, SimSettings& s) {
    if (!consent.is_object()) Fail("consent", "expected an object, found " + consent.dump());
    for (const auto& [key, value] : consent.items()) {
        std::string path = "consent." + key;
        if (key == "region") {
            std::string region = TextOf(value, path);
            if (region != "eea" && region != "other")
                Fail(path, "expected \"eea\" or \"other\", found " + value.dump());
            s.consentRegion = region;
        } else if (key == "answer") {
            std::string answer = TextOf(value, path);
            // An empty reason means the answer is valid, so a non-empty one goes straight into the
            // message.
            if (std::string why = CheckConsentAnswer(answer); !why.empty()) Fail(path, why);
            s.consentAnswer = answer;
        } else if (key == "after") {
            // Kept as a float: a time beyond a float's range would wait for ever.
            const double seconds = SecondsOf(value, path);
            // Compared as a double, before the narrowing: a float reaches about 3.4e38, so
            // anything up to 1e38 still fits.
            if (seconds > kLongestConsentAnswerAfter)
                Fail(path, "expected seconds (at most 1e38), found " + value.dump());
            s.consentAnswerAfter = static_cast<float>(seconds);
        } else if (key == "form") {
            std::string form = TextOf(value, path);
            if (form != "ok" && form != "fail") Fail(path, "expected \"ok\" or \"fail\", found " + value.dump());
            // Set in both cases, so a later profile with "ok" undoes an earlier "fail".
            s.consentFormFails = form == "fail";
        } else {
            Fail(path, "unknown setting (region, answer, after, form)");
        }
    }
}

// {"NETWORK": {"FORMAT": X}} with X read by `read`, for the "load" and "revenue" keys.
template <typename Read>
void ReadPerFormat(const nlohmann::json& object, const std::string& key, Read read) {
    // Checks both levels of names before calling `read`, so the callback gets only known pairs,
    // along with a full path such as "load.direct.banner" for its own messages.
    if (!object.is_object()) Fail(key, "expected an object of networks, found " + object.dump());
    for (const auto& [network, formats] : object.items()) {
        std::string path = key + "." + network;
        if (!IsAdNetworkName(network)) Fail(path, "unknown ad network (direct, mediation)");
        if (!formats.is_object()) Fail(path, "expected an object of formats, found " + formats.dump());
        for (const auto& [format, value] : formats.items()) {
            std::string formatPath = path + "." + format;
            // The format is checked against its own network: "rewardedinterstitial" passes under
            // "mediation" and is refused under "direct".
            if (!IsAdFormatOf(network, format))
                Fail(formatPath, std::string("unknown format (") + AdFormatsOf(network) + ")");
            read(network, format, value, formatPath);
        }
    }
}

void ReadLoad(const nlohmann::json& load, SimSettings& s) {
    ReadPerFormat(load, "load",
                  [&](const std::string& network, const std::string& format, const nlohmann::json& value,
                      const std::string& path) {
                      if (!value.is_object()) Fail(path, "expected an object (outcome, after), found " + value.dump());
                      // Optionals keep "not given" apart from a given value, so that a missing
                      // field can fall back to the present setting.
                      std::optional<LoadOutcome> outcome;
                      std::optional<double> after;
                      for (const auto& [field, v] : value.items()) {
                          std::string fieldPath = path + "." + field;
                          if (field == "outcome") {
                              outcome = ParseLoadOutcome(TextOf(v, fieldPath));
                              if (!outcome) Fail(fieldPath, "expected fill, nofill or silent, found " + v.dump());
                          } else if (field == "after") {
                              after = SecondsOf(v, fieldPath);
                          } else {
                              Fail(fieldPath, "unknown setting (outcome, after)");
                          }
                      }
                      // Stored once all fields are read, so their order doesn't matter. {"after":
                      // 2} alone keeps the present outcome, and {"outcome": "nofill"} alone keeps
                      // the present time.
                      s.SetLoad(network, format, outcome.value_or(s.LoadOf(network, format).outcome), after);
                  });
}

void ReadViewer(const nlohmann::json& viewer, SimSettings& s) {
    if (!viewer.is_object()) Fail("viewer", "expected an object (outcome, for), found " + viewer.dump());
    for (const auto& [key, value] : viewer.items()) {
        std::string path = "viewer." + key;
        if (key == "outcome") {
            auto outcome = ParseViewerOutcome(TextOf(value, path));
            if (!outcome) Fail(path, "expected watch, close or fail, found " + value.dump());
            s.viewer = *outcome;
        } else if (key == "for") {
            s.viewerSeconds = SecondsOf(value, path);
        } else {
            Fail(path, "unknown setting (outcome, for)");
        }
    }
}

void ReadRevenue(const nlohmann::json& revenue, SimSettings& s) {
    ReadPerFormat(revenue, "revenue",
                  [&](const std::string& network, const std::string& format, const nlohmann::json& value,
                      const std::string& path) {
                      // Zero is accepted and is not the same as a missing entry: RevenueOf then
                      // returns 0, not the default.
                      if (!value.is_number() || value.get<double>() < 0 || !std::isfinite(value.get<double>()))
                          Fail(path, "expected US dollars (a number, not negative), found " + value.dump());
                      s.revenue[network][format] = value.get<double>();
                  });
}

// The array's length is deduced from the argument, so the word lists can grow without a separate
// count. Words must match exactly, including case.
template <std::size_t N>
bool Contains(const std::string_view (&words)[N], std::string_view word) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

// Looks up with find, so asking about an unset pair adds no entry. The fallback takes its time
// from the network, not from LoadSetting's own default: an unset mediation banner fills after 5
// seconds, a direct one after 1.
LoadSetting SimSettings::LoadOf(std::string_view network, std::string_view format) const {
    if (auto n = load.find(network); n != load.end())
        if (auto f = n->second.find(format); f != n->second.end()) return f->second;
    return {LoadOutcome::Fill, DefaultLoadSeconds(network)};
}

void SimSettings::SetLoad(const std::string& network, const std::string& format, LoadOutcome outcome,
                          std::optional<double> after) {
    // Starts from what LoadOf reports, stored or default. Setting a mediation banner to no-fill
    // for the first time without a time therefore stores 5 seconds. Names are not checked here;
    // ReadPerFormat does that for profiles.
    LoadSetting setting = LoadOf(network, format);
    setting.outcome = outcome;
    if (after) setting.after = *after;
    load[network][format] = setting;
}

double SimSettings::RevenueOf(std::string_view network, std::string_view format) const {
    if (auto n = revenue.find(network); n != revenue.end())
        if (auto f = n->second.find(format); f != n->second.end()) return f->second;
    return kDefaultRevenue;
}

// Any name other than "mediation" gets the one-second default, unknown names included.
double DefaultLoadSeconds(std::string_view network) { return network == "mediation" ? 5.0 : 1.0; }

bool IsAdNetworkName(std::string_view network) { return Contains(kNetworks, network); }

// An unknown network has no formats, so the answer is false whatever the format.
bool IsAdFormatOf(std::string_view network, std::string_view format) {
    if (network == "direct") return Contains(kDirectFormats, format);
    if (network == "mediation") return Contains(kMediationFormats, format);
    return false;
}

// Falls back to the direct list for any other name, so check the network first, as ReadPerFormat
// does.
const char* AdFormatsOf(std::string_view network) {
    return network == "mediation" ? "banner, mrec, interstitial, rewarded, rewardedinterstitial"
                                  : "banner, mrec, interstitial, rewarded, appopen";
}

// Returns nullopt for an unknown word and leaves the message to the caller, which knows the key.
std::optional<LoadOutcome> ParseLoadOutcome(std::string_view word) {
    if (word == "fill") return LoadOutcome::Fill;
    if (word == "nofill") return LoadOutcome::NoFill;
    if (word == "silent") return LoadOutcome::Silent;
    return std::nullopt;
}

std::optional<ViewerOutcome> ParseViewerOutcome(std::string_view word) {
    if (word == "watch") return ViewerOutcome::Watch;
    if (word == "close") return ViewerOutcome::Close;
    if (word == "fail") return ViewerOutcome::Fail;
    return std::nullopt;
}

// The switch has no default case, so compilers that warn about unhandled enumerators point here
// when one is added. The empty text is reached only by a value outside the enum.
const char* NameOf(LoadOutcome outcome) {
    switch (outcome) {
        case LoadOutcome::Fill:
            return "fill";
        case LoadOutcome::NoFill:
            return "nofill";
        case LoadOutcome::Silent:
            return "silent";
    }
    return "";
}

const char* NameOf(ViewerOutcome outcome) {
    switch (outcome) {
        case ViewerOutcome::Watch:
            return "watch";
        case ViewerOutcome::Close:
            return "close";
        case ViewerOutcome::Fail:
            return "fail";
    }
    return "";
}

// The plug-in name isn't checked, so a misspelt one also reads as Ok.
StartOutcome SimSettings::StartOf(std::string_view plugin) const {
    auto it = start.find(plugin);
    return it == start.end() ? StartOutcome::Ok : it->second;
}

// Looks up the installed pointer on every call, so a different table entry counts from the next
// call on. The fallback object is built once and shared, which is why the result is const.
const SimSettings& Settings() {
    static const SimSettings defaults;
    const SimSettings* installed = Engine::Services::Current().simSettings;
    return installed ? *installed : defaults;
}

bool IsPluginName(std::string_view plugin) {
    for (std::string_view p : kPlugins)
        if (p == plugin) return true;
    return false;
}

std::optional<StartOutcome> ParseStartOutcome(std::string_view word) {
    if (word == "ok") return StartOutcome::Ok;
    if (word == "fail") return StartOutcome::Fail;
    if (word == "silent") return StartOutcome::Silent;
    if (word == "throw") return StartOutcome::Throw;
    return std::nullopt;
}

std::optional<FetchOutcome> ParseFetchOutcome(std::string_view word) {
    if (word == "ok") return FetchOutcome::Ok;
    if (word == "fail") return FetchOutcome::Fail;
    if (word == "throttled") return FetchOutcome::Throttled;
    if (word == "pending") return FetchOutcome::Pending;
    return std::nullopt;
}

const char* NameOf(StartOutcome outcome) {
    switch (outcome) {
        case StartOutcome::Ok:
            return "ok";
        case StartOutcome::Fail:
            return "fail";
        case StartOutcome::Silent:
            return "silent";
        case StartOutcome::Throw:
            return "throw";
    }
    return "";
}

const char* NameOf(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::Ok:
            return "ok";
        case FetchOutcome::Fail:
            return "fail";
        case FetchOutcome::Throttled:
            return "throttled";
        case FetchOutcome::Pending:
            return "pending";
    }
    return "";
}

// The first broken rule decides the text: 24 characters pass, 25 are refused for their length
// whatever they are, and "10x" is refused for its last character.
std::string CheckConsentAnswer(std::string_view answer) {
    if (answer.empty()) return "a consent answer needs at least one purpose";
    if (answer.size() > 24) return "a consent answer holds at most 24 purposes";
    for (char c : answer)
        if (c != '0' && c != '1') return "a consent answer is made of 0 and 1 only";
    return {};
}

std::string ReadProfile(std::string_view text, SimSettings& settings) {
    // Measured on the raw text before parsing, so a text nested too deeply is never built into a
    // tree or walked by dump() for a message.
    if (Engine::JsonNesting(text) > Engine::kDeepestJson)
        return "a profile nests objects and arrays at most " + std::to_string(Engine::kDeepestJson) + " deep";
    // With exceptions switched off by the last argument, bad syntax gives a discarded value, which
    // has to be tested before any other use.
    nlohmann::json profile = nlohmann::json::parse(text, nullptr, false);
    if (profile.is_discarded()) return "not a JSON text";
    if (!profile.is_object()) return "a profile is a JSON object";
    SimSettings s = settings;  // applied whole or not at all
    try {
        // The library's default object type sorts its keys, so the first error reported follows
        // that order, not the order in the text: with both "ping" and "fetch" wrong, "fetch" is
        // named.
        for (const auto& [key, value] : profile.items()) {
            if (key == "network") {
                s.network = OnOff(value, key);
            } else if (key == "ping") {
                // "none" clears the ping, meaning no answer, while 0 is a valid ping. Any other
                // text falls through to WholeNumberOf and is refused there.
                if (value.is_string() && value.get<std::string>() == "none")
                    s.pingMs.reset();
                else
                    s.pingMs = WholeNumberOf(value, key, 0);
            } else if (key == "memory") {
                s.memoryMb = WholeNumberOf(value, key, 0);
            } else if (key == "start") {
                if (!value.is_object()) Fail(key, "expected an object of plug-ins, found " + value.dump());
                for (const auto& [plugin, outcome] : value.items()) {
                    std::string path = "start." + plugin;
                    if (!IsPluginName(plugin))
                        Fail(path, "unknown plug-in (direct, mediation, remote, consent, analytics, attribution)");
                    auto parsed = ParseStartOutcome(TextOf(outcome, path));
                    if (!parsed) Fail(path, "expected ok, fail, silent or throw, found " + outcome.dump());
                    // Changes this plug-in's entry alone; those the profile doesn't name keep
                    // their outcome.
                    s.start[plugin] = *parsed;
                }
            } else if (key == "consent") {
                ReadConsent(value, s);
            } else if (key == "fetch") {
                auto parsed = ParseFetchOutcome(TextOf(value, key));
                if (!parsed) Fail(key, "expected ok, fail, throttled or pending, found " + value.dump());
                s.fetch = *parsed;
            } else if (key == "load") {
                ReadLoad(value, s);
            } else if (key == "viewer") {
                ReadViewer(value, s);
            } else if (key == "revenue") {
                ReadRevenue(value, s);
            } else {
                // An unknown key rejects the whole profile, even when the keys before it were
                // good.
                Fail(key, "unknown setting");
            }
        }
    } catch (const ProfileError& e) {
        return e.what;
    }
    // The only write to the caller's settings, reached once nothing has thrown.
    settings = std::move(s);
    return {};
}

}  // namespace Sim

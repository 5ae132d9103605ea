/*
 * Gives the simulators their current settings and translates between setting words and enum
 * values. `ReadProfile` applies a JSON profile to a copy of the settings, using small readers that
 * check the type and range of each value. Those readers report a problem by throwing
 * `ProfileError` through `Fail`; `ReadProfile` catches it and returns its text, so the exception
 * stays inside this file. The copy replaces the caller's settings only after every key has been
 * read.
 */
#include "platform/sim/SimSettings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Services.h"

namespace Sim {

namespace {

// `ReadProfile` spells these names out again in its unknown plug-in message, so a new name has to
// be added in both places.
constexpr std::string_view kPlugins[] = {"direct", "mediation", "remote", "consent", "analytics", "attribution"};
// Known words that `ReadProfile` still refuses, with a message of their own instead of "unknown
// setting".
constexpr std::string_view kLaterPlugins[] = {"load", "viewer", "revenue"};

// Not derived from `std::exception`, so a handler for that type would miss it. Any new caller of
// the readers below needs its own catch.
struct ProfileError {
    std::string what;
};

// Puts the quoted key in front of the reason, for example "consent.region" with its dotted path.
// Being `[[noreturn]]`, it lets `OnOff` end without a return statement.
[[noreturn]] void Fail(const std::string& key, const std::string& why) {
    throw ProfileError{"\"" + key + "\": " + why};
}

std::string TextOf(const nlohmann::json& value, const std::string& key) {
    if (!value.is_string()) Fail(key, "expected a text, found " + value.dump());
    return value.get<std::string>();
}

// Goes through `double`, so 1024 and 1024.0 both give 1024, while 1.5 is refused.
int WholeNumberOf(const nlohmann::json& value, const std::string& key, int lowest) {
    if (!value.is_number()) Fail(key, "expected a whole number, found " + value.dump());
    double number = value.get<double>();
    if (number != std::floor(number)) Fail(key, "expected a whole number, found " + value.dump());
    // Must come before the cast, because converting a `double` outside the range of `int` is
    // undefined. 2147483647 is the largest 32-bit `int`, and a `double` holds it exactly.
    if (number < lowest || number > 2147483647.0)
        Fail(key, "must be at least " + std::to_string(lowest) + ", found " + value.dump());
    return static_cast<int>(number);
}

// Accepts JSON true and false as well as the words. Other types, such as the number 1, are refused
// by `TextOf`.
bool OnOff(const nlohmann::json& value, const std::string& key) {
    if (value.is_boolean()) return value.get<bool>();
    std::string text = TextOf(value, key);
    if (text == "on") return true;
    if (text == "off") return false;
    Fail(key, "expected \"on\" or \"off\", found " + value.dump());
}

// Writes each value as it is read, so a failure can leave `s` half changed; that is harmless only
// because `ReadProfile` passes its working copy. Keys that are absent keep their earlier values.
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
            if (std::string why = CheckConsentAnswer(answer); !why.empty()) Fail(path, why);
            s.consentAnswer = answer;
        } else if (key == "after") {
            if (!value.is_number() || value.get<double>() < 0)
                Fail(path, "expected seconds (a number, not negative), found " + value.dump());
            s.consentAnswerAfter = value.get<float>();
        } else if (key == "form") {
            std::string form = TextOf(value, path);
            if (form != "ok" && form != "fail") Fail(path, "expected \"ok\" or \"fail\", found " + value.dump());
            // Assigned both ways, so "ok" in a later profile undoes an earlier "fail".
            s.consentFormFails = form == "fail";
        } else {
            Fail(path, "unknown setting (region, answer, after, form)");
        }
    }
}

}  // namespace

// The name is not checked: a misspelt plug-in simply gets Ok. The map's transparent comparison
// allows the lookup without building a `std::string`.
StartOutcome SimSettings::StartOf(std::string_view plugin) const {
    auto it = start.find(plugin);
    return it == start.end() ? StartOutcome::Ok : it->second;
}

// Looks up the installed settings on every call, so callers should ask again each time they act
// instead of keeping the reference, which may also point into an object the services table no
// longer lists.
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

// Matches exactly, including case. An unknown word gives `nullopt`, which leaves the wording of
// the error to the caller.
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
    // Reached only with a value outside the enum, since each enumerator returns above.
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

// The length is checked before the characters, so 25 letters are reported as too long, not as
// wrong characters. 24 digits still pass.
std::string CheckConsentAnswer(std::string_view answer) {
    if (answer.empty()) return "a consent answer needs at least one purpose";
    if (answer.size() > 24) return "a consent answer holds at most 24 purposes";
    for (char c : answer)
        if (c != '0' && c != '1') return "a consent answer is made of 0 and 1 only";
    return {};
}

std::string ReadProfile(std::string_view text, SimSettings& settings) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json profile = nlohmann::json::parse(text, nullptr, false);
    if (profile.is_discarded()) return "not a JSON text";
    if (!profile.is_object()) return "a profile is a JSON object";
    SimSettings s = settings;  // applied whole or not at all
    try {
        // The library keeps object keys sorted, so the first error in key order is reported, not
        // the first in the text: {"ping": "x", "memory": -1} complains about memory.
        for (const auto& [key, value] : profile.items()) {
            if (key == "network") {
                s.network = OnOff(value, key);
            } else if (key == "ping") {
                // "none" clears the ping. Any other text falls through to `WholeNumberOf`, which
                // refuses it.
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
                    // Merges into the existing map: plug-ins the profile does not name keep their
                    // outcome, and an explicit "ok" is needed to undo an earlier one.
                    s.start[plugin] = *parsed;
                }
            } else if (key == "consent") {
                ReadConsent(value, s);
            } else if (key == "fetch") {
                auto parsed = ParseFetchOutcome(TextOf(value, key));
                if (!parsed) Fail(key, "expected ok, fail, throttled or pending, found " + value.dump());
                s.fetch = *parsed;
            } else if (std::find(std::begin(kLaterPlugins), std::end(kLaterPlugins), key) != std::end(kLaterPlugins)) {
                Fail(key, "not supported yet (the ad networks' simulators are not in this build)");
            } else {
                Fail(key, "unknown setting");
            }
        }
    } catch (const ProfileError& e) {
        return e.what;
    }
    // An empty object also gets here and changes nothing.
    settings = std::move(s);
    return {};
}

}  // namespace Sim

/*
 * Checks event names, parameter names and value sizes, and records the outcome in the current
 * outbox under one service name. LogEvent passes the collection switch first, then Check, which
 * runs the names through NameProblem and stops at the first problem found. An empty string means
 * "no problem" all the way up. Where no outbox is current, checks and warnings still happen and
 * only the record is left out.
 */
#include "platform/sim/AppAnalyticsSim.h"

#include <cctype>

#include "platform/engine/Log.h"
#include "platform/sdk/Outbox.h"

namespace Sim {

namespace {

constexpr std::string_view kService = "app";

// Names the service keeps for itself.
constexpr std::string_view kReservedPrefixes[] = {"firebase_", "google_", "ga_"};

// The empty test has to come first, because front() on an empty view is undefined. Prefixes
// compare case-sensitively: "ga_x" is refused, "Ga_x" passes.
std::string NameProblem(std::string_view what, std::string_view name) {
    std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return std::string(what) + " is empty";
    if (name.size() > AppAnalyticsSim::kMaxNameLength)
        return std::string(what) + " " + quoted + " is longer than 40 characters";
    // The cast matters: a negative char passed to the character tests is undefined behaviour.
    if (!std::isalpha(static_cast<unsigned char>(name.front())))
        return std::string(what) + " " + quoted + " does not start with a letter";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return std::string(what) + " " + quoted + " holds a character other than letters, digits and _";
    for (std::string_view prefix : kReservedPrefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return std::string(what) + " " + quoted + " uses the reserved prefix " + std::string(prefix);
    return {};
}

}  // namespace

std::string AppAnalyticsSim::Check(std::string_view name, const std::vector<Sdk::AnalyticsParameter>& parameters) {
    if (auto problem = NameProblem("event name", name); !problem.empty()) return problem;
    // Exactly 25 parameters pass; 26 are refused before any of them is looked at.
    if (parameters.size() > kMaxParameters) return std::to_string(parameters.size()) + " parameters, more than 25";
    for (const auto& parameter : parameters) {
        if (auto problem = NameProblem("parameter name", parameter.name); !problem.empty()) return problem;
        // Only text values have a limit, counted in bytes, so a multi-byte UTF-8 character uses up
        // more than one.
        if (const auto* text = std::get_if<std::string>(&parameter.value); text && text->size() > kMaxTextValue)
            return "the value of " + parameter.name + " is longer than 100 characters";
    }
    return {};
}

void AppAnalyticsSim::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
    if (auto* outbox = Engine::Outbox::Current())
        outbox->Append(kService, "analytics_collection", {{"enabled", enabled}});
}

void AppAnalyticsSim::SetConsent(const Sdk::ConsentSettings& consent) {
    consent_ = consent;
    Engine::OutboxFields fields;
    for (const auto& [type, status] : consent)
        fields.emplace_back(Sdk::NameOf(type), Sdk::NameOf(status));
    if (auto* outbox = Engine::Outbox::Current()) outbox->Append(kService, "consent", fields);
}

void AppAnalyticsSim::LogEvent(std::string_view name, const std::vector<Sdk::AnalyticsParameter>& parameters) {
    // While collection is off the event isn't even checked, so a bad one leaves neither a warning
    // nor an "_err".
    if (!collectionEnabled_) return;
    auto* outbox = Engine::Outbox::Current();
    if (std::string problem = Check(name, parameters); !problem.empty()) {
        Engine::Debug::LogWarning("app analytics: event dropped: " + problem);
        if (outbox) outbox->Append(kService, "_err", {{"reason", problem}, {"event", std::string(name)}});
        return;
    }
    Engine::OutboxFields fields;
    // Each value is handed over in its own type, not turned into text here.
    for (const auto& parameter : parameters)
        std::visit([&](const auto& value) { fields.emplace_back(parameter.name, value); }, parameter.value);
    if (outbox) outbox->Append(kService, name, fields);
}

}  // namespace Sim

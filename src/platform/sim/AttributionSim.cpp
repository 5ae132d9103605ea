/*
 * Gates every record on a started flag that only a successful Start sets. A tracking call first
 * asks Ready, then checks its record, and appends the collected fields to the current outbox last,
 * so a rejected record leaves nothing behind but a warning. A failed start can be tried again;
 * after a successful one, further calls only log a warning.
 */
#include "platform/sim/AttributionSim.h"

#include <cctype>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

constexpr std::string_view kService = "attribution";

// Checks the shape alone: "USD" and "ZZZ" pass, "usd" and "US" do not. The cast matters because
// isupper is undefined for negative char values.
bool IsCurrencyCode(const std::string& code) {
    if (code.size() != 3) return false;
    for (char c : code)
        if (!std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool AttributionSim::IsValidAppToken(const std::string& token) {
    if (token.size() != 12) return false;
    for (char c : token)
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void AttributionSim::Start(const Sdk::AttributionConfig& config) {
    if (started_) {
        Engine::Debug::LogWarning("attribution: already started");
        return;
    }
    // Stored before the token check, so a refused or failed start still changes what environment()
    // and logLevel() return.
    environment_ = config.environment;
    logLevel_ = config.logLevel;
    if (!IsValidAppToken(config.appToken)) {
        // Say what is wrong with it without the token itself.
        Engine::Debug::LogError("attribution: the app token is not 12 lower-case letters and digits (" +
                                std::to_string(config.appToken.size()) + " characters); not started");
        return;
    }
    // Drawn only once the token has passed. Silent leaves started_ false without a log line, and
    // Throw leaves it false with the exception passing to the caller.
    switch (DrawStart(Settings(), "attribution")) {
        case StartOutcome::Ok:
            started_ = true;
            Engine::Debug::Log(std::string("attribution: started in the ") + Sdk::NameOf(environment_) +
                               " environment");
            break;
        case StartOutcome::Fail:
            Engine::Debug::LogWarning("attribution: start failed: the SDK could not reach its configuration");
            break;
        case StartOutcome::Silent:
            break;
        case StartOutcome::Throw:
            throw std::runtime_error("attribution: start threw");
    }
}

bool AttributionSim::Ready(const char* what) {
    if (started_) return true;
    Engine::Debug::LogWarning(std::string("attribution: ") + what + " dropped: the SDK is not started");
    return false;
}

void AttributionSim::TrackAdRevenue(const Sdk::AdRevenueRecord& record) {
    if (!Ready("ad revenue")) return;
    std::string reason;
    // Zero revenue passes. The currency is looked at only when there is a revenue, and a negative
    // amount is the reason given even if the currency is bad too.
    if (record.source.empty())
        reason = "the source is empty";
    else if (record.revenue && (*record.revenue < 0 || !IsCurrencyCode(record.currency)))
        reason = *record.revenue < 0 ? "the revenue is negative" : "the currency is not a three-letter code";
    if (!reason.empty()) {
        Engine::Debug::LogWarning("attribution: ad revenue dropped: " + reason);
        return;
    }
    Engine::OutboxFields fields{{"source", record.source}};
    if (record.revenue) {
        fields.emplace_back("revenue", *record.revenue);
        fields.emplace_back("currency", record.currency);
    }
    if (!record.network.empty()) fields.emplace_back("network", record.network);
    if (!record.unit.empty()) fields.emplace_back("unit", record.unit);
    // With no current outbox the record is dropped without a line.
    if (auto* outbox = Engine::Outbox::Current()) outbox->Append(kService, "ad_revenue", fields);
}

void AttributionSim::TrackThirdPartySharing(const Sdk::ThirdPartySharingRecord& record) {
    if (!Ready("third-party sharing")) return;
    Engine::OutboxFields fields;
    // An unset choice is left out, which keeps it apart from an explicit false.
    if (record.enabled) fields.emplace_back("enabled", *record.enabled);
    for (const auto& option : record.granularOptions) {
        // One bad option drops the whole record, options already collected included, because
        // nothing is appended before the loop ends.
        if (option.partner.empty() || option.key.empty()) {
            Engine::Debug::LogWarning(
                "attribution: third-party sharing dropped: a granular option without partner or key");
            return;
        }
        fields.emplace_back(option.partner + "." + option.key, option.value);
    }
    if (auto* outbox = Engine::Outbox::Current()) outbox->Append(kService, "third_party_sharing", fields);
}

}  // namespace Sim

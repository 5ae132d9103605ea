/*
 * Checks analytics events against format rules and appends the ones that pass to the current
 * outbox under the "product" service. Each New…Event method builds a reason string that stays
 * empty while the event is well formed, hands it to Accept, and calls Send only if Accept agrees.
 * Accept also demands a successful Initialize, so events raised before it are turned down.
 * Impressions from the mediation side take a shorter path that skips Accept and needs a
 * subscription as well as the start.
 */
#include "platform/sim/ProductAnalyticsSim.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

constexpr std::string_view kService = "product";

bool IsPartCharacter(char c) {
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case '-':
        case '_':
        case '.':
        case '(':
        case ')':
        case '!':
        case '?':
            return true;
        default:
            return false;
    }
}

// Keeps empty pieces, so "a::b" gives "a", "", "b" and an empty id gives one empty part; the
// validity check can then reject them. The views point into the caller's text and must not outlive
// it.
std::vector<std::string_view> SplitParts(std::string_view id) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = id.find(':', start);
        parts.push_back(id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return parts;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool ProductAnalyticsSim::IsValidPart(std::string_view part) {
    // The size counts bytes, not characters.
    if (part.empty() || part.size() > 64) return false;
    for (char c : part)
        if (!IsPartCharacter(c)) return false;
    return true;
}

void ProductAnalyticsSim::Initialize() {
    switch (DrawStart(Settings(), "analytics")) {
        case StartOutcome::Ok:
            initialized_ = true;
            Engine::Debug::Log("product analytics: initialized");
            break;
        case StartOutcome::Fail:
            Engine::Debug::LogWarning("product analytics: initialize failed: the SDK could not read its game keys");
            break;
        // Leaves no log line and no flag, so the app can tell only by IsInitialized staying false.
        case StartOutcome::Silent:
            break;
        case StartOutcome::Throw:
            throw std::runtime_error("product analytics: initialize threw");
    }
}

// A fault in the event itself takes precedence over the missing start in the warning. Either one
// adds one to rejected_.
bool ProductAnalyticsSim::Accept(std::string_view what, const std::string& reason) {
    if (reason.empty() && initialized_) return true;
    ++rejected_;
    Engine::Debug::LogWarning("product analytics: " + std::string(what) +
                              " rejected: " + (reason.empty() ? std::string("the SDK is not initialized") : reason));
    return false;
}

void ProductAnalyticsSim::Send(std::string_view name, const Engine::OutboxFields& fields) {
    // Without a current outbox the event is dropped quietly and does not count as rejected.
    if (auto* outbox = Engine::Outbox::Current()) outbox->Append(kService, name, fields);
}

void ProductAnalyticsSim::NewProgressionEvent(Sdk::ProgressionStatus status, std::string_view progression01,
                                              std::string_view progression02, std::string_view progression03) {
    std::string reason;
    const std::string_view parts[] = {progression01, progression02, progression03};
    std::string name;
    // Stops at the first fault, so the warning names just one. Valid parts are joined on the way:
    // "w1", "l2", "" becomes "w1:l2".
    for (int i = 0; i < 3 && reason.empty(); ++i) {
        std::string label = "progression0" + std::to_string(i + 1);
        if (parts[i].empty()) {
            if (i == 0) reason = label + " is empty";
            // A later part without the one before it is not allowed either.
            for (int j = i + 1; j < 3 && reason.empty(); ++j)
                if (!parts[j].empty()) reason = "progression0" + std::to_string(j + 1) + " set without " + label;
            // An empty part ends the name. With "w1", "", "l3" the inner loop finds part three
            // filled and the reason reads "progression03 set without progression02".
            break;
        }
        if (!IsValidPart(parts[i]))
            reason = label + " " + Quoted(parts[i]) + " is not 1 to 64 of letters, digits, blanks and -_.()!?";
        else
            name += (name.empty() ? "" : ":") + std::string(parts[i]);
    }
    if (!Accept("progression event", reason)) return;
    Send(name, {{"status", Sdk::NameOf(status)}});
}

void ProductAnalyticsSim::NewDesignEvent(std::string_view eventId) {
    std::string reason;
    auto parts = SplitParts(eventId);
    // Six parts, as in "a:b:c:d:e:f", fail here, and the loop below then keeps this reason.
    if (parts.size() > 5) reason = "event id " + Quoted(eventId) + " has more than five parts";
    for (std::string_view part : parts)
        if (reason.empty() && !IsValidPart(part))
            reason = "event id part " + Quoted(part) + " is not 1 to 64 of letters, digits, blanks and -_.()!?";
    if (!Accept("design event", reason)) return;
    Send(eventId, {});
}

void ProductAnalyticsSim::NewErrorEvent(Sdk::ErrorSeverity severity, std::string_view message) {
    std::string reason;
    // Exactly 8192 bytes still pass, and so does an empty message. The text below spells the limit
    // out, so change it together with kMaxErrorMessage.
    if (message.size() > kMaxErrorMessage)
        reason = "message of " + std::to_string(message.size()) + " characters is longer than 8192";
    if (!Accept("error event", reason)) return;
    Send(message, {{"severity", Sdk::NameOf(severity)}});
}

void ProductAnalyticsSim::NewAdEvent(Sdk::AdAction action, Sdk::AdType type, std::string_view sdkName,
                                     std::string_view placement) {
    std::string reason;
    // Emptiness has to be caught here, since the loop below never runs for an empty name.
    bool sdkOk = !sdkName.empty() && sdkName.size() <= 64;
    for (char c : sdkName)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            sdkOk = false;
    if (!sdkOk)
        reason = "ad SDK name " + Quoted(sdkName) + " is not lower-case letters, digits and _";
    else if (!IsValidPart(placement))
        reason = "placement " + Quoted(placement) + " is not 1 to 64 of letters, digits, blanks and -_.()!?";
    if (!Accept("ad event", reason)) return;
    Send("ad", {{"action", Sdk::NameOf(action)},
                {"type", Sdk::NameOf(type)},
                {"sdk", std::string(sdkName)},
                {"placement", std::string(placement)}});
}

void ProductAnalyticsSim::OnMediationImpression(const Sdk::MediationAdInfo& ad) {
    // Returns without a warning or a count in rejected_, as the app did not send this event
    // itself.
    if (!subscribed_ || !initialized_) return;
    Send("impression", {{"ad_network", ad.networkName},
                        {"ad_format", ad.format},
                        {"ad_unit", ad.adUnitIdentifier},
                        {"revenue", ad.revenue},
                        {"precision", ad.revenuePrecision}});
}

}  // namespace Sim

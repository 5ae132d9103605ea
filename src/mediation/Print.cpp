/*
 * Joins message parts into one line and logs it when the SDKManager asks for verbose logging; with
 * no SDKManager nothing is logged.
 */
#include "mediation/Print.h"

#include "mediation/SDKManager.h"
#include "platform/engine/Log.h"

namespace QuorvelMediation {

namespace {

template <typename Parts>
std::string JoinParts(const Parts& parts) {
    std::string text;
    for (std::string_view part : parts) {
        // Tests the text so far, not the position: "" then "a" gives "a", while "a" then "b" gives
        // "a : b".
        if (text.empty())
            text = part;
        else
            (text += " : ") += part;
    }
    return text;
}

}  // namespace

std::string Print::Join(std::initializer_list<std::string_view> messages) { return JoinParts(messages); }
std::string Print::Join(const std::vector<std::string>& messages) { return JoinParts(messages); }

void Print::Message(std::initializer_list<std::string_view> messages) {
    // The join is skipped altogether when logging is off.
    if (Verbose()) Engine::Debug::Log(Join(messages));
}

void Print::Message(const std::vector<std::string>& messages) {
    if (Verbose()) Engine::Debug::Log(Join(messages));
}

bool Print::Verbose() {
    SDKManager* sdk = SDKManager::Instance.Get();
    return sdk && sdk->VerboseLogging();
}

}  // namespace QuorvelMediation

/*
 * Hands the component's settings to the attribution SDK, from Start when startManually is off,
 * otherwise when StartSdk is called from outside.
 */
#include "adapters/AttributionComponent.h"

#include "platform/engine/Services.h"

namespace QuorvelMediation {

using namespace Engine;

bool AttributionComponent::StartSdk() {
    Sdk::Attribution* sdk = Services::Current().attribution;
    if (!sdk) return false;
    sdk->Start({appToken, environment, logLevel});
    return true;
}

// The field is written first, so a level chosen while there is no SDK still goes out with a later
// StartSdk.
void AttributionComponent::SetLogLevel(Sdk::AttributionLogLevel level) {
    logLevel = level;
    if (Sdk::Attribution* sdk = Services::Current().attribution) sdk->SetLogLevel(level);
}

void AttributionComponent::Start() {
    if (!startManually) StartSdk();
}

void AttributionComponent::Inspect(Inspector& in) {
    in.Field("appToken", appToken);
    in.Field("environment", environment);
    in.Field("logLevel", logLevel);
    in.Field("startManually", startManually);
    in.Operation("StartSdk", [this] { StartSdk(); });
}

}  // namespace QuorvelMediation

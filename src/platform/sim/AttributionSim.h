#pragma once
// The attribution SDK without a device. It starts with the app's token and an environment (a token
// that is not the service's 12 lower-case letters and digits refuses the start) and writes ad
// revenue and third-party sharing records to the "attribution" outbox; before a successful start
// every record is dropped with a warning line, as the real SDK does. The token is never logged.
// How the start ends follows the `attribution` start setting.

#include <string>

#include "platform/sdk/Attribution.h"

namespace Sim {

class AttributionSim : public Sdk::Attribution {
public:
    void Start(const Sdk::AttributionConfig& config) override;
    bool IsStarted() const override { return started_; }
    void SetLogLevel(Sdk::AttributionLogLevel level) override { logLevel_ = level; }
    void TrackAdRevenue(const Sdk::AdRevenueRecord& record) override;
    void TrackThirdPartySharing(const Sdk::ThirdPartySharingRecord& record) override;

    Sdk::AttributionEnvironment environment() const { return environment_; }
    Sdk::AttributionLogLevel logLevel() const { return logLevel_; }

    static bool IsValidAppToken(const std::string& token);

private:
    bool Ready(const char* what);

    bool started_ = false;
    Sdk::AttributionEnvironment environment_ = Sdk::AttributionEnvironment::Production;
    Sdk::AttributionLogLevel logLevel_ = Sdk::AttributionLogLevel::Info;
};

}  // namespace Sim

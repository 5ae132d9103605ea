#pragma once
// The attribution SDK's scene component in the start-up scene: the app's token, the environment
// and the SDK's log level, set in the editor. The start-up sequence sets the environment and starts
// the SDK with them (StartSdk). The token is the app's secret: a setting, never logged.

#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/sdk/Attribution.h"

namespace QuorvelMediation {

class AttributionComponent : public Engine::MonoBehaviour {
public:
    std::string appToken;
    Sdk::AttributionEnvironment environment = Sdk::AttributionEnvironment::Production;
    Sdk::AttributionLogLevel logLevel = Sdk::AttributionLogLevel::Info;
    // Started by the start-up sequence, not when the component wakes.
    bool startManually = true;

    // Starts the SDK with this component's token, environment and log level; false when there is
    // no attribution SDK on the device.
    bool StartSdk();
    // The log level, on the component and in the SDK.
    void SetLogLevel(Sdk::AttributionLogLevel level);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
};

}  // namespace QuorvelMediation

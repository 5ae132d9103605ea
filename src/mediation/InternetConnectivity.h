#pragma once
// A one-shot ping probe: asks whether the network answers within a time-out and below a ping
// threshold, tells its caller, then destroys its own object.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class InternetConnectivity : public Engine::MonoBehaviour {
public:
    using Action = std::function<void(bool answeredInTime, const Android::Ping& ping)>;

    float timeOut = 1.0f;
    int64_t ping = 130;  // the threshold, milliseconds
    float tempTime = 0.f;
    bool busy = false;
    // Where the probe pings: any always-reachable public address serves (a public DNS resolver).
    std::string PingAddress = "8.8.8.8";

    void CheckInternetConnection(float to, int64_t p, Action action);
    // Starts the probe for an address without touching timeOut, ping or busy.
    void CheckPing(const std::string& ip, Action action);

    void Inspect(Engine::Inspector& in) override;

private:
    Engine::Routine Probe(std::string ip, Action action);
    void Finish(const Android::Ping& platformPing, const Action& action);
};

}  // namespace QuorvelMediation

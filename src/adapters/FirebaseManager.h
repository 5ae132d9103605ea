#pragma once
// Starts the app-analytics and remote-configuration SDK during the plug-in start-up: checks its
// platform dependencies, registers the remote keys' defaults, fetches and activates the server's
// values and reports the outcome as the plug-in status `FirebaseInitialized`. It is the one place
// every remote value is read through (GetKey), and it holds three settings the whole layer
// consults: the review flag, the verbosity switch and the ping threshold (editor values, never taken
// from the remote keys of the same names).

#include <cstdint>
#include <string_view>

#include "platform/engine/MonoBehaviour.h"
#include "platform/sdk/ConfigValue.h"
#include "platform/sdk/RemoteConfig.h"

namespace QuorvelMediation {

class FirebaseManager : public Engine::MonoBehaviour {
public:
    // Editor values.
    bool ReviewBool = false;
    bool ShowVerbose = false;
    int64_t PingThreshold = 120;

    // Set once the dependency check found the SDK usable (the SDK's default application).
    bool app = false;

    // The plug-in start: status InProgress, then the dependency check, whose answer arrives on a
    // worker thread.
    void ConfigFireBase();
    // The dependency check's continuation (on its worker thread): defaults registered, then fetched.
    void InitializeAnalytics();
    void FetchDataAsync();
    void FetchComplete(const Sdk::TaskResult& fetchTask);
    void InitializeFirebaseVariables();
    // The app-analytics consent settings: all four granted for '1', else all denied.
    void SendFirebaseConsentDetail(char ad_Personalization);

    // The service's current value of `key`: the active fetched value, else the registered default;
    // before the service started (or without one), the key's coded default. A reading that does
    // not parse as the type asked for answers with the coded default and writes one error line
    // naming the key and the value.
    static Engine::ConfigValue GetKey(std::string_view key);

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace QuorvelMediation

#pragma once
// The outside world as the running app sees it: one table of the services the device and the SDKs
// provide. The host fills a table and installs it as a whole with a ScopedServices for as long as
// it runs the app; taking the scope down puts the previous table back, so no service outlives the
// thing that provides it and none is left pointing at a gone host.
//
// Game and engine code reach a service through its own front (PlayerPrefs, Haptics::Current(),
// Outbox::Current(), Debug), which reads this table. An empty entry means "none installed": each
// front says what it does then (an in-memory store, a counting simulator, standard error).
//
// The layer's SDKs (the two ad networks, consent, app and product analytics, attribution, the
// remote-configuration client) take their places here as their interfaces arrive: one entry per
// kind, filled with its simulator by the headless host and with the real one on a device.

#include <functional>
#include <map>
#include <string>

namespace Sdk {
class AppAnalytics;
class Attribution;
class ConsentKit;
class DirectAdNetwork;
class MediationAds;
class MediationConsent;
class ProductAnalytics;
class RemoteConfig;
}  // namespace Sdk
namespace Sim {
struct SimSettings;
}
namespace Android {
class AndroidBridge;
}

namespace Engine {

class Haptics;
class Inspector;
class LogSink;
class Outbox;
class PrefsStore;
class RemoteConfigServer;

struct Services {
    PrefsStore* prefs = nullptr;                // the game's preferences (PlayerPrefs)
    PrefsStore* androidDefaultPrefs = nullptr;  // the device's default shared preferences
    Haptics* haptics = nullptr;
    Outbox* outbox = nullptr;  // where the analytics services put what they send
    LogSink* log = nullptr;
    RemoteConfigServer* remoteConfig = nullptr;    // the (simulated) remote-configuration server
    Sdk::RemoteConfig* remoteConfigSdk = nullptr;  // the app's client of that server (the SDK)
    // Analytics and consent SDKs.
    Sdk::ProductAnalytics* productAnalytics = nullptr;
    Sdk::AppAnalytics* appAnalytics = nullptr;
    Sdk::Attribution* attribution = nullptr;
    Sdk::ConsentKit* consentKit = nullptr;
    Sdk::MediationConsent* mediationConsent = nullptr;  // the consent part of the mediation SDK
    // The two ad networks' SDKs.
    Sdk::DirectAdNetwork* directAds = nullptr;
    Sdk::MediationAds* mediationAds = nullptr;
    Sim::SimSettings* simSettings = nullptr;    // how the simulated outside world behaves
    Android::AndroidBridge* android = nullptr;  // the device: toast, dialog, memory, network…

    // Static fields the host shows beside the game's own, by class name ("Haptics.pulses": what the
    // device felt). Looked up before the classes registered with StaticInspection.
    using InspectFn = std::function<void(Inspector&)>;
    const std::map<std::string, InspectFn, std::less<>>* hostStatics = nullptr;

    // The table installed now (every entry empty when no host has installed one).
    static const Services& Current();

    // Replaces one entry of the installed table; for a test of one piece that needs one service.
    // The host installs whole tables with ScopedServices instead. Returns the entry before.
    template <typename T>
    static T* Replace(T* Services::*entry, T* value) {
        T* previous = Installed().*entry;
        Installed().*entry = value;
        return previous;
    }

private:
    friend class ScopedServices;
    static Services& Installed();
};

class ScopedServices {
public:
    explicit ScopedServices(const Services& services) : previous_(Services::Current()) {
        Services::Installed() = services;
    }
    ~ScopedServices() { Services::Installed() = previous_; }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};

}  // namespace Engine

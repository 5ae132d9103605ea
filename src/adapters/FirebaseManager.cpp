#include "adapters/FirebaseManager.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Services.h"
#include "platform/sdk/AppAnalytics.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// Bad remote values already reported, so that a value read every frame costs one line, not one a
// frame. Readings happen on the main thread; the lock keeps a worker's reading safe all the same.
std::mutex reportedMutex;
std::set<std::string> reported;
const AppStatics::Reset kResetReported{[] {
    std::lock_guard lock(reportedMutex);
    reported.clear();
}};

std::optional<BoxedDefault> CodedDefault(std::string_view key) {
    for (auto& [name, value] : CustomAdsScript::AddRemoteConfigDefaultValues())
        if (name == key) return value;
    return std::nullopt;
}

// The value as it can be shown on one log line: control characters and quotes escaped.
std::string Shown(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += fmt::format("\\{}", static_cast<char>(c));
        else if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

void ReportFormatError(const ConfigValue& value, std::string_view asType) {
    {
        std::lock_guard lock(reportedMutex);
        if (!reported.insert(value.key + '\n' + value.text + '\n' + std::string(asType)).second) return;
    }
    Debug::LogError(fmt::format("FirebaseManager: remote value \"{}\" under \"{}\" is no {}; the default {} stands",
                                Shown(value.text), value.key, asType, value.fallback));
}

Sdk::RemoteConfig* Service() { return Services::Current().remoteConfigSdk; }

// The start status is the start-up sequencer's, which polls it on the main thread; whatever thread
// learns the outcome, the write happens there.
void SetStatus(InitializationProcess status) {
    auto write = [status] {
        SDKManager* manager = SDKManager::Instance.Get();
        PluginsInitializerScript* plugins = manager ? manager->pluginsInitializerScript.Get() : nullptr;
        if (plugins) plugins->FirebaseInitialized = status;
    };
    if (MainThread::IsCurrent())
        write();
    else
        MainThread::Post(write);
}

// The device's local date and time of a moment given in seconds since the epoch.
std::string DateTimeText(double epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &utc);
    return buf;
}

}  // namespace

ConfigValue FirebaseManager::GetKey(std::string_view key) {
    std::optional<BoxedDefault> coded = CodedDefault(key);
    ConfigValue value;
    if (Sdk::RemoteConfig* service = Service()) value = service->GetValue(key);
    // Before the service has its defaults (or when it never started) the callers still read the
    // key table's defaults.
    if (value.source == ConfigValue::Source::Static && coded) value = ConfigValue::FromDefault(*coded);
    value.key = std::string(key);
    value.fallback = coded ? ConfigValue::TextOf(*coded) : std::string();
    value.onFormatError = &ReportFormatError;
    return value;
}

void FirebaseManager::ConfigFireBase() {
    SetStatus(InitializationProcess::InProgress);
    Sdk::RemoteConfig* service = Service();
    if (!service) {
        // No SDK on this device: the same outcome as its dependencies missing.
        Debug::LogError("Could not resolve all Firebase dependencies: " +
                        std::string(Sdk::NameOf(Sdk::DependencyStatus::UnavailableMissing)));
        SetStatus(InitializationProcess::Failed);
        return;
    }
    Ref<FirebaseManager> self(this);
    // The answer comes on a worker thread.
    service->CheckAndFixDependencies([self](Sdk::DependencyStatus status) {
        FirebaseManager* manager = self.Get();
        if (!manager) return;
        if (status == Sdk::DependencyStatus::Available) {
            MainThread::Post([self] {
                if (self) self->app = true;
            });
            manager->InitializeAnalytics();
        } else {
            SetStatus(InitializationProcess::Failed);
            Debug::LogError("Could not resolve all Firebase dependencies: " + std::string(Sdk::NameOf(status)));
        }
    });
}

void FirebaseManager::InitializeAnalytics() {
    // Analytics collection on, for the whole run. App analytics is a main-thread service, so the
    // switch is posted there rather than thrown at it from this worker.
    MainThread::Post([] {
        if (Sdk::AppAnalytics* analytics = Services::Current().appAnalytics)
            analytics->SetAnalyticsCollectionEnabled(true);
    });
    auto defaults = CustomAdsScript::AddRemoteConfigDefaultValues();
    Print::Message({"FirebaseTag", "Default Values"});
    Ref<FirebaseManager> self(this);
    Sdk::Defaults registered = defaults;
    Service()->SetDefaults(std::move(registered), [self, defaults](const Sdk::TaskResult&) {
        MainThread::Post([self, defaults] {
            if (!self) return;
            Print::Message({"FirebaseTag", "Default Values Are Set"});
            for (const auto& [key, value] : defaults)
                Print::Message({"FirebaseTag", "Key", key, "Value", ConfigValue::TextOf(value)});
            self->FetchDataAsync();
        });
    });
}

void FirebaseManager::FetchDataAsync() {
    Print::Message({"FirebaseTag", "Fetching data"});
    Ref<FirebaseManager> self(this);
    // A cache expiry of zero: always ask the server, never take a cached answer.
    Service()->Fetch(0.0, [self](const Sdk::TaskResult& task) {
        MainThread::Post([self, task] {
            if (self) self->FetchComplete(task);
        });
    });
}

void FirebaseManager::FetchComplete(const Sdk::TaskResult& fetchTask) {
    Sdk::RemoteConfig* service = Service();
    if (!service) return;
    if (!fetchTask.completed) {
        SetStatus(InitializationProcess::Failed);
        Print::Message({"FirebaseTag", "Fetch Failed", fetchTask.error});
    }
    Sdk::ConfigInfo info = service->Info();
    switch (info.lastFetchStatus) {
        case Sdk::LastFetchStatus::Success: {
            Ref<FirebaseManager> self(this);
            service->Activate([self](bool) {
                MainThread::Post([self] {
                    if (!self) return;
                    Print::Message({"FirebaseTag", "Remote data loaded and ready in"});
                    self->InitializeFirebaseVariables();
                });
            });
            break;
        }
        case Sdk::LastFetchStatus::Failure:
            SetStatus(InitializationProcess::Failed);
            if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Throttled)
                Print::Message({"FirebaseTag", "Fetch throttled until " + DateTimeText(info.throttledEndTime)});
            else if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Error)
                Print::Message({"FirebaseTag", "Fetch failed for unknown reason"});
            break;
        case Sdk::LastFetchStatus::Pending:
            SetStatus(InitializationProcess::Failed);
            Print::Message({"FirebaseTag", "Latest Fetch call still pending."});
            break;
    }
}

void FirebaseManager::InitializeFirebaseVariables() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->PrintRemoteValues();
    SetStatus(InitializationProcess::Successfull);
    if (SDKManager* manager = SDKManager::Instance.Get()) manager->SetVerbose(ShowVerbose);
}

void FirebaseManager::SendFirebaseConsentDetail(char ad_Personalization) {
    Sdk::AppAnalytics* analytics = Services::Current().appAnalytics;
    if (!analytics) return;
    auto status = ad_Personalization == '1' ? Sdk::ConsentStatus::Granted : Sdk::ConsentStatus::Denied;
    analytics->SetConsent({{Sdk::ConsentType::AnalyticsStorage, status},
                           {Sdk::ConsentType::AdStorage, status},
                           {Sdk::ConsentType::AdUserData, status},
                           {Sdk::ConsentType::AdPersonalization, status}});
}

void FirebaseManager::Inspect(Inspector& in) {
    in.Field("ReviewBool", ReviewBool);
    in.Field("ShowVerbose", ShowVerbose);
    in.Field("PingThreshold", PingThreshold);
    in.Field("app", app);
    in.Operation("ConfigFireBase", [this] { ConfigFireBase(); });
    in.Operation("SendFirebaseConsentDetail",
                 [this](int personalised) { SendFirebaseConsentDetail(personalised ? '1' : '0'); });
}

}  // namespace QuorvelMediation

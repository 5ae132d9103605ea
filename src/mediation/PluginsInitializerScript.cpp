/*
 * Runs the plug-in starts strictly in sequence and decides when start-up is over.
 * StartInitializingPlugins launches InitialzeThisPlugin for one entry of PluginOrder and waits on
 * CurrentProcess; that routine calls the start operation and waits on the plug-in's own status
 * field, which the operation fills at once or an adapter fills later. After the last entry
 * CheckSDKStatusToProceed polls the six status fields and, when they are all finished, sets off
 * the follow-up steps. The routines share their progress through the component's fields and are
 * launched on the SDKManager, which must therefore exist first.
 */
#include "mediation/PluginsInitializerScript.h"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/AttributionComponent.h"
#include "adapters/FirebaseManager.h"
#include "adapters/GDPRConsentHandler.h"
#include "adapters/ReportedFailure.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/LoadingScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ProductAnalytics.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// Looks the value up in its EnumNames table; a value the table lacks comes out as its number, so a
// log line can still be written for it.
template <typename E>
std::string EnumText(E value) {
    for (const EnumName& n : EnumNames(value))
        if (n.value == static_cast<int>(value)) return n.name;
    return std::to_string(static_cast<int>(value));
}

// Throws when no SDKManager is registered. Inside a start operation the throw is caught by
// InitialzeThisPlugin and marks that plug-in Failed.
SDKManager& Facade() {
    SDKManager* sdk = SDKManager::Instance.Get();
    if (!sdk) throw std::logic_error("no SDKManager in the start-up scene");
    return *sdk;
}

// A start operation that cannot reach its component fails the way a throwing SDK does.
template <typename T>
T& Required(const Ref<T>& ref, const char* what) {
    // The text in `what` ends up in the error line, for example "no AdsManager in the start-up
    // scene".
    if (!ref) throw std::logic_error(std::string("no ") + what + " in the start-up scene");
    return *ref.Get();
}

// Used for the error line alone; the strings follow the spelling of the methods they name.
const char* StartOperationName(PluginsInUse plugin) {
    switch (plugin) {
        case PluginsInUse::Max:
            return "InitialzeMaxMediation";
        case PluginsInUse::Admob:
            return "InitialzeAdmob";
        case PluginsInUse::GA:
            return "InitialzeGameAnalytics";
        case PluginsInUse::Adjust:
            return "InitialzeAdjust";
        case PluginsInUse::Firebase:
            return "InitialzeFirebase";
        case PluginsInUse::GDPR:
            return "InitializeGDPR";
    }
    return "";
}

}  // namespace

std::string NameOf(PluginsInUse plugin) { return EnumText(plugin); }
std::string NameOf(InitializationProcess status) { return EnumText(status); }

// Hands out a pointer into this component, so that one routine can write and watch whichever field
// belongs to the plug-in. The pointer is good only as long as the component lives.
InitializationProcess* PluginsInitializerScript::StatusOf(PluginsInUse plugin) {
    switch (plugin) {
        case PluginsInUse::Max:
            return &MaxMediationIsInitialized;
        case PluginsInUse::Admob:
            return &AdmobIsInitialized;
        case PluginsInUse::GA:
            return &GameAnalyticsInitialization;
        case PluginsInUse::Adjust:
            return &AdjustInitialization;
        case PluginsInUse::Firebase:
            return &FirebaseInitialized;
        case PluginsInUse::GDPR:
            return &GDPRInitialization;
    }
    return nullptr;
}

void PluginsInitializerScript::Start() { LastTime = 0.f; }

void PluginsInitializerScript::Update() {
    // The clock stops at completion, which leaves TimeTaken holding the length of the whole
    // start-up.
    if (AllSDKInitialized != InitializationProcess::Successfull) TimeTaken += Time::deltaTime();
}

// ---- the routines

// The plug-ins PluginOrder leaves out, by name ("Adjust, GA"); empty when it lists all six.
std::string PluginsInitializerScript::MissingFromOrder() const {
    std::string missing;
    // Compares by number and walks the enum table, so the names come in table order and an entry
    // listed twice in PluginOrder makes no difference.
    for (const EnumName& plugin : EnumNames(PluginsInUse{})) {
        bool listed = false;
        for (PluginsInUse entry : PluginOrder)
            listed = listed || static_cast<int>(entry) == plugin.value;
        if (!listed) missing += (missing.empty() ? "" : ", ") + std::string(plugin.name);
    }
    return missing;
}

Routine PluginsInitializerScript::StartInitializingPlugins() {
    // A plug-in the order leaves out never starts, so start-up can never complete and the splash
    // screen waits for good: say so once, plainly, whatever the verbose setting.
    if (std::string missing = MissingFromOrder(); !missing.empty())
        Debug::LogError("Start-up cannot complete: PluginOrder does not list " + missing +
                        ", so the splash screen will wait for it for ever");
    for (PluginsInUse plugin : PluginOrder)
        Print::Message({Print::SDKTag, "Order", NameOf(plugin)});
    Print::Message({Print::SDKTag, std::string(70, '-')});
    // AllSDKInitialized stays None during this second; it turns InProgress just before the first
    // plug-in starts.
    co_await WaitForSeconds(1.f);
    AllSDKInitialized = InitializationProcess::InProgress;
    Print::Message({Print::SDKTag, "Initializing......."});
    for (PluginsInUse plugin : PluginOrder) {
        Facade().StartCoroutine(InitialzeThisPlugin(plugin));
        // InitialzeThisPlugin sets CurrentProcess to InProgress before its first wait. This
        // condition relies on that: the finished value of the previous plug-in would otherwise let
        // the next one start too early.
        co_await WaitUntil([this] { return IsFinished(CurrentProcess); });
    }
    Facade().StartCoroutine(CheckSDKStatusToProceed());
}

Routine PluginsInitializerScript::InitialzeThisPlugin(PluginsInUse value) {
    // A value outside the six has no field: nothing is started and CurrentProcess keeps what the
    // previous plug-in left there.
    if (InitializationProcess* status = StatusOf(value)) {
        *status = InitializationProcess::InProgress;
        // Both states are set before the start operation runs, because an operation may finish on
        // the spot; setting them afterwards would overwrite its result.
        CurrentProcess = InitializationProcess::InProgress;
        // A start that throws (an SDK failing inside its own start, a component missing) is the
        // plug-in failing: reported here and the sequence goes on, as for any other failure.
        try {
            switch (value) {
                case PluginsInUse::Max:
                    InitialzeMaxMediation();
                    break;
                case PluginsInUse::Admob:
                    InitialzeAdmob();
                    break;
                case PluginsInUse::GA:
                    InitialzeGameAnalytics();
                    break;
                case PluginsInUse::Adjust:
                    InitialzeAdjust();
                    break;
                case PluginsInUse::Firebase:
                    InitialzeFirebase();
                    break;
                case PluginsInUse::GDPR:
                    InitializeGDPR();
                    break;
            }
        } catch (...) {
            *status = InitializationProcess::Failed;
            Print::Message({Print::ErrorTag, StartOperationName(value), DescribeFailure(std::current_exception())});
        }
        // Passes at once when the operation has already written a result or has thrown. Otherwise
        // an adapter has to bring the field to a finished state, since this wait has no time limit
        // of its own.
        co_await WaitUntil([status] { return IsFinished(*status); });
        // Releases the wait in StartInitializingPlugins. The failure is copied as it is, and
        // Failed lets the sequence go on just as Successfull does.
        CurrentProcess = *status;
    }
    // TimeTaken runs across all plug-ins, so the difference is this one's share: 7.5 now and 5.0
    // at the previous finish logs 2.5.
    Print::Message({Print::SDKTag, "Plugin", NameOf(value), "Status", NameOf(CurrentProcess), "Time Taken",
                    fmt::format("{:.1f}", TimeTaken - LastTime)});
    LastTime = TimeTaken;
}

Routine PluginsInitializerScript::CheckSDKStatusToProceed() {
    // Ends the chain of checks: the routine launches itself again even after success, and that
    // last run stops here, so the follow-up steps happen once.
    if (AllSDKInitialized != InitializationProcess::InProgress) co_return;
    bool passed = true;
    for (InitializationProcess status : {GameAnalyticsInitialization, FirebaseInitialized, AdmobIsInitialized,
                                         MaxMediationIsInitialized, GDPRInitialization, AdjustInitialization}) {
        // Finished includes Failed, so a plug-in that could not start does not hold back
        // completion.
        if (!IsFinished(status)) {
            passed = false;
            break;
        }
    }
    SDKManager& sdk = Facade();
    bool usingLoading = sdk.loadingScript && sdk.loadingScript->IsUsingLoading;
    // With the loading screen in use the pause comes before the state changes, so completion is
    // announced a second later; without it the state changes first. The result in `passed` was
    // taken before the pause.
    if (usingLoading) co_await WaitForSecondsRealtime(1.f);
    AllSDKInitialized = passed ? InitializationProcess::Successfull : InitializationProcess::InProgress;
    if (passed) {
        sdk.StartCheckingInternetConnection = true;
        // The condition is false while the session number is 1 and true from 2 on.
        // AppOpenForMainMenu is called either way, because it also schedules AppOpenShown.
        sdk.AppOpenForMainMenu(CustomAdsScript::SeassionNumber() > 1);
        if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->ConsentCallBack();
        if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->ResetTimerOnStartAdTime();
    }
    Print::Message(
        {Print::SDKTag, "All Plugins", NameOf(AllSDKInitialized), "Time Takken", fmt::format("{:.1f}", TimeTaken)});
    // Spaces out the polling when the loading screen's one-second pause has not already done so.
    if (!usingLoading) co_await WaitForSecondsRealtime(0.5f);
    sdk.StartCoroutine(CheckSDKStatusToProceed());
}

// ---- the six start operations

void PluginsInitializerScript::InitialzeMaxMediation() {
    // With DeviceCheck on, a memory size of 1024 fails and 1025 goes ahead. InitialzeAdmob and
    // SDKManager::IsDeviceValid use the same limit, so change the three together.
    SDKManager& sdk = Facade();
    if (sdk.DeviceCheck && Android::Current().SystemMemorySize() <= 1024) {
        MaxMediationIsInitialized = InitializationProcess::Failed;
        return;
    }
    AdsManager& gate = Required(sdk.adsManager, "AdsManager");
    // Returns with the status still InProgress; the adapter reports the outcome later.
    Required(gate.maxAds, "mediation network adapter").InitializeMaxMediation();
}

void PluginsInitializerScript::InitialzeAdmob() {
    SDKManager& sdk = Facade();
    if (sdk.DeviceCheck && Android::Current().SystemMemorySize() <= 1024) {
        // Writing Failed here ends the wait in InitialzeThisPlugin without the adapter being asked
        // for anything.
        AdmobIsInitialized = InitializationProcess::Failed;
        return;
    }
    AdsManager& gate = Required(sdk.adsManager, "AdsManager");
    Required(gate.AdmobManager, "direct network adapter").InitializeAdmob();
}

void PluginsInitializerScript::InitialzeGameAnalytics() {
    Sdk::ProductAnalytics* analytics = Services::Current().productAnalytics;
    // The throw becomes a Failed status in InitialzeThisPlugin, so a device without the SDK still
    // gets through start-up.
    if (!analytics) throw std::logic_error("no product-analytics SDK on this device");
    analytics->Initialize();
    analytics->SubscribeMediationImpressions();
    // The start is over at once; whether it worked is the SDK's to say, and a start it refused
    // shows as Failed rather than as a plug-in that works and then drops every event.
    GameAnalyticsInitialization =
        analytics->IsInitialized() ? InitializationProcess::Successfull : InitializationProcess::Failed;
}

void PluginsInitializerScript::InitialzeAdjust() {
    SDKManager& sdk = Facade();
    AttributionComponent& adjust = Required(sdk.adjust, "attribution component");
    // Chosen before StartSdk, so that the component already holds the environment when it starts.
    adjust.environment =
        sdk.InTestingMode ? ::Sdk::AttributionEnvironment::Sandbox : ::Sdk::AttributionEnvironment::Production;
    Print::Message({Print::SDKTag, "Adjust Environment", sdk.InTestingMode ? "Sandbox" : "Production"});
    if (!adjust.StartSdk()) throw std::logic_error("no attribution SDK on this device");
    ::Sdk::Attribution* attribution = Services::Current().attribution;
    // StartSdk returning true is not taken as success: the SDK itself is asked whether it has
    // started.
    AdjustInitialization =
        attribution && attribution->IsStarted() ? InitializationProcess::Successfull : InitializationProcess::Failed;
}

void PluginsInitializerScript::InitialzeFirebase() {
    // Writes no status here; the field stays InProgress until the component reports.
    Required(Facade().firebaseManager, "FirebaseManager").ConfigFireBase();
}

void PluginsInitializerScript::InitializeGDPR() {
    Required(Facade().gDPRConsentHandler, "GDPRConsentHandler").StartGDPRConsentInitialization();
}

void PluginsInitializerScript::Inspect(Inspector& in) {
    in.Field("PluginOrder", PluginOrder);
    in.Field("AllSDKInitialized", AllSDKInitialized);
    in.Field("GDPRInitialization", GDPRInitialization);
    in.Field("FirebaseInitialized", FirebaseInitialized);
    in.Field("AdmobIsInitialized", AdmobIsInitialized);
    in.Field("MaxMediationIsInitialized", MaxMediationIsInitialized);
    in.Field("GameAnalyticsInitialization", GameAnalyticsInitialization);
    in.Field("AdjustInitialization", AdjustInitialization);
    in.Field("CurrentProcess", CurrentProcess);
    in.Field("TimeTaken", TimeTaken);
    in.Field("LastTime", LastTime);
}

}  // namespace QuorvelMediation

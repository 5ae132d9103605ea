/*
 * Gives the game one object through which to reach the ad networks and the Android dialogs.
 * StartMediationPlugin sets off the ping, the plug-in sequence and the first ad loads side by
 * side; the loads wait until both ad networks have finished starting, then go one by one through
 * AdsCallingOrder. RequestAdWrapper carries out each load and passes its outcome back through the
 * gate's CurrentRequestInProcess, which the walk watches. The show and hide calls reach the
 * adapters through the AdsManager and skip an adapter that is absent.
 */
#include "mediation/SDKManager.h"

#include <exception>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/AttributionComponent.h"
#include "adapters/FirebaseManager.h"
#include "adapters/ReportedFailure.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/AdsOrderScriptable.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/InternetConnectivity.h"
#include "mediation/LoadingScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/RequestTimeOut.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/ProductAnalytics.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// Puts the static members back to null and false through AppStatics. They belong to no object, so
// destroying the SDKManager does not clear them; another static that must not carry over belongs
// here too.
const AppStatics::Reset kResetStatics{[] {
    SDKManager::Instance = nullptr;
    SDKManager::IsAdShowing = false;
    SDKManager::AppOpenShownOnMainMenu = false;
}};

// Runs a call into the Android bridge; a failure is logged as "Error In" : context : description
// and never reaches the caller.
template <typename Fn>
void CaughtAndroidCall(std::string_view context, Fn&& fn) {
    // Covers only what `fn` does before it returns. Work handed to RunOnUiThread is outside this
    // guard if it runs later.
    try {
        fn();
    } catch (...) {
        Print::Message({Print::ErrorTag, context, DescribeFailure(std::current_exception())});
    }
}

// One of the eight first-load requests: how it loads, where its outcome is written, the name of its
// time-out object and the line that says it started.
struct AdLoadRequest {
    // The lookup key: an AdsCallingOrder entry must match it letter for letter.
    std::string_view name;
    // A plain function pointer, which is why the lambdas in the table capture nothing and take the
    // gate as an argument.
    void (*load)(AdsManager& gate);
    // A pointer to member rather than to a field, so the table can be constant and is applied to
    // whichever gate is live.
    AdCallBack AdsManager::*status;
    std::string_view timeOutName;
    std::string_view startLog;
};

// A load asked of an adapter the gate does not hold is left to its time-out.
template <typename Adapter>
void LoadOn(const Ref<Adapter>& adapter, void (Adapter::*load)()) {
    if (Adapter* a = adapter.Get()) (a->*load)();
}

// The spelling of the names is part of the lookup. "MaxSqaureBanner" calls InitializeMRecAds and
// is followed through MaxSquareBannerCallBack; respelling the name here alone would leave an order
// entry with the old spelling unmatched.
constexpr AdLoadRequest kAdLoadRequests[] = {
    {"MaxBanner", [](AdsManager& g) { LoadOn(g.maxAds, &MediationNetworkAdapter::InitializeBannerAds); },
     &AdsManager::MaxBannerCallBack, "MaxBannerTimeOut", "Loading MaxBanner........."},
    {"AdmobBanner", [](AdsManager& g) { LoadOn(g.AdmobManager, &DirectNetworkAdapter::RequestBanners); },
     &AdsManager::AdmobBannerCallBack, "AdmobBannerTimeOut", "Loading AdmobBanner........."},
    {"MaxSqaureBanner", [](AdsManager& g) { LoadOn(g.maxAds, &MediationNetworkAdapter::InitializeMRecAds); },
     &AdsManager::MaxSquareBannerCallBack, "MaxSquareBannerTimeOut", "Loading MaxSqaureBanner........."},
    {"AdmobSqaureBanner", [](AdsManager& g) { LoadOn(g.AdmobManager, &DirectNetworkAdapter::RequestSqaureBanners); },
     &AdsManager::AdmobSquareBannerCallBack, "AdmobSqaureBannerTimeOut", "Loading AdmobSqaureBanner........."},
    {"AdmobIntersitial", [](AdsManager& g) { LoadOn(g.AdmobManager, &DirectNetworkAdapter::RequestInterstitial); },
     &AdsManager::AdmobIntersitialCallBack, "AdmobIntersitialTimeOut", "Loading AdmobIntersitial........."},
    {"MaxIntersitial", [](AdsManager& g) { LoadOn(g.maxAds, &MediationNetworkAdapter::LoadInterstitial); },
     &AdsManager::MaxIntersitialCallBack, "MaxIntersitialTimeOut", "Loading MaxIntersitial........."},
    {"MaxRewardedVideo", [](AdsManager& g) { LoadOn(g.maxAds, &MediationNetworkAdapter::LoadRewardedAd); },
     &AdsManager::MaxRewardedCallBack, "MaxRewardedVideoTimeOut", "Loading MaxRewardedVideo........."},
    {"AdmobRewardedVideo",
     [](AdsManager& g) { LoadOn(g.AdmobManager, &DirectNetworkAdapter::RequestRewardBasedVideo); },
     &AdsManager::AdmobRewardedCallBack, "AdmobRewardedVideoTimeOut", "Loading AdmobRewardedVideo........."},
};

// Names match exactly (ordinal, case-sensitive).
const AdLoadRequest* FindAdLoadRequest(std::string_view name) {
    for (const AdLoadRequest& row : kAdLoadRequests)
        if (row.name == name) return &row;
    // Null tells StartRequestingAds to log an error and RequestAdWrapper to end without a load.
    return nullptr;
}

// The three end states of a load. Any other status keeps the waiting routines waiting.
bool IsLoadOver(AdCallBack status) {
    return status == AdCallBack::Loaded || status == AdCallBack::Failed || status == AdCallBack::TimeOut;
}

// Falls back to the number for a status that has no name in the table.
std::string NameOf(AdCallBack status) {
    for (const EnumName& n : EnumNames(status))
        if (n.value == static_cast<int>(status)) return n.name;
    return std::to_string(static_cast<int>(status));
}

// A missing initializer counts as not finished, so the ad loads wait rather than start without the
// networks.
bool HasFinishedStarting(const Ref<PluginsInitializerScript>& plugins,
                         InitializationProcess PluginsInitializerScript::*field) {
    return plugins && IsFinished(plugins.Get()->*field);
}

}  // namespace

void SDKManager::Awake() {
    // The first instance to wake keeps the role; a later one does not replace it, though its
    // object survives scene loads as well.
    if (!Instance) Instance = this;
    Runtime::Current().DontDestroyOnLoad(gameObject());
}

// With DeviceCheck off the memory is not even read. With it on, 1024 is refused and 1025 accepted.
bool SDKManager::IsDeviceValid() const { return !DeviceCheck || Android::Current().SystemMemorySize() > 1024; }

// Without a firebaseManager the answer is false.
bool SDKManager::VerboseLogging() const { return firebaseManager && firebaseManager->ShowVerbose; }

// Null when either the gate or its adapter is missing, so callers need a single test.
MediationNetworkAdapter* SDKManager::MediationAdapter() const {
    return adsManager ? adsManager->maxAds.Get() : nullptr;
}

DirectNetworkAdapter* SDKManager::DirectAdapter() const {
    return adsManager ? adsManager->AdmobManager.Get() : nullptr;
}

// Passes the setting to whichever SDKs are present. It leaves the firebaseManager's ShowVerbose
// alone, which is what VerboseLogging reads.
void SDKManager::SetVerbose(bool value) {
    const Services& services = Services::Current();
    if (::Sdk::MediationAds* mediation = services.mediationAds) mediation->SetVerboseLogging(value);
    if (::Sdk::ProductAnalytics* product = services.productAnalytics)
        product->SetLogging(::Sdk::ProductAnalyticsLogging{value, value, value});
    if (AttributionComponent* attribution = adjust.Get())
        attribution->SetLogLevel(value ? ::Sdk::AttributionLogLevel::Verbose : ::Sdk::AttributionLogLevel::Suppress);
}

// ---- start-up

void SDKManager::StartMediationPlugin() {
    // The result is only logged; neither the plug-in sequence nor the ad loads wait for it.
    CheckInternetPing("Checking Ping", [](bool, const Android::Ping& ping) {
        Print::Message({Print::SDKTag, "Ping Value", std::to_string(ping.time())});
    });
    if (pluginsInitializerScript) StartCoroutine(pluginsInitializerScript->StartInitializingPlugins());
    // Launched right away but held back inside by the status waits, so it needs no signal from the
    // plug-in sequence.
    StartCoroutine(StartLoadingAds());
}

// ---- first ad loads

Routine SDKManager::StartLoadingAds() {
    // The conditions capture only `this` (the routine ends with this object): a capture with a
    // destructor inside a co_await expression is destroyed twice by the compiler we build with.
    co_await WaitUntil([this] {
        // Finished includes Failed: a network that could not start does not block the loads of the
        // other. Both waits must pass, so their order does not matter.
        return HasFinishedStarting(pluginsInitializerScript, &PluginsInitializerScript::AdmobIsInitialized);
    });
    co_await WaitUntil([this] {
        return HasFinishedStarting(pluginsInitializerScript, &PluginsInitializerScript::MaxMediationIsInitialized);
    });
    // This loop only logs the order; the loading itself is done by StartRequestingAds.
    if (AdsOrderScriptable* order = adsOrderScriptable.Get())
        for (const std::string& name : order->AdsCallingOrder)
            Print::Message({Print::ADStatusTag, name});
    Print::Message({Print::ADStatusTag, std::string(70, '-')});
    StartCoroutine(StartRequestingAds());
}

Routine SDKManager::StartRequestingAds() {
    Print::Message({Print::ADStatusTag, "Ads Loading Started"});
    // A copy: the walk is of the order as it stood when loading began.
    std::vector<std::string> names =
        adsOrderScriptable ? adsOrderScriptable->AdsCallingOrder : std::vector<std::string>{};
    // One request at a time: the next entry starts only when the current one has loaded, failed or
    // timed out.
    for (const std::string& name : names) {
        if (!FindAdLoadRequest(name))
            // An order naming something else is an editor mistake: with nothing before it the walk
            // waits for good, so say so plainly, whatever the verbose setting.
            Debug::LogError("AdsCallingOrder names \"" + name +
                            "\", which is none of the eight ad load requests; nothing is loaded for it");
        StartCoroutine(RequestAdWrapper(name));
        // Relies on RequestAdWrapper copying the new request's status into CurrentRequestInProcess
        // before its first wait; the end state of the previous request would otherwise pass this
        // test at once. An unknown name leaves that earlier end state in place, so after a
        // finished request the walk simply moves on.
        co_await WaitUntil([this] { return adsManager && IsLoadOver(adsManager->CurrentRequestInProcess); });
    }
}

// The name is taken by value because the coroutine goes on after the caller's statement has ended
// and logs it at the finish.
Routine SDKManager::RequestAdWrapper(std::string request) {
    const AdLoadRequest* row = FindAdLoadRequest(request);
    // Kept as a Ref and tested again after the wait and inside the time-out, because the gate may
    // be gone by then.
    Ref<AdsManager> gate = adsManager;
    if (!row || !gate) co_return;
    AdCallBack AdsManager::*status = row->status;
    row->load(*gate.Get());
    // Read after the load call, so that a status the load sets itself is the one the walk sees.
    gate->CurrentRequestInProcess = gate.Get()->*status;
    // Never cancelled: it runs to its end whatever the load did meanwhile, and then only an ad
    // that is loaded at that moment escapes it.
    std::function<void()> setTimeOut = [gate, status] {
        if (!gate) return;
        AdCallBack& field = gate.Get()->*status;
        if (field != AdCallBack::Loaded) field = AdCallBack::TimeOut;
    };
    // Started whatever the load has done so far. If no adapter was there to load, this is what
    // brings the status to an end state.
    StartRequestTimeOut(std::string(row->timeOutName), AdRequestTimeOutValue, std::move(setTimeOut));
    Print::Message({Print::ADStatusTag, row->startLog});
    // Also ends when the gate disappears, so the routine can leave at the test below instead of
    // waiting on.
    co_await WaitUntil([this, status] { return !adsManager || IsLoadOver(adsManager.Get()->*status); });
    if (!gate) co_return;
    Print::Message({Print::ADStatusTag, request, NameOf(gate.Get()->*status)});
    // Releases the walk in StartRequestingAds, which is why it comes last.
    gate->CurrentRequestInProcess = gate.Get()->*status;
}

RequestTimeOut* SDKManager::StartRequestTimeOut(const std::string& timerName, int _time,
                                                std::function<void()> FinishedCallBack) {
    return RequestTimeOut::StartNew(timerName, _time, std::move(FinishedCallBack));
}

// Each probe gets an object of its own, because InternetConnectivity destroys its object when it
// has answered.
void SDKManager::CheckInternetPing(const std::string& name, PingResult callback) {
    GameObject* probeObject = GameObject::Create(name);
    auto* probe = probeObject->AddComponent<InternetConnectivity>();
    // Without a firebaseManager the probe keeps its own default of 130 ms.
    int64_t threshold = firebaseManager ? firebaseManager->PingThreshold : probe->ping;
    probe->CheckInternetConnection(1.f, threshold, std::move(callback));
}

// ---- banners

void SDKManager::ShowBanner(BannerType bannerType, BannerPosition adPosition, bool B) {
    // Each case sets both banner kinds, so one call fully replaces what an earlier call had on
    // screen.
    switch (bannerType) {
        case BannerType::SimpleBanner:
            SetBannerStatus(true, adPosition);
            SetSquareBannerStatus(false, BannerPosition::BottomCenter);
            break;
        case BannerType::SqaureBanner:
            SetBannerStatus(false, BannerPosition::BottomCenter);
            SetSquareBannerStatus(true, adPosition);
            break;
        case BannerType::Both:
            // B picks who gets the bottom: true puts the simple banner at the bottom and the
            // square one on top, false swaps them. adPosition plays no part here.
            SetBannerStatus(true, B ? BannerPosition::BottomCenter : BannerPosition::TopCenter);
            SetSquareBannerStatus(true, B ? BannerPosition::TopCenter : BannerPosition::BottomCenter);
            break;
        default:  // NONE and any value above 3
            SetBannerStatus(false, BannerPosition::BottomCenter);
            SetSquareBannerStatus(false, BannerPosition::BottomCenter);
            break;
    }
}

// Hides the banner on both networks first, even when one is about to be shown, so a move to
// another position starts from nothing. The position is unused when status is false.
void SDKManager::SetBannerStatus(bool status, BannerPosition adPosition) {
    if (MediationNetworkAdapter* mediation = MediationAdapter()) mediation->HideBanner();
    if (DirectNetworkAdapter* direct = DirectAdapter()) direct->HideBanner();
    if (status) ShowBannerr(adPosition);
}

void SDKManager::SetSquareBannerStatus(bool status, BannerPosition adPosition) {
    if (MediationNetworkAdapter* mediation = MediationAdapter()) mediation->HideSquareBanner();
    if (DirectNetworkAdapter* direct = DirectAdapter()) direct->HideSquareBanner();
    if (status) ShowSquareBanner(adPosition);
}

// Showing goes to the mediation network alone, while hiding reaches both.
void SDKManager::ShowBannerr(BannerPosition adPosition) {
    // Passes the position twice, as the network's number and as the enum: BottomCenter goes out as
    // 7 together with BottomCenter.
    if (MediationNetworkAdapter* mediation = MediationAdapter())
        mediation->ShowBanner(ConvertBannerPosition(adPosition, false, true), adPosition);
}

void SDKManager::ShowSquareBanner(BannerPosition adPosition) {
    if (MediationNetworkAdapter* mediation = MediationAdapter())
        mediation->ShowSquareBanner(ConvertBannerPosition(adPosition, true, true), adPosition);
}

// ---- full-screen ads

void SDKManager::ShowInterstitial() {
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    if (!ads) return;
    // Keeps the low 32 bits of the remote value: 4294967297 becomes 1 and selects the mediation
    // network. A result other than 0 or 1, such as 2 or -1, shows nothing.
    auto type = static_cast<int32_t>(static_cast<uint64_t>(ads->GetRemoteValue(CustomAdsScript::AdType).LongValue()));
    if (type == 0)
        ShowAdmobInterstital();
    else if (type == 1)
        ShowMediationAd();
}

void SDKManager::ShowAdmobInterstital() {
    Caught("ShowAdmobInterstital", [this] {
        if (DirectNetworkAdapter* direct = DirectAdapter()) direct->ShowInterstitial();
    });
}

void SDKManager::ShowMediationAd() {
    Caught("ShowMediationAd", [this] {
        if (MediationNetworkAdapter* mediation = MediationAdapter()) mediation->ShowInterstitial();
    });
}

void SDKManager::ShowRewardedVideo() {
    Caught("ShowRewardedVideo", [this] {
        if (IsVideoLoaded()) {
            if (MediationNetworkAdapter* mediation = MediationAdapter()) mediation->ShowRewardedAd();
        } else {
            ShowToast("No Video Available");
        }
    });
}

// Asks the direct network first and turns to the mediation network only if that one has no video
// or is absent.
bool SDKManager::IsVideoLoaded() {
    DirectNetworkAdapter* direct = DirectAdapter();
    if (direct && direct->IsVideoLoaded()) return true;
    MediationNetworkAdapter* mediation = MediationAdapter();
    return mediation && mediation->IsVideoLoaded();
}

void SDKManager::ShowAppOpen() {
    if (DirectNetworkAdapter* direct = DirectAdapter()) direct->ShowOpenAd();
}

void SDKManager::AppOpenForMainMenu(bool condition) {
    // Shows only an ad that is already loaded; it does not wait for one.
    if (condition && adsManager && adsManager->AppOpenCallBack == AdCallBack::Loaded) adsManager->ShowAppOpen();
    // Runs whether or not an ad was shown. The target is given as a string, so it must be kept in
    // step if the method is renamed.
    Invoke("AppOpenShown", 1.f);
}

// The two networks number positions differently: TopCenter is 1 for mediation and 0 otherwise,
// BottomCenter 7 and 1. The unnamed second argument has no effect.
int SDKManager::ConvertBannerPosition(BannerPosition bannerPosition, bool, bool IsMediationBanners) {
    switch (bannerPosition) {
        case BannerPosition::TopCenter:
            return IsMediationBanners ? 1 : 0;
        case BannerPosition::BottomCenter:
            return IsMediationBanners ? 7 : 1;
    }
    // Reached only by a value that is neither of the two positions.
    return 0;
}

// Marks the start-up step as over, not that the player saw an ad.
void SDKManager::AppOpenShown() { AppOpenShownOnMainMenu = true; }

void SDKManager::ShowNativeAds(int, GameObject*) {
    Print::Message({Print::ErrorTag, "Native_AddOn does not exist in this project"});
}

void SDKManager::HideNativeAd(int) { Print::Message({Print::ErrorTag, "Native_AddOn does not exist in this project"}); }

void SDKManager::ShowToast(std::string_view message) {
    CaughtAndroidCall("Toast", [&] {
        Android::AndroidBridge& activity = Android::Current();
        // The text is copied into the lambda, since the caller's view may no longer be valid when
        // the UI thread gets to it.
        activity.RunOnUiThread(
            [&activity, text = std::string(message)] { activity.ShowToast(text, Android::LENGTH_SHORT); });
    });
}

void SDKManager::ShowDialog(std::function<void()> onOkClicked) {
    CaughtAndroidCall("Show Internet Dialogue", [&] {
        Android::AndroidBridge& activity = Android::Current();
        // The matching onResume call is made in PositiveButtonClickListener::onClick, so the two
        // have to stay paired.
        activity.RunOnUiThread([&activity] { activity.CallActivity("onPause"); });
        Android::AlertDialog dialog;
        dialog.title = "No Internet Connection";
        dialog.message = "No Internet Connection, Please Connect To Internet To Proceed";
        // Shared ownership keeps the listener alive after this function returns, for as long as
        // the dialog holds the button's handler, and keeps the lambda copyable.
        auto listener = std::make_shared<PositiveButtonClickListener>(std::move(onOkClicked), &activity);
        dialog.positive = Android::AlertDialog::Button{"OK", [listener](int which) { listener->onClick(which); }};
        // Leaves the OK button as the way out, and with it the onResume call.
        dialog.cancelable = false;
        activity.ShowAlertDialog(std::move(dialog));
    });
}

void PositiveButtonClickListener::onClick(int) {
    if (onOkClicked) onOkClicked();
    // A local copy, so the queued lambda does not depend on the listener still being alive.
    Android::AndroidBridge* activity = currentActivity;
    activity->RunOnUiThread([activity] { activity->CallActivity("onResume"); });
}

void SDKManager::OpenInternetSettings() {
    CaughtAndroidCall("OpenInternetSettings", [] { Android::Current().StartActivity(Android::ACTION_WIFI_SETTINGS); });
}

// Returns an empty string when the bridge call fails; the failure is logged, not thrown.
std::string SDKManager::GetAndroidAdvertiserId() {
    std::string id;
    CaughtAndroidCall("GetAndroidAdvertiserId", [&] { id = Android::Current().GetAdvertisingId(); });
    return id;
}

void SDKManager::Inspect(Inspector& in) {
    in.Field("pluginsInitializerScript", pluginsInitializerScript);
    in.Field("StartCheckingInternetConnection", StartCheckingInternetConnection);
    in.Field("AdRequestTimeOutValue", AdRequestTimeOutValue);
    in.Field("DeviceCheck", DeviceCheck);
    in.Field("InternetDialogue", InternetDialogue);
    in.Field("InTestingMode", InTestingMode);
    in.Field("IsAdShowing", IsAdShowing);
    in.Field("AppOpenShownOnMainMenu", AppOpenShownOnMainMenu);
    in.Property("IsDeviceValid", [this] { return IsDeviceValid(); });
    in.Operation("ShowInterstitial", [this] { ShowInterstitial(); });
    in.Operation("ShowAdmobInterstital", [this] { ShowAdmobInterstital(); });
    in.Operation("ShowMediationAd", [this] { ShowMediationAd(); });
    in.Operation("ShowRewardedVideo", [this] { ShowRewardedVideo(); });
    in.Operation("ShowAppOpen", [this] { ShowAppOpen(); });
    // The inspector supplies just the number, so the object argument is null; ShowNativeAds uses
    // neither.
    in.Operation("ShowNativeAds", [this](int id) { ShowNativeAds(id, nullptr); });
    in.Operation("HideNativeAd", [this](int id) { HideNativeAd(id); });
    in.Operation("OpenInternetSettings", [this] { OpenInternetSettings(); });
    in.Operation("AppOpenShown", [this] { AppOpenShown(); });
}

}  // namespace QuorvelMediation

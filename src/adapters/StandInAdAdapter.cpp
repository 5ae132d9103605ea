/*
 * Implements the mediation and direct network adapters without any ad SDK behind them. Each start,
 * load, show and hide request is noted in `requests`, which the inspector displays. A start is
 * played out by StartSimulatedSdk according to the simulation settings and ends, if it answers, in
 * a status field of the start-up sequence. A load is answered at once by writing Failed to the
 * gate's status for that format, and no video is ever reported as loaded.
 */
#include "adapters/StandInAdAdapter.h"

#include <stdexcept>

#include "mediation/AdsManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Inspector.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace QuorvelMediation {

namespace {

// The plug-in's status field in the start-up sequence, when there is one to write.
InitializationProcess* StatusField(InitializationProcess PluginsInitializerScript::*field) {
    // The components are looked up at the moment of writing rather than when the start was
    // requested, so an answer that arrives after they are gone, or before they exist, is dropped
    // by Report.
    SDKManager* sdk = SDKManager::Instance.Get();
    PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
    return plugins ? &(plugins->*field) : nullptr;
}

void Report(InitializationProcess PluginsInitializerScript::*field, InitializationProcess status) {
    if (InitializationProcess* s = StatusField(field)) *s = status;
}

// Starts a simulated SDK as the settings say. `delivery` is where the SDK answers: an answer off
// the main thread is marshalled back before it touches the status field.
void StartSimulatedSdk(std::string_view plugin, std::string_view sdkName,
                       InitializationProcess PluginsInitializerScript::*field, double after, Sim::Delivery delivery) {
    // The outcomes differ in when and whether the caller hears: Throw fails inside this call,
    // Silent leaves the status field as it was for good, and the others write it after `after`
    // seconds.
    Sim::StartOutcome outcome = Sim::Settings().StartOf(plugin);
    if (outcome == Sim::StartOutcome::Throw)
        throw std::runtime_error(std::string(sdkName) + " could not start: the SDK threw while initialising");
    if (outcome == Sim::StartOutcome::Silent) return;  // the SDK never answers
    InitializationProcess status =
        outcome == Sim::StartOutcome::Ok ? InitializationProcess::Successfull : InitializationProcess::Failed;
    // The network overrides a good outcome: Ok with the network off still answers Failed, after
    // the same delay. It is read now, so switching it later does not change an answer already on
    // its way. Throw and Silent have returned by this point and are unaffected.
    if (!Sim::Settings().network) status = InitializationProcess::Failed;  // no network, no start
    // Both lambdas copy `field` and `status`, because they run after this function has returned.
    // On the worker path the first lambda only posts the second, so the status field is written on
    // the main thread in either case.
    if (delivery == Sim::Delivery::MainThread) {
        Sim::After(after, [field, status] { Report(field, status); });
    } else {
        Sim::After(
            after, [field, status] { Engine::MainThread::Post([field, status] { Report(field, status); }); },
            Sim::Delivery::Worker);
    }
}

// A stand-in has no ad to give: every load ends "not filled" at once.
void NotFilled(AdCallBack AdsManager::*status) {
    // The status is written before the load call returns, so a caller that looks right after it
    // already finds Failed.
    SDKManager* sdk = SDKManager::Instance.Get();
    if (AdsManager* gate = sdk ? sdk->adsManager.Get() : nullptr) gate->*status = AdCallBack::Failed;
}

void InspectRequests(Engine::Inspector& in, StandInRequests& requests) {
    in.Field("calls", requests.calls);
    in.Field("loads", requests.loads);
    // The property keeps a reference to `requests`, so the adapter must outlive the inspector's
    // use of it. The empty check is needed because back() on an empty list is undefined.
    in.Property("lastCall", [&requests] { return requests.calls.empty() ? std::string() : requests.calls.back(); });
}

}  // namespace

// ---- mediation network

void StandInMediationAdapter::InitializeMaxMediation() {
    // Noted before the start, so the request is on record even when the simulated SDK throws.
    requests.Note("InitializeMaxMediation");
    // The layer asks the mediation SDK for main-thread delivery.
    StartSimulatedSdk("mediation", "the mediation SDK", &PluginsInitializerScript::MaxMediationIsInitialized,
                      kStartAnswerSeconds, Sim::Delivery::MainThread);
}

void StandInMediationAdapter::InitializeBannerAds() {
    requests.NoteLoad("InitializeBannerAds");
    NotFilled(&AdsManager::MaxBannerCallBack);
}
void StandInMediationAdapter::InitializeMRecAds() {
    requests.NoteLoad("InitializeMRecAds");
    NotFilled(&AdsManager::MaxSquareBannerCallBack);
}
void StandInMediationAdapter::LoadInterstitial() {
    requests.NoteLoad("LoadInterstitial");
    NotFilled(&AdsManager::MaxIntersitialCallBack);
}
void StandInMediationAdapter::LoadRewardedAd() {
    requests.NoteLoad("LoadRewardedAd");
    NotFilled(&AdsManager::MaxRewardedCallBack);
}

// Only the anchor number is noted, for example "ShowBanner 1"; the second position is ignored.
// Unlike MaxAds, this adapter never passes a show on to the direct network.
void StandInMediationAdapter::ShowBanner(int position, BannerPosition) {
    requests.Note("ShowBanner " + std::to_string(position));
}
void StandInMediationAdapter::HideBanner() { requests.Note("HideBanner"); }
void StandInMediationAdapter::ShowSquareBanner(int position, BannerPosition) {
    requests.Note("ShowSquareBanner " + std::to_string(position));
}
void StandInMediationAdapter::HideSquareBanner() { requests.Note("HideSquareBanner"); }
void StandInMediationAdapter::ShowInterstitial() {
    requests.Note("ShowInterstitial");
    Print::Message({Print::ADCallTag, "Max Intersitial", "False"});
}
void StandInMediationAdapter::ShowRewardedAd() {
    requests.Note("ShowRewardedAd");
    Print::Message({Print::ADCallTag, "MAX Rewarded Video", "False"});
}
// Agrees with LoadRewardedAd, which always ends in Failed.
bool StandInMediationAdapter::IsVideoLoaded() { return false; }

void StandInMediationAdapter::Inspect(Engine::Inspector& in) { InspectRequests(in, requests); }

// ---- direct network

void StandInDirectAdapter::InitializeAdmob() {
    // The start has its own settings entry, "direct", so the two networks can be given different
    // outcomes in one run.
    requests.Note("InitializeAdmob");
    // The direct SDK answers on its own thread unless told otherwise.
    StartSimulatedSdk("direct", "the direct ad SDK", &PluginsInitializerScript::AdmobIsInitialized, kStartAnswerSeconds,
                      Sim::Delivery::Worker);
}

void StandInDirectAdapter::RequestBanners() {
    requests.NoteLoad("RequestBanners");
    NotFilled(&AdsManager::AdmobBannerCallBack);
}
void StandInDirectAdapter::RequestSqaureBanners() {
    requests.NoteLoad("RequestSqaureBanners");
    NotFilled(&AdsManager::AdmobSquareBannerCallBack);
}
void StandInDirectAdapter::RequestInterstitial() {
    requests.NoteLoad("RequestInterstitial");
    NotFilled(&AdsManager::AdmobIntersitialCallBack);
}
void StandInDirectAdapter::RequestRewardBasedVideo() {
    requests.NoteLoad("RequestRewardBasedVideo");
    NotFilled(&AdsManager::AdmobRewardedCallBack);
}

// Takes a single position, already converted to the direct network's numbering by the caller, and
// notes it as received.
void StandInDirectAdapter::ShowBanner(int position) { requests.Note("ShowBanner " + std::to_string(position)); }
void StandInDirectAdapter::HideBanner() { requests.Note("HideBanner"); }
void StandInDirectAdapter::ShowSquareBanner(int position) {
    requests.Note("ShowSquareBanner " + std::to_string(position));
}
void StandInDirectAdapter::HideSquareBanner() { requests.Note("HideSquareBanner"); }
void StandInDirectAdapter::ShowInterstitial() { requests.Note("ShowInterstitial"); }
void StandInDirectAdapter::ShowRewardBasedVideo() { requests.Note("ShowRewardBasedVideo"); }
bool StandInDirectAdapter::IsVideoLoaded() { return false; }
void StandInDirectAdapter::ShowOpenAd() { requests.Note("ShowOpenAd"); }

void StandInDirectAdapter::Inspect(Engine::Inspector& in) { InspectRequests(in, requests); }

}  // namespace QuorvelMediation

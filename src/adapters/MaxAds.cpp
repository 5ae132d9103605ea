// MaxAds: the SDK's start and the two full-screen formats (interstitial and rewarded video).
// Banners, the MREC, the rewarded interstitial and the revenue reports are in MaxAdsViews.cpp.

#include "adapters/MaxAds.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "adapters/AnalyticsManager.h"
#include "adapters/MaxAdsCommon.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/Print.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Services.h"

namespace QuorvelMediation {

using namespace Engine;
using namespace MaxAdsDetail;

namespace {

// Puts the class-wide values back to their starting state. Instance matters most: Awake fills it
// only when it is empty, so a left-over value would keep a new object from registering.
const AppStatics::Reset kResetStatics{[] {
    MaxAds::Instance = nullptr;
    MaxAds::SimpleBannerIsShowing = false;
    MaxAds::SqaureBannerIsShowing = false;
}};

void SendAdsEvent(AdsCall call) {
    // Without an AnalyticsManager the event is dropped and the show goes on.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
        analytics->SendAdsEvent(AdsType::Mediation, call);
}

}  // namespace

// Null where the device has no mediation SDK, so each caller tests the result before using it.
Sdk::MediationAds* MediationSdk() { return Services::Current().mediationAds; }

void MaxAds::Awake() {
    // The first object to wake keeps the place; a later one does not replace it.
    if (!Instance) Instance = this;
}

float MaxAds::RetryDelay(int32_t attempt) {
    // The wait doubles with each failure and stops growing at the sixth: attempt 1 gives 2
    // seconds, attempt 3 gives 8, and attempt 6 or later gives 64. The cap also keeps a long run
    // of failures from producing ever larger delays.
    return static_cast<float>(std::pow(2.0, static_cast<double>(std::min(6, attempt))));
}

// ---- set-up

void MaxAds::InitializeMaxMediation() {
    SetStartStatus(InitializationProcess::InProgress);
    Sdk::MediationAds* sdk = MediationSdk();
    if (sdk) {
        // Attached before InitializeSdk is called, so the answer to the start cannot arrive
        // without a listener.
        Attach(sdk->OnSdkInitializedEvent, &MaxAds::OnSdkInitialized);
        sdk->SetSdkKey(MaxSdkKey);
        // The handlers schedule calls and touch the gate's fields: they must run on the main
        // thread, and the SDK only delivers there when asked before it starts.
        sdk->SetInvokeEventsOnMainThread(true);
        SDKManager* manager = SDKManager::Instance.Get();
        // Without a manager verbose logging is switched off.
        sdk->SetVerboseLogging(manager && manager->VerboseLogging());
    }
    // The block covers the advertising id lookup as well as the start, so an exception from either
    // ends as a Failed start status and a report instead of leaving the status at InProgress.
    try {
        std::string advertisingId = SDKManager::GetAndroidAdvertiserId();
        Print::Message({Print::AnalyticsCall, "gadId", advertisingId});
        SDKManager* manager = SDKManager::Instance.Get();
        // A missing SDK is turned into an exception so that it takes the same Failed path as a
        // start that throws. It is thrown after the id has been logged, so the log line appears on
        // such devices too.
        if (!sdk) throw std::runtime_error("there is no mediation SDK on this device");
        // A device is registered for test ads only in testing mode and only with a real id; an
        // empty one is not passed on. This has to precede InitializeSdk.
        if (manager && manager->InTestingMode && !advertisingId.empty())
            sdk->SetTestDeviceAdvertisingIdentifiers({advertisingId});
        sdk->InitializeSdk();
    } catch (...) {
        SetStartStatus(InitializationProcess::Failed);
        ReportFailure("MaxSdk.InitializeSdk", std::current_exception());
    }
}

void MaxAds::OnSdkInitialized(const Sdk::MediationSdkConfiguration& configuration) {
    // The SDK answers every start, also one that did not work: only its configuration says which.
    if (!configuration.IsSuccessfullyInitialized) {
        SetStartStatus(InitializationProcess::Failed);
        return;
    }
    SetStartStatus(InitializationProcess::Successfull);
    // The handlers of both full-screen formats are attached four seconds after a successful start.
    // The scheduled methods only attach; neither of them requests an ad. They are found by name,
    // so renaming one means changing its string here as well.
    Invoke("InitializeInterstitialAds", 4.f);
    Invoke("InitializeRewardedAds", 4.f);
}

// Attaches no displayed handler for this format, which is why the impression is reported from
// InterstitialPingAnswered right after the show call.
void MaxAds::InitializeInterstitialAds() {
    Sdk::MediationAds* sdk = MediationSdk();
    if (!sdk) return;
    Sdk::MediationFullScreenEvents& events = sdk->Interstitial;
    Attach(events.OnAdLoadedEvent, &MaxAds::OnInterstitialLoadedEvent);
    Attach(events.OnAdLoadFailedEvent, &MaxAds::OnInterstitialFailedEvent);
    Attach(events.OnAdDisplayFailedEvent, &MaxAds::InterstitialFailedToDisplayEvent);
    Attach(events.OnAdHiddenEvent, &MaxAds::OnInterstitialDismissedEvent);
    Attach(events.OnAdRevenuePaidEvent, &MaxAds::OnInterstitialRevenuePaidEvent);
}

void MaxAds::InitializeRewardedAds() {
    Sdk::MediationAds* sdk = MediationSdk();
    if (!sdk) return;
    Sdk::MediationRewardedEvents& events = sdk->Rewarded;
    Attach(events.OnAdLoadedEvent, &MaxAds::OnRewardedAdLoadedEvent);
    Attach(events.OnAdLoadFailedEvent, &MaxAds::OnRewardedAdFailedEvent);
    Attach(events.OnAdDisplayFailedEvent, &MaxAds::OnRewardedAdFailedToDisplayEvent);
    Attach(events.OnAdDisplayedEvent, &MaxAds::OnRewardedAdDisplayedEvent);
    Attach(events.OnAdClickedEvent, &MaxAds::OnRewardedAdClickedEvent);
    Attach(events.OnAdHiddenEvent, &MaxAds::OnRewardedAdDismissedEvent);
    Attach(events.OnAdReceivedRewardEvent, &MaxAds::OnRewardedAdReceivedRewardEvent);
    Attach(events.OnAdRevenuePaidEvent, &MaxAds::OnRewardedAdRevenuePaidEvent);
}

// ---- loads

void MaxAds::LoadInterstitial() {
    Sdk::MediationAds* sdk = MediationSdk();
    // Before the SDK has started a load cannot work: the loader hears so at once instead of
    // waiting for its time-out.
    if (sdk && SdkStarted())
        sdk->LoadInterstitial(InterstitialAdUnitId);
    else
        SetStatus(&AdsManager::MaxIntersitialCallBack, AdCallBack::Failed);
}

// Works like LoadInterstitial with the rewarded status field. The immediate Failed does not
// schedule a retry; only a failure event from the SDK does that.
void MaxAds::LoadRewardedAd() {
    Sdk::MediationAds* sdk = MediationSdk();
    if (sdk && SdkStarted())
        sdk->LoadRewardedAd(RewardedAdUnitId);
    else
        SetStatus(&AdsManager::MaxRewardedCallBack, AdCallBack::Failed);
}

// ---- shows

bool MaxAds::RefusedWhileAdShowing(const char* what) {
    // Asked twice for each show, before the ping and again in its answer, because the ping is
    // asynchronous and IsAdShowing may change in between.
    if (!SDKManager::IsAdShowing) return false;
    Print::Message({Print::ADCallTag, what, "Not shown: another full-screen ad is on screen"});
    return true;
}

void MaxAds::NoteShown(MaxFullScreenAd ad) {
    SDKManager::IsAdShowing = true;
    shownAd = ad;
    // Gives each show its own number, so that WatchForLostClose can tell the ad it was started for
    // from a later one.
    ++shows_;
}

// Undoes NoteShown at once, without the one-second delay used after an ad closes, since nothing
// was on screen. The show number is not taken back: it only has to differ between shows.
void MaxAds::ForgetShown() {
    SDKManager::IsAdShowing = false;
    shownAd = MaxFullScreenAd::None;
    rewardOwed = false;
}

void MaxAds::ShowInterstitial() {
    if (ShowsBlocked()) return;
    SDKManager* manager = SDKManager::Instance.Get();
    if (!manager) return;
    if (RefusedWhileAdShowing("Max Intersitial")) return;
    // The show is completed in the ping's answer, not here. The callback holds a handle instead of
    // a bare pointer, because this object may be gone when the answer comes.
    manager->CheckInternetPing("OnMaxIntersitial-PingCheck", [self = Ref<MaxAds>(this)](bool underControl, auto&) {
        if (MaxAds* ads = self.Get()) ads->InterstitialPingAnswered(underControl);
    });
}

void MaxAds::InterstitialPingAnswered(bool pingUnderControl) {
    // Another ad may have come up while the ping was on its way.
    if (RefusedWhileAdShowing("Max Intersitial")) return;
    Caught("ShowInterstitial", [&] {
        Sdk::MediationAds* sdk = MediationSdk();
        // The test for sdk comes first, so `ready` also implies a usable SDK pointer in the branch
        // below.
        bool ready = sdk && sdk->IsInterstitialReady(InterstitialAdUnitId);
        Print::Message({Print::ADCallTag, "Max Intersitial", TrueFalse(ready)});
        // Sent for every attempt that gets this far, whether or not an ad is ready. The impression
        // below follows only when the SDK's show call has returned without an exception.
        SendAdsEvent(AdsCall::ShowCall);
        if (pingUnderControl && ready) {
            // Marked before the SDK call, so that an event raised during the call already finds
            // shownAd set and can clear it.
            NoteShown(MaxFullScreenAd::Interstitial);
            try {
                sdk->ShowInterstitial(InterstitialAdUnitId);
            } catch (...) {
                // The ad never came up: nothing may stay marked as on screen for it.
                ForgetShown();
                throw;
            }
            SendAdsEvent(AdsCall::Impression);
        } else {
            Print::Message({Print::ADCallTag, "Max Intersitial is not ready calling admob for ad"});
            // Reached when the ping was bad as well as when no ad was ready, so a ready ad is
            // passed over on a poor connection. NoteShown has not been called on this path, so
            // shownAd stays as it was.
            if (DirectNetworkAdapter* direct = DirectNetwork()) direct->ShowInterstitial();
        }
    });
}

void MaxAds::ShowRewardedAd() {
    if (ShowsBlocked()) return;
    SDKManager* manager = SDKManager::Instance.Get();
    if (!manager) return;
    if (RefusedWhileAdShowing("MAX Rewarded Video")) return;
    // Same two-stage show as the interstitial: the early checks avoid a needless ping, and
    // RewardedPingAnswered repeats the one that may have changed.
    manager->CheckInternetPing("OnMaxRewarded-PingCheck", [self = Ref<MaxAds>(this)](bool underControl, auto&) {
        if (MaxAds* ads = self.Get()) ads->RewardedPingAnswered(underControl);
    });
}

void MaxAds::RewardedPingAnswered(bool pingUnderControl) {
    if (RefusedWhileAdShowing("MAX Rewarded Video")) return;
    Caught("ShowRewardedAd", [&] {
        Sdk::MediationAds* sdk = MediationSdk();
        bool ready = sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
        Print::Message({Print::ADCallTag, "MAX Rewarded Video", TrueFalse(ready)});
        if (ready && pingUnderControl) {
            NoteShown(MaxFullScreenAd::Rewarded);
            // Opens the one payment this show may make. The reward event uses it up; a failed
            // display, a dismissal or ForgetShown cancels it.
            rewardOwed = true;
            try {
                sdk->ShowRewardedAd(RewardedAdUnitId);
            } catch (...) {
                // Clears rewardOwed together with the on-screen marks, so a show that threw leaves
                // no reward open.
                ForgetShown();
                throw;
            }
        } else {
            Print::Message({Print::ADCallTag, "MAX Rewarded Video is not ready calling admob ad"});
            if (DirectNetworkAdapter* direct = DirectNetwork()) direct->ShowRewardBasedVideo();
        }
    });
}

bool MaxAds::IsVideoLoaded() {
    Sdk::MediationAds* sdk = MediationSdk();
    // Asks the SDK each time instead of keeping a flag; without an SDK the answer is false.
    return sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

void MaxAds::GiveReward() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->RewardFunction("max");
}

// Run by name through Invoke, one second after an ad closed or failed to display. Until then
// RefusedWhileAdShowing still turns new shows away, although shownAd is already None.
void MaxAds::DisableAdsShowingBool() { SDKManager::IsAdShowing = false; }

// ---- an ad lost in the background

void MaxAds::OnApplicationPause(bool paused) {
    // Coming back to the foreground with an ad still recorded may mean that its hidden event was
    // lost, so a watch is started for the current show number.
    if (!paused && shownAd != MaxFullScreenAd::None) StartCoroutine(WatchForLostClose(shows_));
}

// Stands in for a hidden event that never came. Take show 5: the app returns and the watch holds
// 5. If the ad closes normally, shownAd is None and the watch ends; if show 6 has started by then,
// 5 no longer matches and the new ad is left alone. Of several watches for the same show, the
// first to act clears shownAd and the others stop.
Routine MaxAds::WatchForLostClose(uint32_t show) {
    // The grace period gives a hidden event that is merely late the chance to arrive first. It is
    // measured in real time, not in scaled game time.
    co_await WaitForSecondsRealtime(backgroundDismissGrace);
    if (shownAd == MaxFullScreenAd::None || show != shows_) co_return;
    if (shownAd == MaxFullScreenAd::Interstitial) {
        Print::Message(
            {Print::ADCallBackTag, "MAX Interstitial gone with the app in the background, no dismissed event"});
        // Takes the same path as the real event, so the status, the next load and the release of
        // IsAdShowing are the same in both cases.
        InterstitialDismissed();
    } else if (shownAd == MaxFullScreenAd::Rewarded) {
        Print::Message(
            {Print::ADCallBackTag, "MAX Rewarded Video gone with the app in the background, no dismissed event"});
        RewardedAdDismissed();
    } else {
        Print::Message({Print::ADCallBackTag,
                        "MAX Rewarded interstitial gone with the app in the background, no dismissed event"});
        RewardedInterstitialAdDismissed();
    }
}

// ---- interstitial events

void MaxAds::OnInterstitialLoadedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    SetStatus(&AdsManager::MaxIntersitialCallBack, AdCallBack::Loaded);
    Print::Message({Print::ADCallBackTag, "MAX Interstitial loaded"});
    // A successful load ends the run of failures, so the next failure waits 2 seconds again.
    interstitialRetryAttempt = 0;
}

void MaxAds::OnInterstitialFailedEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo) {
    SetStatus(&AdsManager::MaxIntersitialCallBack, AdCallBack::Failed);
    // Counted before the delay is computed, so the first failure passes 1 to RetryDelay. Repeated
    // failures wait 2, 4, 8, 16, 32 and 64 seconds, and 64 from then on.
    ++interstitialRetryAttempt;
    Print::Message({Print::ADCallBackTag, "MAX Interstitial failed to load with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
}

void MaxAds::InterstitialFailedToDisplayEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo,
                                              const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag,
                    "MAX Interstitial failed to display with error code: ", Sdk::NameOfMediationError(errorInfo.Code)});
    // Cleared only if the recorded ad is an interstitial; an event of this format must not wipe
    // the mark of another one.
    if (shownAd == MaxFullScreenAd::Interstitial) shownAd = MaxFullScreenAd::None;
    Invoke("DisableAdsShowingBool", 1.f);
}

void MaxAds::OnInterstitialDismissedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Interstitial dismissed"});
    InterstitialDismissed();
}

void MaxAds::InterstitialDismissed() {
    if (shownAd == MaxFullScreenAd::Interstitial) shownAd = MaxFullScreenAd::None;
    // Reset before the load, because LoadInterstitial may set Failed at once when the SDK has not
    // started. In the other order that Failed would be overwritten with None.
    SetStatus(&AdsManager::MaxIntersitialCallBack, AdCallBack::None);
    LoadInterstitial();
    Invoke("DisableAdsShowingBool", 1.f);
}

void MaxAds::OnInterstitialRevenuePaidEvent(const std::string&, const Sdk::MediationAdInfo& adInfo) {
    Print::Message({Print::ADCallBackTag, "MAX Interstitial revenue paid"});
    ReportRevenue(adInfo, AdFormat::Interstitial);
}

// ---- rewarded video events

void MaxAds::OnRewardedAdLoadedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    SetStatus(&AdsManager::MaxRewardedCallBack, AdCallBack::Loaded);
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video loaded"});
    rewardedRetryAttempt = 0;
}

void MaxAds::OnRewardedAdFailedEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo) {
    SetStatus(&AdsManager::MaxRewardedCallBack, AdCallBack::Failed);
    // This format has its own counter, so interstitial failures do not lengthen the wait for a
    // rewarded video.
    ++rewardedRetryAttempt;
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video failed to load with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
}

void MaxAds::OnRewardedAdFailedToDisplayEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo,
                                              const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video failed to display with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    if (shownAd == MaxFullScreenAd::Rewarded) shownAd = MaxFullScreenAd::None;
    // An ad that was not displayed cannot earn a reward, so a reward event that still arrives for
    // it is refused.
    rewardOwed = false;
    Invoke("DisableAdsShowingBool", 1.f);
}

void MaxAds::OnRewardedAdDisplayedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video displayed"});
}

void MaxAds::OnRewardedAdClickedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video clicked"});
}

void MaxAds::OnRewardedAdDismissedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video dismissed"});
    RewardedAdDismissed();
}

void MaxAds::RewardedAdDismissed() {
    if (shownAd == MaxFullScreenAd::Rewarded) shownAd = MaxFullScreenAd::None;
    // The reward comes before the ad is hidden; one that has not come by now was not earned.
    rewardOwed = false;
    // The same order as for the interstitial: None first, so that an immediate Failed from
    // LoadRewardedAd remains visible to the loader.
    SetStatus(&AdsManager::MaxRewardedCallBack, AdCallBack::None);
    LoadRewardedAd();
    Invoke("DisableAdsShowingBool", 1.f);
}

void MaxAds::OnRewardedAdReceivedRewardEvent(const std::string&, const Sdk::MediationReward&,
                                             const Sdk::MediationAdInfo&) {
    // One shown ad pays once, however often its reward reaches this handler.
    if (!rewardOwed) {
        Print::Message({Print::ADCallBackTag, "MAX Rewarded Video received reward", "Already paid for this ad"});
        return;
    }
    // Closed before the payment is scheduled, so a second reward event finds it false and returns
    // above.
    rewardOwed = false;
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video received reward"});
    Invoke("DisableAdsShowingBool", 1.f);
    // The payment runs half a second later. A dismissal in that time clears rewardOwed but does
    // not stop it, since GiveReward does not look at the flag.
    Invoke("GiveReward", 0.5f);
}

void MaxAds::OnRewardedAdRevenuePaidEvent(const std::string&, const Sdk::MediationAdInfo& adInfo) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded Video revenue paid"});
    ReportRevenue(adInfo, AdFormat::Rewarded);
}

// ---- inspection

void MaxAds::Inspect(Inspector& in) {
    in.Field("MaxSdkKey", MaxSdkKey);
    in.Field("InterstitialAdUnitId", InterstitialAdUnitId);
    in.Field("RewardedAdUnitId", RewardedAdUnitId);
    in.Field("BannerAdUnitId", BannerAdUnitId);
    in.Field("RewardedInterstitialAdUnitId", RewardedInterstitialAdUnitId);
    in.Field("MRecAdUnitId", MRecAdUnitId);
    in.Field("interstitialRetryAttempt", interstitialRetryAttempt);
    in.Field("rewardedRetryAttempt", rewardedRetryAttempt);
    in.Field("rewardedInterstitialRetryAttempt", rewardedInterstitialRetryAttempt);
    in.Field("SimpleBannerIsShowing", SimpleBannerIsShowing);
    in.Field("SqaureBannerIsShowing", SqaureBannerIsShowing);
    in.Field("shownAd", shownAd);
    in.Field("backgroundDismissGrace", backgroundDismissGrace);
    in.Field("rewardOwed", rewardOwed);
    // Registered as a function, so that reading it asks the SDK for the present state instead of
    // showing a stored value.
    in.Property("IsVideoLoaded", [this] { return IsVideoLoaded(); });
    in.Operation("InitializeMaxMediation", [this] { InitializeMaxMediation(); });
    in.Operation("InitializeInterstitialAds", [this] { InitializeInterstitialAds(); });
    in.Operation("InitializeRewardedAds", [this] { InitializeRewardedAds(); });
    in.Operation("LoadInterstitial", [this] { LoadInterstitial(); });
    in.Operation("ShowInterstitial", [this] { ShowInterstitial(); });
    in.Operation("LoadRewardedAd", [this] { LoadRewardedAd(); });
    in.Operation("ShowRewardedAd", [this] { ShowRewardedAd(); });
    // Calls GiveReward directly, so it pays without an ad having been shown and without regard to
    // rewardOwed.
    in.Operation("GiveReward", [this] { GiveReward(); });
    in.Operation("DisableAdsShowingBool", [this] { DisableAdsShowingBool(); });
    in.Operation("InitializeBannerAds", [this] { InitializeBannerAds(); });
    in.Operation("HideBanner", [this] { HideBanner(); });
    in.Operation("InitializeMRecAds", [this] { InitializeMRecAds(); });
    in.Operation("HideSquareBanner", [this] { HideSquareBanner(); });
    in.Operation("InitializeRewardedInterstitialAds", [this] { InitializeRewardedInterstitialAds(); });
    in.Operation("LoadRewardedInterstitialAd", [this] { LoadRewardedInterstitialAd(); });
    in.Operation("ShowRewardedInterstitialAd", [this] { ShowRewardedInterstitialAd(); });
}

}  // namespace QuorvelMediation

// MaxAds: the banner and the MREC with their fallback to the direct network, the rewarded
// interstitial, and the revenue reports of every format.

#include <vector>

#include "adapters/AnalyticsManager.h"
#include "adapters/MaxAds.h"
#include "adapters/MaxAdsCommon.h"
#include "mediation/Print.h"
#include "platform/engine/Services.h"
#include "platform/sdk/AppAnalytics.h"

namespace QuorvelMediation {

using namespace Engine;
using namespace MaxAdsDetail;

namespace {

// Gives the log text for an anchor. The range is checked before the cast, so a number outside the
// enum, such as -1 or one past BottomRight, yields an empty text instead of being looked up as an
// enum value.
const char* AnchorName(int position) {
    if (position < 0 || position > static_cast<int>(Sdk::MediationBannerPosition::BottomRight)) return "";
    return Sdk::NameOf(static_cast<Sdk::MediationBannerPosition>(position));
}

}  // namespace

// ---- banner

void MaxAds::InitializeBannerAds() {
    // Prepares the banner and settles its load status one way or the other. Handlers go on first,
    // then the banner is created, so the loaded or failed answer cannot arrive before anything
    // listens. Each call attaches the four handlers again.
    Sdk::MediationAds* sdk = MediationSdk();
    if (sdk) {
        Sdk::MediationViewEvents& events = sdk->Banner;
        Attach(events.OnAdLoadedEvent, &MaxAds::OnBannerAdLoadedEvent);
        Attach(events.OnAdLoadFailedEvent, &MaxAds::OnBannerAdFailedEvent);
        Attach(events.OnAdClickedEvent, &MaxAds::OnBannerAdClickedEvent);
        Attach(events.OnAdRevenuePaidEvent, &MaxAds::OnBannerAdRevenuePaidEvent);
    }
    // Both conditions matter: the SDK object can exist while its start is still pending or has
    // failed, and then no banner is created. With the banner created, the status is left for
    // OnBannerAdLoadedEvent or OnBannerAdFailedEvent to write.
    if (sdk && SdkStarted()) {
        sdk->CreateBanner(BannerAdUnitId, Sdk::MediationBannerPosition::TopCenter);
        // Turns the adaptive size off for this unit, so the banner keeps the standard fixed
        // height.
        sdk->SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
    } else {
        // Nothing will ever answer for this banner: the loader waiting on it goes on at once.
        SetStatus(&AdsManager::MaxBannerCallBack, AdCallBack::Failed);
    }
    // Acts only if the flag is still set. The flag is static and outlives a component, so without
    // this a banner marked as showing earlier would make the next ShowBanner take the "already on
    // screen" branch.
    HideBanner();
}

// Shows the mediation banner when it is loaded and otherwise asks the direct network for one. The
// two position arguments serve the two paths: `position` is the mediation anchor, while
// `adPosition` is converted for the direct network.
void MaxAds::ShowBanner(int position, BannerPosition adPosition) {
    // Leaves before the fallback too, so a blocked app or device gets no banner from either
    // network.
    if (ShowsBlocked()) return;
    // Status and threshold are read once, so both tests below and the log lines speak of the same
    // values. Without an SDKManager they come back as None and 0, which leads to the fallback
    // branch, where DirectNetwork() is null as well and only the log line is written.
    const AdCallBack status = StatusOf(&AdsManager::MaxBannerCallBack);
    const int64_t threshold = PingThreshold();
    Print::Message({Print::ADCallTag, "MAX Banner", Name(status)});
    Sdk::MediationAds* sdk = MediationSdk();
    // With status Loaded, an SDK and the flag down, a threshold of 1 shows the mediation banner,
    // while 0 goes to the direct network. With the flag already up and a threshold of 1, the
    // second branch is taken and does nothing. That call does not move the banner either: a new
    // position takes effect only after HideBanner has cleared the flag.
    if (!SimpleBannerIsShowing && status == AdCallBack::Loaded && threshold >= 1 && sdk) {
        SimpleBannerIsShowing = true;
        // On a throw the flag stays set: the facade hides before its next show, which clears it.
        Caught("ShowBanner", [&] {
            sdk->ShowBanner(BannerAdUnitId);
            // The gate's fixed coordinates, when switched on, win over the anchor the caller
            // passed.
            AdsManager* gate = Gate();
            if (gate && gate->UseSimpleBannerFixedPosition)
                sdk->UpdateBannerPosition(BannerAdUnitId, gate->SimpleBannerPosition.x, gate->SimpleBannerPosition.y);
            else
                sdk->UpdateBannerPosition(BannerAdUnitId, static_cast<Sdk::MediationBannerPosition>(position));
            Print::Message({Print::ADCallTag, "MAX Banner Position", AnchorName(position)});
        });
    } else if (status == AdCallBack::Loaded && threshold > 0 && sdk) {
        // Already on screen.
    } else {
        // Reached when the banner is not loaded, the threshold is 0 or less, or there is no SDK.
        // SimpleBannerIsShowing is not set here, because it tracks the mediation banner alone.
        Print::Message({Print::ADCallTag, "MAX Banner is not loaded calling admob banner",
                        TrueFalse(SimpleBannerIsShowing), Name(status)});
        if (DirectNetworkAdapter* direct = DirectNetwork())
            direct->ShowBanner(SDKManager::ConvertBannerPosition(adPosition, false, false));
    }
}

// Takes down the mediation banner only; one shown by the direct network is not touched. The flag
// is cleared before the SDK call, so a throw there is reported but still lets the next ShowBanner
// go ahead.
void MaxAds::HideBanner() {
    if (!SimpleBannerIsShowing) return;
    SimpleBannerIsShowing = false;
    if (Sdk::MediationAds* sdk = MediationSdk()) Caught("HideBanner", [&] { sdk->HideBanner(BannerAdUnitId); });
}

// Makes the banner eligible in ShowBanner, which reads this status. Loading alone puts nothing on
// screen from here.
void MaxAds::OnBannerAdLoadedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Banner ad loaded"});
    SetStatus(&AdsManager::MaxBannerCallBack, AdCallBack::Loaded);
}

// Records the failure and plans no retry here, unlike the rewarded interstitial below. Until a
// later loaded event, ShowBanner falls back to the direct network.
void MaxAds::OnBannerAdFailedEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo) {
    Print::Message({Print::ADCallBackTag,
                    "MAX Banner failed to load with error code: ", Sdk::NameOfMediationError(errorInfo.Code)});
    SetStatus(&AdsManager::MaxBannerCallBack, AdCallBack::Failed);
}

void MaxAds::OnBannerAdClickedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Banner clicked"});
}

void MaxAds::OnBannerAdRevenuePaidEvent(const std::string&, const Sdk::MediationAdInfo& adInfo) {
    Print::Message({Print::ADCallBackTag, "MAX Banner revenue paid"});
    ReportRevenue(adInfo, AdFormat::Banner);
}

// ---- MREC

void MaxAds::InitializeMRecAds() {
    // Follows the same order as InitializeBannerAds, with its own event list, status field and
    // flag, so the MREC and the banner can load, fail and show independently of each other.
    Sdk::MediationAds* sdk = MediationSdk();
    if (sdk) {
        Sdk::MediationViewEvents& events = sdk->MRec;
        Attach(events.OnAdLoadedEvent, &MaxAds::OnMRecAdLoadedEvent);
        Attach(events.OnAdLoadFailedEvent, &MaxAds::OnMRecAdFailedEvent);
        Attach(events.OnAdClickedEvent, &MaxAds::OnMRecAdClickedEvent);
        Attach(events.OnAdRevenuePaidEvent, &MaxAds::OnMRecAdRevenuePaidEvent);
    }
    // Without a started SDK no event would follow, so the status is settled as Failed here instead
    // of staying undecided.
    if (sdk && SdkStarted())
        sdk->CreateMRec(MRecAdUnitId, Sdk::MediationBannerPosition::BottomCenter);
    else
        SetStatus(&AdsManager::MaxSquareBannerCallBack, AdCallBack::Failed);
    HideSquareBanner();
}

// Works as ShowBanner does, on the MREC's own status and flag but the same remote threshold. A
// second call while the MREC is up changes nothing, not even its position.
void MaxAds::ShowSquareBanner(int position, BannerPosition adPosition) {
    if (ShowsBlocked()) return;
    const AdCallBack status = StatusOf(&AdsManager::MaxSquareBannerCallBack);
    const int64_t threshold = PingThreshold();
    Print::Message({Print::ADCallTag, "MAX SqaureBanner", Name(status)});
    Sdk::MediationAds* sdk = MediationSdk();
    if (!SqaureBannerIsShowing && status == AdCallBack::Loaded && threshold >= 1 && sdk) {
        SqaureBannerIsShowing = true;
        Caught("ShowSquareBanner", [&] {
            sdk->ShowMRec(MRecAdUnitId);
            AdsManager* gate = Gate();
            // The MREC has its own switch and coordinates in the gate, separate from those of the
            // simple banner.
            if (gate && gate->UseSqaureBannerFixPosition)
                sdk->UpdateMRecPosition(MRecAdUnitId, gate->SqaureBannerPosition.x, gate->SqaureBannerPosition.y);
            else
                sdk->UpdateMRecPosition(MRecAdUnitId, static_cast<Sdk::MediationBannerPosition>(position));
            Print::Message({Print::ADCallTag, "MAX SqaureBanner Position", AnchorName(position)});
        });
    } else if (status == AdCallBack::Loaded && threshold > 0 && sdk) {
        // Already on screen.
    } else {
        Print::Message({Print::ADCallTag, "MAX SqaureBanner is not loaded calling admob sqaure banner"});
        // The second argument is true here and false in ShowBanner; it is the only difference
        // between the two conversions.
        if (DirectNetworkAdapter* direct = DirectNetwork())
            direct->ShowSquareBanner(SDKManager::ConvertBannerPosition(adPosition, true, false));
    }
}

// The flag goes down first for the same reason as in HideBanner: a throw inside the SDK must not
// leave the MREC marked as showing.
void MaxAds::HideSquareBanner() {
    if (!SqaureBannerIsShowing) return;
    SqaureBannerIsShowing = false;
    if (Sdk::MediationAds* sdk = MediationSdk()) Caught("HideSquareBanner", [&] { sdk->HideMRec(MRecAdUnitId); });
}

void MaxAds::OnMRecAdLoadedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX SqaureBanner ad loaded"});
    SetStatus(&AdsManager::MaxSquareBannerCallBack, AdCallBack::Loaded);
}

void MaxAds::OnMRecAdFailedEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo) {
    Print::Message({Print::ADCallBackTag, "MAX SqaureBanner ad failed to load with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    SetStatus(&AdsManager::MaxSquareBannerCallBack, AdCallBack::Failed);
}

void MaxAds::OnMRecAdClickedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX SqaureBanner ad clicked"});
}

void MaxAds::OnMRecAdRevenuePaidEvent(const std::string&, const Sdk::MediationAdInfo& adInfo) {
    Print::Message({Print::ADCallBackTag, "MAX SqaureBanner ad revenue paid"});
    ReportRevenue(adInfo, AdFormat::SqaureBanner);
}

// ---- rewarded interstitial

void MaxAds::InitializeRewardedInterstitialAds() {
    // The handlers are attached before the first load, so its answer is heard. From then on the
    // format keeps itself going: a failed load plans another, and a dismissed ad or a failed
    // display loads the next one.
    if (Sdk::MediationAds* sdk = MediationSdk()) {
        Sdk::MediationRewardedEvents& events = sdk->RewardedInterstitial;
        Attach(events.OnAdLoadedEvent, &MaxAds::OnRewardedInterstitialAdLoadedEvent);
        Attach(events.OnAdLoadFailedEvent, &MaxAds::OnRewardedInterstitialAdFailedEvent);
        Attach(events.OnAdDisplayFailedEvent, &MaxAds::OnRewardedInterstitialAdFailedToDisplayEvent);
        Attach(events.OnAdDisplayedEvent, &MaxAds::OnRewardedInterstitialAdDisplayedEvent);
        Attach(events.OnAdClickedEvent, &MaxAds::OnRewardedInterstitialAdClickedEvent);
        Attach(events.OnAdHiddenEvent, &MaxAds::OnRewardedInterstitialAdDismissedEvent);
        Attach(events.OnAdReceivedRewardEvent, &MaxAds::OnRewardedInterstitialAdReceivedRewardEvent);
        Attach(events.OnAdRevenuePaidEvent, &MaxAds::OnRewardedInterstitialAdRevenuePaidEvent);
    }
    LoadRewardedInterstitialAd();
}

// Also run by the timer that OnRewardedInterstitialAdFailedEvent sets, so the SDK is looked up
// anew on each call.
void MaxAds::LoadRewardedInterstitialAd() {
    if (Sdk::MediationAds* sdk = MediationSdk()) sdk->LoadRewardedInterstitialAd(RewardedInterstitialAdUnitId);
}

// A full-screen ad like the others: while it is up (and for a second after) the flag keeps the
// other shows off, and the direct network's resume check from putting an app-open ad over its close.
void MaxAds::ShowRewardedInterstitialAd() {
    Sdk::MediationAds* sdk = MediationSdk();
    if (!sdk) return;
    Caught("ShowRewardedInterstitialAd", [&] {
        // Readiness is asked before anything is marked, so an ad that is not ready leaves the
        // full-screen state as it was. There is no fallback to the direct network here.
        if (!sdk->IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId)) return;
        if (RefusedWhileAdShowing("MAX Rewarded interstitial")) return;
        // The ad is marked as shown before the SDK is called, so an event raised during the call
        // already finds shownAd set. If the call throws, no closing event can be counted on, hence
        // the ForgetShown below; the rethrow then lets Caught report the failure.
        NoteShown(MaxFullScreenAd::RewardedInterstitial);
        try {
            sdk->ShowRewardedInterstitialAd(RewardedInterstitialAdUnitId);
        } catch (...) {
            ForgetShown();
            throw;
        }
    });
}

void MaxAds::OnRewardedInterstitialAdLoadedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial ad loaded"});
    // A success ends the back-off, so the next failure waits 2 seconds again.
    rewardedInterstitialRetryAttempt = 0;
}

void MaxAds::OnRewardedInterstitialAdFailedEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo) {
    // Counted before the delay is worked out: the first failure gives attempt 1 and a wait of 2
    // seconds, the third 8, the sixth and later ones 64.
    ++rewardedInterstitialRetryAttempt;
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial failed to load with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    // The method is passed as text, so the compiler will not notice if LoadRewardedInterstitialAd
    // is renamed and this string is not.
    Invoke("LoadRewardedInterstitialAd", RetryDelay(rewardedInterstitialRetryAttempt));
}

void MaxAds::OnRewardedInterstitialAdFailedToDisplayEvent(const std::string&, const Sdk::MediationErrorInfo& errorInfo,
                                                          const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial failed to display with error code",
                    Sdk::NameOfMediationError(errorInfo.Code)});
    // A failed display ends the show just as a close does: the next ad is loaded and the flag is
    // released.
    RewardedInterstitialAdDismissed();
}

void MaxAds::OnRewardedInterstitialAdDisplayedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial ad displayed"});
}

void MaxAds::OnRewardedInterstitialAdClickedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial ad clicked"});
}

void MaxAds::OnRewardedInterstitialAdDismissedEvent(const std::string&, const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial ad dismissed"});
    RewardedInterstitialAdDismissed();
}

// Shared by the hidden event, the failed display and an ad lost in the background, so it can run
// twice for one show. The second run finds shownAd at None and plans no second release, though it
// does ask for a load again.
void MaxAds::RewardedInterstitialAdDismissed() {
    LoadRewardedInterstitialAd();
    // Only an ad this wrapper put up holds the flag; it comes down a second on, as after the others.
    if (shownAd != MaxFullScreenAd::RewardedInterstitial) return;
    // Cleared at once, while the ads-showing flag waits for the timer; a late hidden event
    // therefore cannot start the timer again.
    shownAd = MaxFullScreenAd::None;
    Invoke("DisableAdsShowingBool", 1.f);
}

// This format pays nothing into the game.
void MaxAds::OnRewardedInterstitialAdReceivedRewardEvent(const std::string&, const Sdk::MediationReward&,
                                                         const Sdk::MediationAdInfo&) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial received reward"});
}

void MaxAds::OnRewardedInterstitialAdRevenuePaidEvent(const std::string&, const Sdk::MediationAdInfo& adInfo) {
    Print::Message({Print::ADCallBackTag, "MAX Rewarded interstitial revenue paid"});
    // No format is passed, so this revenue reaches app analytics but not the attribution report.
    ReportRevenue(adInfo, std::nullopt);
}

// ---- revenue

void MaxAds::ReportRevenue(const Sdk::MediationAdInfo& adInfo, std::optional<AdFormat> format) {
    // The two reports are independent: a missing app analytics service does not hold back the
    // attribution report, and a missing AnalyticsManager does not hold back the event.
    if (Sdk::AppAnalytics* app = Services::Current().appAnalytics) {
        // The revenue is passed on exactly as the SDK gave it, with no rounding or conversion, and
        // the currency is always labelled USD.
        const std::vector<Sdk::AnalyticsParameter> parameters = {
            {"ad_platform", std::string("AppLovin")},
            {"ad_source", adInfo.networkName},
            {"ad_unit_name", adInfo.adUnitIdentifier},
            {"ad_format", adInfo.format},
            {"value", adInfo.revenue},
            {"currency", std::string("USD")},
        };
        app->LogEvent("ad_impression", parameters);
    }
    if (!format) return;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->PaidEventMediation(adInfo, *format);
}

}  // namespace QuorvelMediation

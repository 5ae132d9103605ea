#pragma once
// The app's own wrapper around the mediation network's SDK, a component of the start-up scene
// reached as SDKManager::Instance->adsManager->maxAds. It starts the SDK, loads and shows the
// interstitial and the rewarded video (each after a connection-speed check, falling back to the
// direct network when its own ad cannot be shown), creates and shows the banner and the MREC (with
// the same fallback), keeps the rewarded interstitial loaded once started, and turns the SDK's
// events into the gate's load statuses, retries, rewards and revenue reports.
//
// The SDK delivers through event lists this component attaches its handlers to; the handlers touch
// game objects, so the SDK is asked for main-thread delivery before it starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/AnalyticsTypes.h"
#include "adapters/MaxAdsSettings.h"
#include "mediation/AdCallBack.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/MediationSdk.h"

namespace QuorvelMediation {

// A full-screen ad of this wrapper that is on screen.
enum class MaxFullScreenAd : int32_t { None = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3 };
inline std::span<const Engine::EnumName> EnumNames(MaxFullScreenAd) {
    static const Engine::EnumName names[] = {
        {0, "None"}, {1, "Interstitial"}, {2, "Rewarded"}, {3, "RewardedInterstitial"}};
    return names;
}

class MaxAds : public MediationNetworkAdapter {
public:
    static inline Engine::Ref<MaxAds> Instance;  // the first to wake
    static inline bool SimpleBannerIsShowing = false;
    static inline bool SqaureBannerIsShowing = false;

    std::string MaxSdkKey = MaxAdsSettings::SdkKey;
    std::string InterstitialAdUnitId = MaxAdsSettings::InterstitialAdUnitId;
    std::string RewardedAdUnitId = MaxAdsSettings::RewardedAdUnitId;
    std::string BannerAdUnitId = MaxAdsSettings::BannerAdUnitId;
    std::string RewardedInterstitialAdUnitId = MaxAdsSettings::RewardedInterstitialAdUnitId;
    std::string MRecAdUnitId = MaxAdsSettings::MRecAdUnitId;
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    int32_t rewardedInterstitialRetryAttempt = 0;

    // The full-screen ad this wrapper put on screen and has not yet heard closed or failed (None
    // while there is none). A phone that sends the app to the background can take the ad down
    // with no hidden event; once the app is back, the grace below is how long the event may still
    // take before the ad is treated as dismissed.
    MaxFullScreenAd shownAd = MaxFullScreenAd::None;
    float backgroundDismissGrace = 2.f;  // seconds of real time
    // The rewarded video on screen has earned nothing yet: its first reward event pays, any
    // repeat for the same ad (a handler attached twice, the SDK raising it twice) does not.
    bool rewardOwed = false;

    // Set-up.
    void InitializeMaxMediation() override;
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // Interstitial and rewarded video.
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadRewardedAd() override;
    void ShowRewardedAd() override;
    bool IsVideoLoaded() override;
    void GiveReward();
    void DisableAdsShowingBool();

    // Banner and MREC; `position` is a mediation anchor (Sdk::MediationBannerPosition's value).
    void InitializeBannerAds() override;
    void ShowBanner(int position, BannerPosition adPosition) override;
    void HideBanner() override;
    void InitializeMRecAds() override;
    void ShowSquareBanner(int position, BannerPosition adPosition) override;
    void HideSquareBanner() override;

    // Rewarded interstitial.
    void InitializeRewardedInterstitialAds();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // 2 to the power min(6, attempt) seconds: 2, 4, 8, …, 64, 64.
    static float RetryDelay(int32_t attempt);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    // SDK handlers.
    void OnSdkInitialized(const Sdk::MediationSdkConfiguration& configuration);

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo,
                                          const Sdk::MediationAdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo,
                                          const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const Sdk::MediationReward& reward,
                                         const Sdk::MediationAdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);

    void OnBannerAdLoadedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnBannerAdFailedEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnMRecAdLoadedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnMRecAdFailedEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo);
    void OnMRecAdClickedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);

    void OnRewardedInterstitialAdLoadedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdFailedEvent(const std::string& adUnitId, const Sdk::MediationErrorInfo& errorInfo);
    void OnRewardedInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                      const Sdk::MediationErrorInfo& errorInfo,
                                                      const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdDisplayedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdClickedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdDismissedEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdReceivedRewardEvent(const std::string& adUnitId, const Sdk::MediationReward& reward,
                                                     const Sdk::MediationAdInfo& adInfo);
    void OnRewardedInterstitialAdRevenuePaidEvent(const std::string& adUnitId, const Sdk::MediationAdInfo& adInfo);

    // What the two dismissed handlers do after their log line; also the path of an ad the app lost
    // in the background.
    void InterstitialPingAnswered(bool pingUnderControl);
    void RewardedPingAnswered(bool pingUnderControl);
    void InterstitialDismissed();
    void RewardedAdDismissed();
    void RewardedInterstitialAdDismissed();
    Engine::Routine WatchForLostClose(uint32_t show);

    // "ad_impression" to app analytics, then, for a format given, the attribution report.
    void ReportRevenue(const Sdk::MediationAdInfo& adInfo, std::optional<AdFormat> format);

    // The full-screen show requests are refused while another full-screen ad is up.
    bool RefusedWhileAdShowing(const char* what);
    void NoteShown(MaxFullScreenAd ad);
    void ForgetShown();  // a show that threw: no flag stays set for it

    // Attaches a handler that runs `method` for as long as this component lives.
    template <typename... Args>
    void Attach(Sdk::Event<Args...>& event, void (MaxAds::*method)(Args...)) {
        event.Add([self = Engine::Ref<MaxAds>(this), method](Args... args) {
            if (MaxAds* ads = self.Get()) (ads->*method)(args...);
        });
    }

    uint32_t shows_ = 0;  // full-screen ads put on screen, so a watch knows whether its ad is still the one up
};

// The mediation SDK of the installed services; none on a device without it.
Sdk::MediationAds* MediationSdk();

}  // namespace QuorvelMediation

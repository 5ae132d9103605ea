#pragma once
// The layer's own wrapper around the direct ad network's SDK. It starts the SDK, requests and holds
// one ad of each format (banner, square banner, interstitial, rewarded video, app-open ad), shows
// and hides them when the facade, the gate, the loader or the mediation adapter's fallbacks ask,
// and decides when the app-open ad may be shown. Whether an ad belongs in the game's flow is never
// decided here. Every event the SDK raises for a loaded ad goes to the companion AdmobEventListener,
// which writes the load statuses, re-requests ads and hands loaded ads back to this wrapper.

#include <memory>
#include <string>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/AdmobRelay.h"
#include "platform/engine/Object.h"
#include "platform/sdk/DirectAds.h"

namespace QuorvelMediation {

class AdmobEventListener;

// The network's published sample unit ids, which always fill with test ads. Testing mode puts
// them in place of the configured ids; they are settings of ours, one per format.
struct AdmobSampleAdUnitIds {
    std::string banner = "ca-app-pub-7305186624901953/4128703956";
    std::string interstitial = "ca-app-pub-7305186624901953/8361029475";
    std::string rewarded = "ca-app-pub-7305186624901953/5917340268";
    std::string appOpen = "ca-app-pub-7305186624901953/2690458137";
    std::string nativeAdvanced = "ca-app-pub-7305186624901953/6043817925";
};

class AdMobAds : public DirectNetworkAdapter {
public:
    // The one keyword every banner, square-banner, interstitial and rewarded request carries.
    static constexpr const char* kRequestKeyword = "tesslin-direct-ads";
    // An app-open ad is offered for this long after it loaded, and refused from then on.
    static constexpr double kAppOpenLifetimeHours = 4.0;
    // How long a full-screen ad shown before the app went to the background may stay without a
    // closed or failed-to-show event once the app is back, before it is taken as dismissed.
    static constexpr float kDismissedInBackgroundGrace = 2.f;

    // Shared by every instance.
    static inline bool SimpleBannerIsShowing = false;
    static inline bool SqaureBannerIsShowing = false;
    static void OutputMessage(std::string value) { outputMessage = std::move(value); }

    // Editor values. The ids are configuration: never logged.
    Engine::Ref<AdmobEventListener> admobEventListener;
    std::string AdmobAppId;
    std::string AdmobAppOpenId, AdmobBannerId, AdmobSquareBannerId, AdmobInterstitialId, AdmobRewardedId,
        AdmobNativeAdsId;
    AdmobSampleAdUnitIds sampleAdUnitIds;

    // What the wrapper holds.
    std::shared_ptr<Sdk::BannerView> bannerView;
    Sdk::AdPosition simplebanneradposition = Sdk::AdPosition::Bottom;
    std::shared_ptr<Sdk::BannerView> sqaurebannerView;
    Sdk::AdPosition sqaurebanneradposition = Sdk::AdPosition::Top;
    std::shared_ptr<Sdk::InterstitialAd> interstitial;
    std::shared_ptr<Sdk::RewardedAd> rewardBasedVideo;
    std::shared_ptr<Sdk::AppOpenAd> request_appOpenAd;
    Sdk::AdRequest request_Inter, request_Banner, request_Banner2;
    bool isShowingAd = false;  // an app-open ad is on screen
    double loadTime = 0.0;     // UTC seconds: when the held app-open ad loaded

    // Start.
    void InitializeAdmob() override;
    void OnMobileSDKInitiazeComplete(const Sdk::InitializationStatus& status);
    void SetAdIDs();

    // Banners. The int positions are the network's own codes (Sdk::AdPosition).
    void RequestBanners() override;
    void ShowBanner(int position) override;
    void HideBanner() override;
    void HideBannerOnLoadedCallback();
    void DestroyBanner();
    bool IsBannerLoaded() const { return bannerView != nullptr; }
    void RequestSqaureBanners() override;
    void ShowSquareBanner(int position) override;
    void HideSquareBanner() override;
    void HideSqaureBannerOnLoadedCallBack();
    void DetroySqaureBanner();
    bool IsSqaureBannerLoaded() const { return sqaurebannerView != nullptr; }

    // Interstitial.
    void RequestInterstitial() override;
    void ShowInterstitial() override;
    void DestroyIntersitial();

    // Rewarded video.
    void RequestRewardBasedVideo() override;
    void ShowRewardBasedVideo() override;
    bool IsVideoLoaded() override;
    void DestroyRewardedAd();

    // App-open ad.
    void LoadOpenAd();
    bool IsAdAvailable() const;
    void ShowOpenAd() override;
    void DestroyAppOpenAd();

    // The full-screen ad this wrapper put on screen and has heard no closed or failed-to-show
    // event of yet (none when nothing is up). The listener's handlers clear it.
    enum class FullScreenKind { None = 0, Interstitial = 1, Rewarded = 2, AppOpen = 3 };
    FullScreenKind FullScreenAdUp() const;
    // An event of `ad` said it has left the screen (closed or failed to show). False when `ad` was
    // already taken as dismissed in the background: its late event is then ignored.
    bool FullScreenAdEnded(const std::weak_ptr<Sdk::FullScreenAd>& ad);
    // The app is back and the ad shown before has still not said it left: it was dismissed with
    // the app going to the background, so its closed path runs now.
    void CloseAdDismissedInBackground();

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static inline std::string outputMessage;  // diagnostics only; nothing reads it

    void NoteShown(FullScreenKind kind, std::weak_ptr<Sdk::FullScreenAd> ad);
    // The held app-open ad is past its life: it makes way for a fresh one.
    void ReloadExpiredAppOpenAd();
    // One log line and true when another full-screen ad is up, so this show must not go ahead.
    bool RefusedWhileAnotherAdIsUp(const char* format) const;

    AdmobRelay<AdMobAds> relay_{this};
    FullScreenKind upKind_ = FullScreenKind::None;
    std::weak_ptr<Sdk::FullScreenAd> upAd_;
    std::weak_ptr<Sdk::FullScreenAd> dismissedInBackground_;
};

}  // namespace QuorvelMediation

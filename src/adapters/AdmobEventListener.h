#pragma once
// Hears every event the direct ad network's SDK raises for the ads of AdMobAds. It records each
// format's load status in the gate (where the loader and the show logic wait for it), re-requests
// failed loads after a growing delay, requests a new ad as soon as the last one left the screen,
// clears the facade's ad-showing flag a second after a full-screen ad, hands earned rewards to the
// reward dispatch and paid events to analytics. Its retries and timed steps are calls by name on
// itself, so they die with it.

#include <cstdint>
#include <memory>
#include <optional>

#include "adapters/AdmobRelay.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/sdk/DirectAds.h"

namespace QuorvelMediation {

class AdMobAds;

class AdmobEventListener : public Engine::MonoBehaviour {
public:
    Engine::Ref<AdMobAds> adMob;
    // Failed loads so far, per format. Never reset: a format that has failed six times waits the
    // longest delay after every later failure.
    int32_t appopenRetryAttempt = 0;
    int32_t bannerRetryAttempt = 0;
    int32_t sqaurebannerRetryAttempt = 0;
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    // A rewarded video is on screen whose reward has not been paid yet. Set when one is shown,
    // cleared by its reward, close or show failure: a reward is paid once per shown video.
    bool rewardOwed = false;
    int32_t ignoredRewardEvents = 0;

    // Seconds before the request after the `attempt`-th failure: 2, 4, 8, 16, 32, 64, 64, …
    static float RetryDelay(int32_t attempt);

    // Calls by name on this component.
    void DisableAdsShowingBool();
    void RequestBanners();
    void RequestSqaureBanners();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void LoadOpenAd();
    void GiveReward();

    // Banner.
    void HandleBannerLoaded();
    void HandleBannerFailedToLoad(const Sdk::LoadAdError& args);
    void HandleBannerOpened();
    void HandleBannerClosed();
    void HandleBannerLeftApplication();
    void OnBannerPaidEvent(const Sdk::AdValue& args);
    // Square banner.
    void HandleSqaureBannerLoaded();
    void HandleSqaureBannerFailedToLoad(const Sdk::LoadAdError& args);
    void HandleSqaureBannerOpened();
    void HandleSqaureBannerClosed();
    void HandleSqaureBannerLeftApplication();
    void OnSqaureBannerPaidEvent(const Sdk::AdValue& args);
    // Interstitial.
    void HandleInterstitialCallBack(std::shared_ptr<Sdk::InterstitialAd> ad,
                                    const std::optional<Sdk::LoadAdError>& error);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialOpenedFailed(const Sdk::AdError& error);
    void HandleInterstitialLeftApplication();
    void OnIntersitialPaidEvent(const Sdk::AdValue& args);
    // Rewarded video.
    void HandleRewardBasedVideoLoaded(std::shared_ptr<Sdk::RewardedAd> ad,
                                      const std::optional<Sdk::LoadAdError>& error);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    void HandleRewardBasedVideoOpenedFailed(const Sdk::AdError& error);
    void HandleRewardBasedVideoRewarded(const Sdk::Reward& args);
    void OnRewardedPaidEvent(const Sdk::AdValue& args);
    // App-open ad.
    void HandleApOpenLoaded(std::shared_ptr<Sdk::AppOpenAd> ad, const std::optional<Sdk::LoadAdError>& error);
    void HandleAppOpenClosedEvent();
    void HandleAppOpenFailedToOpenEvent(const Sdk::AdError& args);
    void HandleAppOpenOpennedEvent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const Sdk::AdValue& args);

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnDestroy() override { relay_.Cut(); }

private:
    AdmobRelay<AdmobEventListener> relay_{this};
    // Whether this event of `ad` (closed or failed to show) is one to act on.
    bool Ended(const std::weak_ptr<Sdk::FullScreenAd>& ad);
    // Counter + 1, then the request operation `method` after the delay for that count.
    void Retry(int32_t& counter, const char* method);
};

}  // namespace QuorvelMediation

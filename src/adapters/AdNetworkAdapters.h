#pragma once
// What the layer asks of the two ad network adapters: the start of each network's SDK, banner and
// square-banner show and hide, full-screen shows and their readiness. The facade, the start-up
// sequence and the ad-order gate hold the adapters through these two bases (the gate's `maxAds`
// and `AdmobManager`); each network's adapter implements its own.

#include "mediation/AdTypes.h"
#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

// The mediation network's adapter.
class MediationNetworkAdapter : public Engine::MonoBehaviour {
public:
    // Starts the SDK; reports through MaxMediationIsInitialized of the start-up sequence.
    virtual void InitializeMaxMediation() = 0;
    // The first loads of the loader; each ends in its status field of the gate (the mediation
    // network's loads set Failed at once while the SDK has not started).
    virtual void InitializeBannerAds() = 0;
    virtual void InitializeMRecAds() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedAd() = 0;
    // `position` is the network's own position code (SDKManager::ConvertBannerPosition).
    virtual void ShowBanner(int position, BannerPosition adPosition) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowSquareBanner(int position, BannerPosition adPosition) = 0;
    virtual void HideSquareBanner() = 0;
    // Each falls back to the direct network when its own ad is not ready.
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardedAd() = 0;
    virtual bool IsVideoLoaded() = 0;
};

// The direct network's adapter.
class DirectNetworkAdapter : public Engine::MonoBehaviour {
public:
    // Starts the SDK; reports through AdmobIsInitialized of the start-up sequence.
    virtual void InitializeAdmob() = 0;
    // The first loads of the loader; each ends in its status field of the gate (the direct
    // network's loads do nothing while the SDK has not started: the loader's time-out ends them).
    virtual void RequestBanners() = 0;
    virtual void RequestSqaureBanners() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestRewardBasedVideo() = 0;
    virtual void ShowBanner(int position) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowSquareBanner(int position) = 0;
    virtual void HideSquareBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardBasedVideo() = 0;
    virtual bool IsVideoLoaded() = 0;
    virtual void ShowOpenAd() = 0;
};

}  // namespace QuorvelMediation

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

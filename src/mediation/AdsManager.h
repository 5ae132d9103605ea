#pragma once
// The gate between the ad policy (CustomAdsScript) and the facade (SDKManager): every show request
// passes here. It applies the two switches that suppress ads — the saved remove-ads flag (banners,
// interstitials, app-open and native ads; never rewarded videos) and the review flag of the
// remote-configuration component (everything) — restarts the interstitial timer after the timed
// interstitial paths, records the rewarded video's purpose, and hands the request on. It also
// carries the ad status fields and the display settings the network adapters read.

#include <string>
#include <string_view>

#include "adapters/AdNetworkAdapters.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdTypes.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Screen.h"

namespace Engine {
class GameObject;
}

namespace QuorvelMediation {

class AdsManager : public Engine::MonoBehaviour {
public:
    // Editor values the adapters read.
    Engine::ScreenOrientation AppOpenScreenOrientation = Engine::ScreenOrientation::Portrait;
    bool UseSimpleBannerFixedPosition = false;
    Engine::Vector2 SimpleBannerPosition{};
    bool UseSqaureBannerFixPosition = false;
    Engine::Vector2 SqaureBannerPosition{};

    void ShowAppOpen();
    // With ads removed or in review the request still goes on, as NONE: every banner hides.
    void ShowBanner(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop);
    // The timed paths: the interstitial timer restarts after the request, shown or not.
    void ShowIntersitial();
    void ShowAdmobIntersitial();
    void ShowIntersitialWithoutEffectingTimer();
    void ShowAdmobIntersitialWithoutEffectingTimer();
    void ShowRewardedVideo(VideoType videoType, std::string_view EventTextToSend);
    void ShowNativeAd(int ID, Engine::GameObject* ParentOfNativeAd);
    void HideNativeAd(int ID);

    // The two switches as they stand now.
    static bool AdsRemoved();
    static bool InReview();

    // The two network adapters the facade dispatches to, and the load status of each ad format on
    // each network (written by the adapters and the loader, read by the facade and the test panel).
    Engine::Ref<MediationNetworkAdapter> maxAds;
    Engine::Ref<DirectNetworkAdapter> AdmobManager;
    AdCallBack AppOpenCallBack = AdCallBack::None;
    AdCallBack MaxBannerCallBack = AdCallBack::None;
    AdCallBack AdmobBannerCallBack = AdCallBack::None;
    AdCallBack MaxSquareBannerCallBack = AdCallBack::None;
    AdCallBack AdmobSquareBannerCallBack = AdCallBack::None;
    AdCallBack AdmobIntersitialCallBack = AdCallBack::None;
    AdCallBack MaxIntersitialCallBack = AdCallBack::None;
    AdCallBack MaxRewardedCallBack = AdCallBack::None;
    AdCallBack AdmobRewardedCallBack = AdCallBack::None;
    AdCallBack CurrentRequestInProcess = AdCallBack::None;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace QuorvelMediation

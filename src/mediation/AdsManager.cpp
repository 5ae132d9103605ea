/*
 * Filters ad requests before they reach the facade, SDKManager. Each show method looks up the
 * facade, drops the request if there is none, then checks the switches that apply to it and calls
 * the matching facade method. The switches are read anew on every show request, so a changed
 * preference or review flag takes effect with the next one. State is shared with CustomAdsScript
 * in both directions: its preference key is read here, its timer is restarted here, and the
 * purpose of a rewarded video is stored there for the later payout.
 */
#include "mediation/AdsManager.h"

#include "adapters/FirebaseManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Prefs.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {
SDKManager* Facade() { return SDKManager::Instance.Get(); }
// Does nothing without a CustomAdsScript, so the show methods can call it unconditionally.
void RestartTimer() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->ResetAdTimer();
}
}  // namespace

// The preference key comes from CustomAdsScript; with no instance or an empty key the answer is
// false and ads stay on. Only a saved 1 counts: a missing entry reads as 0, and a 2 would not
// suppress ads either.
bool AdsManager::AdsRemoved() {
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    return ads && !ads->RemoveAdsPlayerPrefID.empty() && PlayerPrefs::GetInt(ads->RemoveAdsPlayerPrefID, 0) == 1;
}

// Without a facade or its remote-configuration component the answer is false, so a missing
// component does not hold ads back.
bool AdsManager::InReview() {
    SDKManager* manager = Facade();
    FirebaseManager* remote = manager ? manager->firebaseManager.Get() : nullptr;
    return remote && remote->ReviewBool;
}

void AdsManager::ShowAppOpen() {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowAppOpen();
}

void AdsManager::ShowBanner(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop) {
    SDKManager* manager = Facade();
    if (!manager) return;
    // Suppressed banners still go on as a request for none, which takes down whatever shows.
    if (AdsRemoved() || InReview()) bannerType = BannerType::NONE;
    manager->ShowBanner(bannerType, adPosition, BannerOnBottomAndSqaureBannerOnTop);
}

void AdsManager::ShowIntersitial() {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowInterstitial();
    // Reached only when the request was handed on: the early return above leaves the timer running
    // as it was.
    RestartTimer();
}

void AdsManager::ShowAdmobIntersitial() {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowAdmobInterstital();
    RestartTimer();
}

void AdsManager::ShowIntersitialWithoutEffectingTimer() {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowInterstitial();
}

void AdsManager::ShowAdmobIntersitialWithoutEffectingTimer() {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowAdmobInterstital();
}

void AdsManager::ShowRewardedVideo(VideoType videoType, std::string_view EventTextToSend) {
    SDKManager* manager = Facade();
    // Ads removed is no reason to refuse a video the player asks for; review is.
    if (!manager || InReview()) return;
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    if (ads) {
        // Must be stored before the facade is asked for the video, because
        // CustomAdsScript::RewardFunction pays whatever purpose stands here when it is called.
        ads->videoType = videoType;
        ads->EventTextToSend = std::string(EventTextToSend);
    }
    Print::Message({"Ads Call", "VideoCalled", "Argument", std::string(EventTextToSend), "Custom Variable",
                    ads ? ads->EventTextToSend : std::string()});
    manager->ShowRewardedVideo();
}

void AdsManager::ShowNativeAd(int ID, GameObject* ParentOfNativeAd) {
    SDKManager* manager = Facade();
    if (!manager || AdsRemoved() || InReview()) return;
    manager->ShowNativeAds(ID, ParentOfNativeAd);
}

// Not gated, so an ad shown before a switch came on can still be taken down.
void AdsManager::HideNativeAd(int ID) {
    if (SDKManager* manager = Facade()) manager->HideNativeAd(ID);
}

void AdsManager::Inspect(Inspector& in) {
    in.Field("AppOpenScreenOrientation", AppOpenScreenOrientation);
    in.Field("UseSimpleBannerFixedPosition", UseSimpleBannerFixedPosition);
    in.Field("SimpleBannerPosition", SimpleBannerPosition);
    in.Field("UseSqaureBannerFixPosition", UseSqaureBannerFixPosition);
    in.Field("SqaureBannerPosition", SqaureBannerPosition);
    in.Field("maxAds", maxAds);
    in.Field("AdmobManager", AdmobManager);
    in.Field("AppOpenCallBack", AppOpenCallBack);
    in.Field("MaxBannerCallBack", MaxBannerCallBack);
    in.Field("AdmobBannerCallBack", AdmobBannerCallBack);
    in.Field("MaxSquareBannerCallBack", MaxSquareBannerCallBack);
    in.Field("AdmobSquareBannerCallBack", AdmobSquareBannerCallBack);
    in.Field("AdmobIntersitialCallBack", AdmobIntersitialCallBack);
    in.Field("MaxIntersitialCallBack", MaxIntersitialCallBack);
    in.Field("MaxRewardedCallBack", MaxRewardedCallBack);
    in.Field("AdmobRewardedCallBack", AdmobRewardedCallBack);
    in.Field("CurrentRequestInProcess", CurrentRequestInProcess);
    in.Property("AdsRemoved", [] { return AdsRemoved(); });
    in.Property("InReview", [] { return InReview(); });
    in.Operation("ShowAppOpen", [this] { ShowAppOpen(); });
    in.Operation("ShowIntersitial", [this] { ShowIntersitial(); });
    in.Operation("ShowAdmobIntersitial", [this] { ShowAdmobIntersitial(); });
    in.Operation("ShowIntersitialWithoutEffectingTimer", [this] { ShowIntersitialWithoutEffectingTimer(); });
    in.Operation("ShowAdmobIntersitialWithoutEffectingTimer", [this] { ShowAdmobIntersitialWithoutEffectingTimer(); });
}

}  // namespace QuorvelMediation

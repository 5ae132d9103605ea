#pragma once
// The hub of the mediation layer. It lives in the start-up scene and survives scene loads; every
// other part of the layer reaches its neighbours through SDKManager::Instance and the component
// references it holds. It holds the layer's switches, turns banner requests into hide and show
// calls on the two network adapters, routes full-screen show requests (catching and reporting any
// failure), and offers the Android operations the layer needs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mediation/AdTypes.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace QuorvelMediation {

class PluginsInitializerScript;
class AdsManager;
class GDPRConsentHandler;
class FirebaseManager;
class AdsOrderScriptable;
class LoadingScript;
class AttributionComponent;
class InternetConnectivity;
class MediationNetworkAdapter;
class DirectNetworkAdapter;
class RequestTimeOut;

class SDKManager : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<SDKManager> Instance;     // the first to wake
    static inline bool IsAdShowing = false;             // a full-screen ad of the layer is on screen
    static inline bool AppOpenShownOnMainMenu = false;  // set 1 s after the start-up app-open step

    // Editor references.
    Engine::Ref<PluginsInitializerScript> pluginsInitializerScript;
    Engine::Ref<AdsManager> adsManager;  // also holds the ad status fields and the two adapters
    Engine::Ref<GDPRConsentHandler> gDPRConsentHandler;
    Engine::Ref<FirebaseManager> firebaseManager;
    Engine::Ref<AdsOrderScriptable> adsOrderScriptable;
    Engine::Ref<LoadingScript> loadingScript;
    Engine::Ref<AttributionComponent> adjust;

    // Switches.
    bool StartCheckingInternetConnection = false;  // lets the no-internet watcher run
    int AdRequestTimeOutValue = 0;                 // seconds, every ad load (editor)
    bool DeviceCheck = true;                       // small-memory devices get no ads
    bool InternetDialogue = true;                  // false: the no-internet dialog never opens
    bool InTestingMode = false;

    // Devices with 1024 MB of memory or less get no ads while DeviceCheck is on.
    bool IsDeviceValid() const;
    void SetVerbose(bool value);
    // The remote-configuration component's verbose setting, which Print::Message obeys; off while
    // there is no such component.
    bool VerboseLogging() const;

    // Start-up.
    void StartMediationPlugin();
    using PingResult = std::function<void(bool answeredInTime, const Android::Ping& ping)>;
    void CheckInternetPing(const std::string& name, PingResult callback);

    // First ad loads, once per launch: waits for both ad networks to finish starting, then walks
    // AdsCallingOrder one request at a time, each with its own time-out.
    Engine::Routine StartLoadingAds();
    Engine::Routine StartRequestingAds();
    Engine::Routine RequestAdWrapper(std::string request);
    // A time-out of `_time` seconds of game time on a new object named `timerName`.
    RequestTimeOut* StartRequestTimeOut(const std::string& timerName, int _time,
                                        std::function<void()> FinishedCallBack);

    // Banners.
    void ShowBanner(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop);
    void SetBannerStatus(bool status, BannerPosition adPosition);
    void SetSquareBannerStatus(bool status, BannerPosition adPosition);
    void ShowBannerr(BannerPosition adPosition);
    void ShowSquareBanner(BannerPosition adPosition);
    static int ConvertBannerPosition(BannerPosition bannerPosition, bool IsSqaureBanner, bool IsMediationBanners);

    // Full-screen ads.
    void ShowInterstitial();
    void ShowAdmobInterstital();
    void ShowMediationAd();
    void ShowRewardedVideo();
    bool IsVideoLoaded();
    void ShowAppOpen();
    void AppOpenForMainMenu(bool condition);
    void AppOpenShown();
    void ShowNativeAds(int ID, Engine::GameObject* ParentOfNativeAd);
    void HideNativeAd(int ID);

    // Android.
    static void ShowToast(std::string_view message);
    void ShowDialog(std::function<void()> onOkClicked);
    void OpenInternetSettings();
    static std::string GetAndroidAdvertiserId();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;

private:
    // The gate's two network adapters; none while the gate or the adapter is missing.
    MediationNetworkAdapter* MediationAdapter() const;
    DirectNetworkAdapter* DirectAdapter() const;
};

// The no-internet dialog's OK listener ("android.content.DialogInterface$OnClickListener"): runs the
// game's action, then resumes the activity, both on the UI thread.
class PositiveButtonClickListener {
public:
    PositiveButtonClickListener(std::function<void()> onOkClicked, Android::AndroidBridge* currentActivity)
        : onOkClicked(std::move(onOkClicked)), currentActivity(currentActivity) {}
    void onClick(int which);

    std::function<void()> onOkClicked;
    Android::AndroidBridge* currentActivity;
};

}  // namespace QuorvelMediation

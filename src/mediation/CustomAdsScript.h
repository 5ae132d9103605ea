#pragma once
// The game's single entry into the ad and analytics layer: ad requests, level reports, the remote
// values with their coded defaults, the interstitial timer and the launch number.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mediation/AdTypes.h"
#include "mediation/InterstitialType.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/sdk/ConfigValue.h"

namespace QuorvelMediation {

class AdsManager;

class CustomAdsScript : public Engine::MonoBehaviour {
public:
    // The one that woke last.
    static inline Engine::Ref<CustomAdsScript> Instance;

    // Remote-configuration keys.
    static constexpr const char* PingThreshold = "PingThresholdForMed";
    static constexpr const char* ReviewBool = "Reviewbool";
    static constexpr const char* ShowVerbose = "ShowVerbose";
    static constexpr const char* STARTADTIME = "StartAdTime";
    static constexpr const char* ADTIME = "AdTime";
    static constexpr const char* NoActiveAd = "NoActiveAd";
    static constexpr const char* AdType = "AdType";
    static constexpr const char* DirectInGame = "DirectInGame";
    static constexpr const char* GridAdBtn = "GridAdBtn";
    static constexpr const char* ShowAdOnGameEnd = "AdOnGameEnd";
    static constexpr const char* EndModel = "EndModel";

    // Editor values and state.
    std::string RemoveAdsPlayerPrefID;
    double AdTimeExtra = 0.0;
    bool CanShowAdNow = true;
    VideoType videoType = VideoType::GiveCoins;
    std::string EventTextToSend;

    // The eleven keys with their boxed defaults, in registration order.
    static std::vector<std::pair<std::string, Engine::BoxedDefault>> AddRemoteConfigDefaultValues();
    // The remote-configuration service's current value of a key (FirebaseManager::GetKey).
    Engine::ConfigValue GetRemoteValue(std::string_view key) const;
    // One log line with every key and its current value.
    void PrintRemoteValues() const;

    void ResetAdTimer();
    void ResetTimerOnStartAdTime();
    double AdTimeExtraForDebug() const { return AdTimeExtra; }
    static int SeassionNumber();
    static void SetSeassionNumber(int value);

    // Ads: every request passes the ad-order gate (SDKManager::Instance->adsManager).
    void ShowBanner(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop);
    // One of the eight variants below, by network and timer handling (the test panel's way in).
    void ShowIntersitial(InterstitialType type, bool WithTimer, bool ResetTimer);
    // "WithTimer": only while CanShowAdNow; "WithOutEffectingTimer": the timer is not restarted;
    // "Normal": the network "AdType" selects; "Admob": the direct network.
    void ShowNormalAdsWithTimer();
    void ShowNormalAdsWithOutEffectingTimerWithTimer();
    void ShowNormalAdsWithOutTimer();
    void ShowNormalAdsWithOutEffectingTimerWithOutTimer();
    void ShowAdmobAdsWithTimer();
    void ShowAdmobAdsWithOutEffectingTimerWithTimer();
    void ShowAdmobAdsWithoutDefaultTimer();
    void ShowAdmobAdsWithOutEffectingTimerWithOutTimer();
    // Every fifth mission (not the 0th) an interstitial, timer or not.
    void ShowAdOnPlayButtonSenario(int MissionValue);
    void ShowRewardedVideo(VideoType type, std::string_view eventText);
    void GridAdBtnFunction();
    void ShowAdsOnGameEndFunction();
    // Pays out the reward of the last requested video (called by the network adapters).
    void RewardFunction(std::string_view type);

    // Level reports, for the analytics layer.
    void GameStartEvent();
    void SendLevel_Start(int levelno, std::string_view LevelType);
    void SendLevel_EndWin(std::string_view LevelType);
    void SendLevel_EndLose(std::string_view LevelType);
    void SendLevel_EndLeave(std::string_view LevelType);

    // What the game asked of the layer so far (tests and scenario checks).
    int bannerRequests = 0;
    BannerType lastBannerType = BannerType::NONE;
    BannerPosition lastBannerPosition = BannerPosition::BottomCenter;
    int rewardedRequests = 0;
    int levelStartReports = 0;
    int lastReportedLevel = 0;

    // Start-up: the launch number rises by one, then the facade starts the plug-ins. The condition
    // holds once start-up is complete and the app-open step after it is done.
    void StartMediationPlugin();
    static const std::function<bool()>& IsPluginInitialized();
    // The store and policy links of GameLinks.Instance.
    void OpenLink_RateUs();
    void OpenLink_MoreGames();
    void OpenLink_PrivacyPolicy();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static AdsManager* Gate();
};

}  // namespace QuorvelMediation

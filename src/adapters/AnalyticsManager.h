#pragma once
// Turns level progress, ad calls, ad revenue, caught errors and the consent decision into the
// events of the three analytics services: product analytics (progression, design, error and ad
// events), attribution (ad revenue, partner data sharing) and app analytics (consent settings).
// A component of the start-up scene; the game and the layer reach it through Instance and send
// nothing when there is none.

#include <string>
#include <string_view>

#include "adapters/AnalyticsTypes.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/sdk/AdValue.h"
#include "platform/sdk/MediationSdk.h"

namespace QuorvelMediation {

class AnalyticsManager : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<AnalyticsManager> Instance;
    // A level start has been reported and its end not yet.
    static inline bool LevelStartEventIsSent = false;

    int currentLevel = 0;
    // Written by the consent step: the framework's GDPR-applies value, and '1' personalised ads
    // allowed, '0' not allowed, '\0' no decision.
    int ISGDPRAPPLIES = 0;
    char ISPERSONALIZEDADS = '\0';

    void SendLevelStart(int levelno, std::string_view LevelType);
    void SendLevelEnd(MissionOverValue value, std::string_view LevelType);
    void MissionStart_Game_Analytic_calls(int levelno, std::string_view mode);
    void MissionWin_Game_Analytic_calls(int levelno, std::string_view mode);
    void MissionLose_Game_Analytic_calls(int levelno, std::string_view mode);
    void ResetLevelEventValues();

    void GameStartEvent();
    void SendErrorsEvent(std::string_view error);
    void SendAdsEvent(AdsType adsType, AdsCall adsCall);
    void SendNativeAdsEvent(AdsType adsType, AdsCall adsCall);
    void SendRewardedVideoEvent(std::string_view adsounrce, std::string_view type);

    void PaidEventAdmob(const Sdk::AdValue& admobAd, AdFormat format);
    void PaidEventMediation(const Sdk::MediationAdInfo& maxAd, AdFormat format);

    void AdjustConsentEvent(std::string_view isEurArea, char is_personalized_ads);
    void FirebaseConsentEvent(char ad_Personalization);
    void SetConsentParameters(int gdprApplies, char personalized);
    // Once every plug-in has started: hands the consent decision to the services, once per install.
    void ConsentCallBack();

    static std::string AdFormatValue(AdFormat format);
    static std::string GetValue(MissionOverValue value);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void OnApplicationQuit() override;
};

}  // namespace QuorvelMediation

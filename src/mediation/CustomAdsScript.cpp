/*
 * Turns the game's calls into ad requests, level reports and reward payouts. An ad request goes
 * through Gate() to AdsManager, which may refuse it; a rewarded video comes back through
 * RewardFunction, which pays the purpose stored with the request. Timed interstitials depend on
 * AdTimeExtra, which the reset methods set from remote values and Update counts down, and on
 * CanShowAdNow, which Update derives from it. StartMediationPlugin has to raise the launch number
 * before ResetTimerOnStartAdTime can recognise the first launch.
 */
#include "mediation/CustomAdsScript.h"

#include <fmt/format.h>

#include "adapters/AnalyticsManager.h"
#include "adapters/FirebaseManager.h"
#include "mediation/AdsManager.h"
#include "mediation/GameLinks.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/RewardDispatch.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

static const Engine::AppStatics::Reset kResetStatics{[] { CustomAdsScript::Instance = nullptr; }};

using namespace Engine;

// The boxed types follow the getters used in PrintRemoteValues. The -1 for STARTADTIME fails the
// start > 0 test in ResetTimerOnStartAdTime, so by default the first launch also waits ADTIME, 20
// seconds.
std::vector<std::pair<std::string, BoxedDefault>> CustomAdsScript::AddRemoteConfigDefaultValues() {
    return {
        {PingThreshold, BoxedDefault(int32_t{120})},
        {ReviewBool, BoxedDefault(false)},
        {ShowVerbose, BoxedDefault(false)},
        {STARTADTIME, BoxedDefault(-1.0f)},
        {ADTIME, BoxedDefault(20.0f)},
        {NoActiveAd, BoxedDefault(-1.0f)},
        {AdType, BoxedDefault(int32_t{1})},
        {DirectInGame, BoxedDefault(false)},
        {GridAdBtn, BoxedDefault(false)},
        {ShowAdOnGameEnd, BoxedDefault(false)},
        {EndModel, BoxedDefault(false)},
    };
}

ConfigValue CustomAdsScript::GetRemoteValue(std::string_view key) const { return FirebaseManager::GetKey(key); }

void CustomAdsScript::PrintRemoteValues() const {
    auto whole = [this](const char* key) { return std::to_string(GetRemoteValue(key).LongValue()); };
    auto flag = [this](const char* key) { return std::string(GetRemoteValue(key).BooleanValue() ? "true" : "false"); };
    auto number = [this](const char* key) { return fmt::format("{}", GetRemoteValue(key).DoubleValue()); };
    Print::Message(
        {"FirebaseTag",         PingThreshold, whole(PingThreshold), ReviewBool,   flag(ReviewBool),  ShowVerbose,
         flag(ShowVerbose),     STARTADTIME,   number(STARTADTIME),  ADTIME,       number(ADTIME),    NoActiveAd,
         number(NoActiveAd),    AdType,        whole(AdType),        GridAdBtn,    flag(GridAdBtn),   ShowAdOnGameEnd,
         flag(ShowAdOnGameEnd), EndModel,      flag(EndModel),       DirectInGame, flag(DirectInGame)});
}

// CanShowAdNow is not touched here: it turns false at the next Update if the new AdTimeExtra is
// still above zero.
void CustomAdsScript::ResetAdTimer() { AdTimeExtra = GetRemoteValue(ADTIME).DoubleValue(); }

// With STARTADTIME at 60 and ADTIME at 20, launch number 1 waits 60 seconds and launch 2 waits 20;
// a zero or negative STARTADTIME means ADTIME on every launch. Before StartMediationPlugin has
// ever run the number is 0, which also takes ADTIME.
void CustomAdsScript::ResetTimerOnStartAdTime() {
    double start = GetRemoteValue(STARTADTIME).DoubleValue();
    if (start > 0 && SeassionNumber() == 1)
        AdTimeExtra = start;
    else
        AdTimeExtra = GetRemoteValue(ADTIME).DoubleValue();
}

// The stored key is spelled differently from the method; changing it would restart the count at 0
// on installed games.
int CustomAdsScript::SeassionNumber() { return PlayerPrefs::GetInt("SeasionNumber", 0); }
void CustomAdsScript::SetSeassionNumber(int value) { PlayerPrefs::SetInt("SeasionNumber", value); }

AdsManager* CustomAdsScript::Gate() {
    SDKManager* manager = SDKManager::Instance.Get();
    return manager ? manager->adsManager.Get() : nullptr;
}

void CustomAdsScript::ShowBanner(BannerType bannerType, BannerPosition adPosition,
                                 bool BannerOnBottomAndSqaureBannerOnTop) {
    // Recorded before the gate is consulted, so these fields hold what the game asked for even
    // when the gate is missing or turns the request into NONE.
    ++bannerRequests;
    lastBannerType = bannerType;
    lastBannerPosition = adPosition;
    if (AdsManager* gate = Gate()) gate->ShowBanner(bannerType, adPosition, BannerOnBottomAndSqaureBannerOnTop);
}

// WithTimer decides whether CanShowAdNow must hold, ResetTimer whether the gate restarts the timer
// afterwards. For Mediation, true and false lead to ShowNormalAdsWithOutEffectingTimerWithTimer,
// which is refused while the timer runs and does not restart it. A type other than the two tested
// does nothing.
void CustomAdsScript::ShowIntersitial(InterstitialType type, bool WithTimer, bool ResetTimer) {
    if (type == InterstitialType::Mediation) {
        if (WithTimer && ResetTimer)
            ShowNormalAdsWithTimer();
        else if (WithTimer)
            ShowNormalAdsWithOutEffectingTimerWithTimer();
        else if (ResetTimer)
            ShowNormalAdsWithOutTimer();
        else
            ShowNormalAdsWithOutEffectingTimerWithOutTimer();
    } else if (type == InterstitialType::Admob) {
        if (WithTimer && ResetTimer)
            ShowAdmobAdsWithTimer();
        else if (WithTimer)
            ShowAdmobAdsWithOutEffectingTimerWithTimer();
        else if (ResetTimer)
            ShowAdmobAdsWithoutDefaultTimer();
        else
            ShowAdmobAdsWithOutEffectingTimerWithOutTimer();
    }
}

// A request made too early is dropped, not queued; the caller has to ask again. The restart
// happens inside the gate's ShowIntersitial, so a dropped request leaves the remaining time alone.
void CustomAdsScript::ShowNormalAdsWithTimer() {
    if (!CanShowAdNow) return;
    if (AdsManager* gate = Gate()) gate->ShowIntersitial();
}
void CustomAdsScript::ShowNormalAdsWithOutEffectingTimerWithTimer() {
    if (!CanShowAdNow) return;
    if (AdsManager* gate = Gate()) gate->ShowIntersitialWithoutEffectingTimer();
}
void CustomAdsScript::ShowNormalAdsWithOutTimer() {
    if (AdsManager* gate = Gate()) gate->ShowIntersitial();
}
void CustomAdsScript::ShowNormalAdsWithOutEffectingTimerWithOutTimer() {
    if (AdsManager* gate = Gate()) gate->ShowIntersitialWithoutEffectingTimer();
}
void CustomAdsScript::ShowAdmobAdsWithTimer() {
    if (!CanShowAdNow) return;
    if (AdsManager* gate = Gate()) gate->ShowAdmobIntersitial();
}
void CustomAdsScript::ShowAdmobAdsWithOutEffectingTimerWithTimer() {
    if (!CanShowAdNow) return;
    if (AdsManager* gate = Gate()) gate->ShowAdmobIntersitialWithoutEffectingTimer();
}
// In spite of its name it does restart the timer, through the gate; what it skips is the
// CanShowAdNow check.
void CustomAdsScript::ShowAdmobAdsWithoutDefaultTimer() {
    if (AdsManager* gate = Gate()) gate->ShowAdmobIntersitial();
}
void CustomAdsScript::ShowAdmobAdsWithOutEffectingTimerWithOutTimer() {
    if (AdsManager* gate = Gate()) gate->ShowAdmobIntersitialWithoutEffectingTimer();
}

void CustomAdsScript::ShowAdOnPlayButtonSenario(int MissionValue) {
    // The zero test is needed because 0 % 5 is 0. Missions 5 and 10 ask for an ad; 7 leaves 2 and
    // does not.
    if (MissionValue != 0 && MissionValue % 5 == 0)
        if (AdsManager* gate = Gate()) gate->ShowIntersitial();
}

void CustomAdsScript::ShowAdsOnGameEndFunction() {
    if (CanShowAdNow && GetRemoteValue(ShowAdOnGameEnd).BooleanValue()) ShowNormalAdsWithTimer();
}

void CustomAdsScript::ShowRewardedVideo(VideoType type, std::string_view eventText) {
    ++rewardedRequests;
    // The gate records the request here before it asks for the video. Without the layer's gate (a
    // game scene tried on its own) the request is recorded all the same, so that a reward always
    // pays for the last request.
    if (AdsManager* gate = Gate()) {
        gate->ShowRewardedVideo(type, eventText);
    } else {
        videoType = type;
        EventTextToSend = std::string(eventText);
    }
}

void CustomAdsScript::GridAdBtnFunction() {
    if (GetRemoteValue(GridAdBtn).BooleanValue())
        ShowRewardedVideo(VideoType::BulletBtnReward, NameOf(VideoType::BulletBtnReward));
}

// Pays by the stored videoType; the type argument only goes into the analytics report. The timer
// restarts whatever the purpose, so a timed interstitial does not follow straight after a video
// while ADTIME is above zero.
void CustomAdsScript::RewardFunction(std::string_view type) {
    DispatchRewardToGame(videoType);
    // The analytics report, for every purpose up to the game's last one; DoubleCashOnWin and
    // anything above pay nothing and send nothing.
    int kind = static_cast<int>(videoType);
    if (kind >= 0 && kind <= static_cast<int>(VideoType::BulletBtnReward))
        if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
            analytics->SendRewardedVideoEvent(type, EventTextToSend);
    ResetAdTimer();
}

// Level reports reach analytics only while its component is there.
void CustomAdsScript::GameStartEvent() {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->GameStartEvent();
}
void CustomAdsScript::SendLevel_Start(int levelno, std::string_view LevelType) {
    // Both fields change even without an analytics component, so they reflect the game's reports,
    // not the ones sent.
    ++levelStartReports;
    lastReportedLevel = levelno;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->SendLevelStart(levelno, LevelType);
}
void CustomAdsScript::SendLevel_EndWin(std::string_view LevelType) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
        analytics->SendLevelEnd(MissionOverValue::Win, LevelType);
}
void CustomAdsScript::SendLevel_EndLose(std::string_view LevelType) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
        analytics->SendLevelEnd(MissionOverValue::lose, LevelType);
}
void CustomAdsScript::SendLevel_EndLeave(std::string_view LevelType) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
        analytics->SendLevelEnd(MissionOverValue::leave, LevelType);
}

void CustomAdsScript::StartMediationPlugin() {
    // Raised first so that the number is already right during plug-in start-up: the very first
    // launch goes from 0 to 1, the value ResetTimerOnStartAdTime tests for.
    SetSeassionNumber(SeassionNumber() + 1);
    if (SDKManager* sdk = SDKManager::Instance.Get()) sdk->StartMediationPlugin();
}

const std::function<bool()>& CustomAdsScript::IsPluginInitialized() {
    // Built once and captures nothing, so the returned reference stays valid while each call looks
    // up the facade afresh. It yields false while the facade or its plug-in component is missing,
    // and for any start-up state other than Successfull.
    static const std::function<bool()> condition = [] {
        SDKManager* sdk = SDKManager::Instance.Get();
        PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
        return plugins && plugins->AllSDKInitialized == InitializationProcess::Successfull &&
               SDKManager::AppOpenShownOnMainMenu;
    };
    return condition;
}

void CustomAdsScript::OpenLink_RateUs() {
    if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_RateUs();
}
void CustomAdsScript::OpenLink_MoreGames() {
    if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_MoreGames();
}
void CustomAdsScript::OpenLink_PrivacyPolicy() {
    if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_PrivacyPolicy();
}

void CustomAdsScript::Awake() {
    // A second component replaces the first as Instance without destroying it. DontDestroyOnLoad
    // keeps the object through scene changes, so the timer and the stored purpose survive them.
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void CustomAdsScript::Start() { Application::SetTargetFrameRate(300); }

void CustomAdsScript::Update() {
    // The count runs on below zero and has no floor. From 20, at 0.02 seconds a frame,
    // CanShowAdNow turns true after about 1000 frames. AdTimeExtra is 0 by default, so timed ads
    // are allowed until a reset method sets it.
    AdTimeExtra -= static_cast<double>(Time::deltaTime());
    CanShowAdNow = AdTimeExtra <= 0;
}

void CustomAdsScript::Inspect(Inspector& in) {
    in.Property("Instance", [] { return Instance; });
    in.Field("RemoveAdsPlayerPrefID", RemoveAdsPlayerPrefID);
    in.Field("AdTimeExtra", AdTimeExtra);
    in.Field("CanShowAdNow", CanShowAdNow);
    in.Field("videoType", videoType);
    in.Field("EventTextToSend", EventTextToSend);
    in.Property("SeassionNumber", [] { return SeassionNumber(); });
    in.Field("bannerRequests", bannerRequests);
    in.Field("lastBannerType", lastBannerType);
    in.Field("lastBannerPosition", lastBannerPosition);
    in.Field("rewardedRequests", rewardedRequests);
    in.Field("levelStartReports", levelStartReports);
    in.Field("lastReportedLevel", lastReportedLevel);
    // These operations run the real methods: RewardFunction pays out and the show methods send
    // real requests.
    in.Operation("ResetAdTimer", [this] { ResetAdTimer(); });
    in.Operation("ResetTimerOnStartAdTime", [this] { ResetTimerOnStartAdTime(); });
    in.Operation("PrintRemoteValues", [this] { PrintRemoteValues(); });
    in.Operation("GameStartEvent", [this] { GameStartEvent(); });
    in.Operation("ShowNormalAdsWithTimer", [this] { ShowNormalAdsWithTimer(); });
    in.Operation("ShowNormalAdsWithOutEffectingTimerWithTimer",
                 [this] { ShowNormalAdsWithOutEffectingTimerWithTimer(); });
    in.Operation("ShowNormalAdsWithOutTimer", [this] { ShowNormalAdsWithOutTimer(); });
    in.Operation("ShowNormalAdsWithOutEffectingTimerWithOutTimer",
                 [this] { ShowNormalAdsWithOutEffectingTimerWithOutTimer(); });
    in.Operation("ShowAdmobAdsWithTimer", [this] { ShowAdmobAdsWithTimer(); });
    in.Operation("ShowAdmobAdsWithOutEffectingTimerWithTimer",
                 [this] { ShowAdmobAdsWithOutEffectingTimerWithTimer(); });
    in.Operation("ShowAdmobAdsWithoutDefaultTimer", [this] { ShowAdmobAdsWithoutDefaultTimer(); });
    in.Operation("ShowAdmobAdsWithOutEffectingTimerWithOutTimer",
                 [this] { ShowAdmobAdsWithOutEffectingTimerWithOutTimer(); });
    in.Operation("ShowAdOnPlayButtonSenario", [this](int value) { ShowAdOnPlayButtonSenario(value); });
    in.Operation("ShowAdsOnGameEndFunction", [this] { ShowAdsOnGameEndFunction(); });
    in.Operation("GridAdBtnFunction", [this] { GridAdBtnFunction(); });
    in.Operation("RewardFunction", [this](std::string_view type) { RewardFunction(type); });
}

}  // namespace QuorvelMediation

/*
 * Reports level, ad, error, revenue and consent events to services looked up afresh at each call,
 * so a missing service simply drops its event. Levels run in pairs: SendLevelStart stores the
 * level and raises the static LevelStartEventIsSent, SendLevelEnd uses and clears both, and a call
 * out of that order does nothing. The consent fields are filled first, by SetConsentParameters or
 * directly by the consent handler; ConsentCallBack then passes them on and records that in a
 * stored flag.
 */
#include "adapters/AnalyticsManager.h"

#include <fmt/format.h>

#include "adapters/FirebaseManager.h"
#include "adapters/GDPRConsentHandler.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/ProductAnalytics.h"

namespace QuorvelMediation {

// The statics outlive any one component: a LevelStartEventIsSent left raised would make the next
// SendLevelStart return without reporting.
static const Engine::AppStatics::Reset kResetStatics{[] {
    AnalyticsManager::Instance = nullptr;
    AnalyticsManager::LevelStartEventIsSent = false;
}};

using namespace Engine;

namespace {

Sdk::ProductAnalytics* Product() { return Services::Current().productAnalytics; }
Sdk::Attribution* Attribution() { return Services::Current().attribution; }

const char* SdkNameOf(AdsType type) { return type == AdsType::Mediation ? "max" : "admob"; }

// '\0' stands for no decision and gives an empty text, so no NUL character gets into a log line.
std::string CharText(char c) { return c == '\0' ? std::string() : std::string(1, c); }

}  // namespace

std::string NameOf(MissionOverValue value) {
    // Matches on the stored number rather than the position, so the table's order does not matter.
    for (const EnumName& n : EnumNames(value))
        if (n.value == static_cast<int>(value)) return n.name;
    return std::to_string(static_cast<int>(value));
}

void AnalyticsManager::Start() {
    // A second copy still closes the open level before it goes.
    LevelStartEventIsSent = false;
    // The first instance keeps its place; a later copy takes its whole game object away with it,
    // not just this component.
    if (Instance) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
}

void AnalyticsManager::OnApplicationQuit() {
    // Quitting mid-level ends it as `leave`, for which SendLevelEnd sends no progression event: it
    // clears the level state and writes the log line.
    if (LevelStartEventIsSent) SendLevelEnd(MissionOverValue::leave, "normal");
}

// ---------------------------------------------------------------- levels

void AnalyticsManager::SendLevelStart(int levelno, std::string_view LevelType) {
    // The first start wins: a repeated call, even for another level, is ignored until the open
    // level ends. SendLevelStart(7, "normal") reports Start_Level_7_normal.
    if (LevelStartEventIsSent) return;
    currentLevel = levelno;
    MissionStart_Game_Analytic_calls(levelno, LevelType);
    // Raised even when there is no product service, so starts and ends stay paired on such a
    // device too.
    LevelStartEventIsSent = true;
    Print::Message({Print::AnalyticsCall, "Level_Started", std::to_string(levelno), "Mode", LevelType});
}

void AnalyticsManager::SendLevelEnd(MissionOverValue value, std::string_view LevelType) {
    // An end without an open level is ignored, so a second end for the same level sends nothing.
    if (!LevelStartEventIsSent) return;
    // The level number comes from the start call and the mode from this one: with level 7 open, a
    // win in "normal" gives Win_Level_7_normal.
    if (value == MissionOverValue::lose)
        MissionLose_Game_Analytic_calls(currentLevel, LevelType);
    else if (value == MissionOverValue::Win)
        MissionWin_Game_Analytic_calls(currentLevel, LevelType);
    // Has to follow the reports above, because it sets currentLevel back to 0.
    ResetLevelEventValues();
    Print::Message({Print::AnalyticsCall, "Level_Finished", NameOf(value), "Mode", LevelType});
}

void AnalyticsManager::MissionStart_Game_Analytic_calls(int levelno, std::string_view mode) {
    if (auto* product = Product())
        product->NewProgressionEvent(Sdk::ProgressionStatus::Start, fmt::format("Start_Level_{}_{}", levelno, mode));
}

void AnalyticsManager::MissionWin_Game_Analytic_calls(int levelno, std::string_view mode) {
    if (auto* product = Product())
        product->NewProgressionEvent(Sdk::ProgressionStatus::Complete, fmt::format("Win_Level_{}_{}", levelno, mode));
}

void AnalyticsManager::MissionLose_Game_Analytic_calls(int levelno, std::string_view mode) {
    if (auto* product = Product())
        product->NewProgressionEvent(Sdk::ProgressionStatus::Fail, fmt::format("Lose_Level_{}_{}", levelno, mode));
}

void AnalyticsManager::ResetLevelEventValues() {
    LevelStartEventIsSent = false;
    currentLevel = 0;
}

// ---------------------------------------------------------------- game, errors, ads

void AnalyticsManager::GameStartEvent() {
    if (auto* product = Product()) product->NewDesignEvent("Game_Started");
}

void AnalyticsManager::SendErrorsEvent(std::string_view error) {
    // Prefix and error are joined without a separator, and the log line below uses a different
    // prefix, so a search for one text does not find the other.
    if (auto* product = Product())
        product->NewErrorEvent(Sdk::ErrorSeverity::Critical, "all_try_catch_erros" + std::string(error));
    Print::Message({Print::AnalyticsCall, "All Try Catch Errors", "Mediation_Plugin_Error" + std::string(error)});
}

void AnalyticsManager::SendAdsEvent(AdsType adsType, AdsCall adsCall) {
    // Only impressions are reported; a ShowCall ends here.
    if (adsCall != AdsCall::Impression) return;
    if (auto* product = Product())
        product->NewAdEvent(Sdk::AdAction::Show, Sdk::AdType::Interstitial, SdkNameOf(adsType), "intersitial");
}

void AnalyticsManager::SendNativeAdsEvent(AdsType adsType, AdsCall adsCall) {
    if (adsCall != AdsCall::Impression) return;
    // Native ads go out with the type Undefined, so the label "nativeads" is what tells them
    // apart.
    if (auto* product = Product())
        product->NewAdEvent(Sdk::AdAction::Show, Sdk::AdType::Undefined, SdkNameOf(adsType), "nativeads");
}

void AnalyticsManager::SendRewardedVideoEvent(std::string_view adsounrce, std::string_view type) {
    if (auto* product = Product())
        product->NewAdEvent(Sdk::AdAction::RewardReceived, Sdk::AdType::RewardedVideo, adsounrce, type);
}

// ---------------------------------------------------------------- revenue

void AnalyticsManager::PaidEventAdmob(const Sdk::AdValue& admobAd, AdFormat) {
    // The value arrives in millionths of the currency unit: 2500 becomes 0.0025. The format
    // parameter is left unnamed and does not reach the record, unlike in PaidEventMediation.
    Sdk::AdRevenueRecord record;
    record.source = "admob_sdk";
    // The division is done in single precision, as the network's own sample integration does.
    record.revenue = static_cast<double>(static_cast<float>(admobAd.valueMicros) / 1000000.f);
    record.currency = "USD";
    if (auto* attribution = Attribution()) attribution->TrackAdRevenue(record);
}

void AnalyticsManager::PaidEventMediation(const Sdk::MediationAdInfo& maxAd, AdFormat format) {
    Sdk::AdRevenueRecord record;
    record.source = "applovin_max_sdk";
    record.revenue = maxAd.revenue;
    record.currency = "USD";
    record.network = maxAd.networkName;
    // Format and unit share one field: an Interstitial with unit abc gives Interstitial_abc, and a
    // format outside the enumeration gives null_abc.
    record.unit = AdFormatValue(format) + "_" + maxAd.adUnitIdentifier;
    if (auto* attribution = Attribution()) attribution->TrackAdRevenue(record);
}

// ---------------------------------------------------------------- consent

void AnalyticsManager::AdjustConsentEvent(std::string_view isEurArea, char is_personalized_ads) {
    // Anything but '1' counts as a refusal, the undecided '\0' included; the one flag answers both
    // the personalisation and the user data option.
    const std::string flag = is_personalized_ads == '1' ? "1" : "0";
    Sdk::ThirdPartySharingRecord record;
    record.AddGranularOption("google_dma", "eea", std::string(isEurArea));
    record.AddGranularOption("google_dma", "ad_personalization", flag);
    record.AddGranularOption("google_dma", "ad_user_data", flag);
    if (auto* attribution = Attribution()) attribution->TrackThirdPartySharing(record);
}

void AnalyticsManager::FirebaseConsentEvent(char ad_Personalization) {
    if (SDKManager::Instance && SDKManager::Instance->firebaseManager)
        SDKManager::Instance->firebaseManager->SendFirebaseConsentDetail(ad_Personalization);
}

// Only stores the pair. ConsentCallBack is what sends it, so this has to run before that call.
void AnalyticsManager::SetConsentParameters(int gdprApplies, char personalized) {
    ISGDPRAPPLIES = gdprApplies;
    ISPERSONALIZEDADS = personalized;
}

void AnalyticsManager::ConsentCallBack() {
    // After a failed or timed-out consent step nothing is sent and the stored flag stays as it
    // was, so a later successful step can still deliver the decision.
    if (GDPRConsentHandler::PluginStatus() != InitializationProcess::Successfull) return;
    const int sent = GDPRConsentHandler::ConsentWasGatheredAndSent();
    Print::Message({Print::SDKTag, "ConsentWasGatheredAndSent", std::to_string(sent)});
    if (sent != 0) return;
    FirebaseConsentEvent(ISPERSONALIZEDADS);
    AdjustConsentEvent(std::to_string(ISGDPRAPPLIES), ISPERSONALIZEDADS);
    // Only a personalised decision is consent to the mediation network; anything else is not.
    if (Sdk::MediationConsent* mediation = Services::Current().mediationConsent)
        mediation->SetHasUserConsent(ISPERSONALIZEDADS == '1');
    // Written after the calls above: a run that ends before this line leaves the flag at 0, and
    // the next ConsentCallBack sends the decision again.
    GDPRConsentHandler::SetConsentWasGatheredAndSent(1);
    Print::Message({Print::SDKTag, "Consent Has Been Sent", "ISGDPRAPPLIES", std::to_string(ISGDPRAPPLIES),
                    "ISPERSONALIZEDADS", CharText(ISPERSONALIZEDADS)});
}

// ---------------------------------------------------------------- names

std::string AnalyticsManager::AdFormatValue(AdFormat format) {
    int v = static_cast<int>(format);
    // A new format needs this limit raised as well as an entry in EnumNames; otherwise it reads
    // "null".
    if (v < 0 || v > 5) return "null";
    for (const EnumName& n : EnumNames(format))
        if (n.value == v) return n.name;
    return "null";
}

// Differs from NameOf: Win becomes "win" in lower case, and a value outside the enumeration
// becomes "leave" rather than its number.
std::string AnalyticsManager::GetValue(MissionOverValue value) {
    if (value == MissionOverValue::Win) return "win";
    if (value == MissionOverValue::lose) return "lose";
    return "leave";
}

void AnalyticsManager::Inspect(Inspector& in) {
    in.Field("currentLevel", currentLevel);
    in.Field("ISGDPRAPPLIES", ISGDPRAPPLIES);
    in.Property("ISPERSONALIZEDADS", [this] { return CharText(ISPERSONALIZEDADS); });
    in.Field("LevelStartEventIsSent", LevelStartEventIsSent);
    in.Operation("GameStartEvent", [this] { GameStartEvent(); });
    in.Operation("ResetLevelEventValues", [this] { ResetLevelEventValues(); });
    in.Operation("ConsentCallBack", [this] { ConsentCallBack(); });
    in.Operation("SendErrorsEvent", [this](std::string_view error) { SendErrorsEvent(error); });
    // The level operations fix the mode to "normal" and pass the same guards as game calls, so an
    // end without an open level does nothing.
    in.Operation("SendLevelStart", [this](int levelno) { SendLevelStart(levelno, "normal"); });
    in.Operation("SendLevelEndWin", [this] { SendLevelEnd(MissionOverValue::Win, "normal"); });
    in.Operation("SendLevelEndLose", [this] { SendLevelEnd(MissionOverValue::lose, "normal"); });
    in.Operation("SendLevelEndLeave", [this] { SendLevelEnd(MissionOverValue::leave, "normal"); });
}

}  // namespace QuorvelMediation

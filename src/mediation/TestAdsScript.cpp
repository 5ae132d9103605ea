/*
 * Puts the ad test panel on screen and connects its buttons to the ad layer. Start launches a
 * coroutine that starts the plug-ins through CustomAdsScript, then swaps the loading object for
 * the buttons once start-up is complete. Meanwhile Update rewrites the labels every frame from
 * state held elsewhere, mainly on the SDKManager hub and its AdsManager. Button handlers take one
 * of three routes: through AdsManager, through CustomAdsScript, or straight to a network adapter.
 * Each handler looks its target up when pressed and does nothing if it is missing.
 */
#include "mediation/TestAdsScript.h"

#include <fmt/format.h>

#include <exception>
#include <string_view>
#include <vector>

#include "adapters/AdNetworkAdapters.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/ReportedFailure.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/InterstitialType.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// CheckingPing is static, so its value outlives any one panel object; this registers how to put it
// back to zero.
const AppStatics::Reset kResetStatics{[] { TestAdsScript::CheckingPing = 0.f; }};

// The argument's type selects the name table, and the first entry with the same number wins. A
// value without an entry prints as its number, so 7 shows as "7" rather than as an empty status.
template <typename E>
std::string Name(E value) {
    for (const EnumName& n : EnumNames(value))
        if (n.value == static_cast<int>(value)) return n.name;
    return std::to_string(static_cast<int>(value));
}

// What a label shows, line by line, so a check can read one status line of it.
std::vector<std::string> LinesOf(const Ref<Text>& label) {
    std::vector<std::string> lines;
    if (!label) return lines;
    // This is only a view into the label's text, so each line is copied into the vector before it
    // is returned.
    std::string_view text = label->text;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        // The last line has no newline after it, so the loop must end here: npos + 1 wraps to 0,
        // nothing would be removed and the loop would never finish. "A\nB" gives "A" and "B"; a
        // trailing newline adds no empty last line.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Null when either the hub or its AdsManager reference is missing, so callers test the result
// before use.
AdsManager* Gate() {
    SDKManager* sdk = SDKManager::Instance.Get();
    return sdk ? sdk->adsManager.Get() : nullptr;
}

}  // namespace

// Builds one "label: status" pair per line, the shape LinesOf splits again. Without a hub or
// initializer the result is empty, which blanks the label.
std::string TestAdsScript::InitializationLines() {
    SDKManager* sdk = SDKManager::Instance.Get();
    PluginsInitializerScript* p = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
    if (!p) return {};
    return "FireBase: " + Name(p->FirebaseInitialized) + "\nAdmob: " + Name(p->AdmobIsInitialized) +
           "\nMAX: " + Name(p->MaxMediationIsInitialized) + "\nGA: " + Name(p->GameAnalyticsInitialization) +
           "\nGDPR: " + Name(p->GDPRInitialization) + "\nAdjust: " + Name(p->AdjustInitialization);
}

// The word "Remote" in the last three labels is part of the text, so a check that compares whole
// lines has to include it.
std::string TestAdsScript::AdsStatusLines() {
    AdsManager* g = Gate();
    if (!g) return {};
    return "AppOpenCallBack: " + Name(g->AppOpenCallBack) + "\nMaxBannerCallBack: " + Name(g->MaxBannerCallBack) +
           "\nAdmobBannerCallBack: " + Name(g->AdmobBannerCallBack) +
           "\nMaxSquareBannerCallBack: " + Name(g->MaxSquareBannerCallBack) +
           "\nAdmobSquareBannerCallBack: " + Name(g->AdmobSquareBannerCallBack) +
           "\nAdmobIntersitialCallBack: " + Name(g->AdmobIntersitialCallBack) +
           "\nMaxIntersitialCallBack Remote: " + Name(g->MaxIntersitialCallBack) +
           "\nMaxRewardedCallBack Remote: " + Name(g->MaxRewardedCallBack) +
           "\nAdmobRewardedCallBack Remote: " + Name(g->AdmobRewardedCallBack);
}

void TestAdsScript::Start() { StartCoroutine(StartPlugins()); }

Routine TestAdsScript::StartPlugins() {
    // Without a CustomAdsScript this step is skipped, but the wait below still runs; the splash
    // screen stops with an error in that case.
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->StartMediationPlugin();
    co_await WaitUntil(CustomAdsScript::IsPluginInitialized());
    // The swap comes after the wait so that the panel offers no ad request before start-up
    // completes.
    if (LoadingObject) LoadingObject->SetActive(false);
    if (AdsButtonObject) AdsButtonObject->SetActive(true);
    Print::Message({"Time Created"});
}

void TestAdsScript::Update() {
    if (InitializationText) InitializationText->text = InitializationLines();
    if (AdsStatus) AdsStatus->text = AdsStatusLines();
    // The platform's default number format: as short as the value allows ("30", "12.5").
    if (PingText) PingText->text = fmt::format("Ping: {}", CheckingPing);
    // Below zero (the timer runs on while the plug-ins start) the line keeps what it last said.
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    // 12.34 shows as "Timer: 12.3", and exactly zero still counts as a value to show.
    if (TimeText && ads && ads->AdTimeExtra >= 0.0) TimeText->text = fmt::format("Timer: {:.1f}", ads->AdTimeExtra);
}

// ---- buttons

void TestAdsScript::ShowAppOpen() {
    if (AdsManager* g = Gate()) g->ShowAppOpen();
}
void TestAdsScript::ShowBanner() {
    if (AdsManager* g = Gate()) g->ShowBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
}
void TestAdsScript::ShowSqaureBanner() {
    if (AdsManager* g = Gate()) g->ShowBanner(BannerType::SqaureBanner, BannerPosition::BottomCenter, true);
}
void TestAdsScript::ShowBothBanner() {
    // Banner on top, square banner at the bottom.
    if (AdsManager* g = Gate()) g->ShowBanner(BannerType::Both, BannerPosition::TopCenter, false);
}
// Hiding is itself a banner request, with NONE as the type.
void TestAdsScript::HideBanner() {
    if (AdsManager* g = Gate()) g->ShowBanner(BannerType::NONE, BannerPosition::BottomCenter, true);
}
void TestAdsScript::AdmobIntersitial() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get())
        ads->ShowIntersitial(InterstitialType::Admob, false, true);
}
void TestAdsScript::MAXIntersitial() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get())
        ads->ShowIntersitial(InterstitialType::Mediation, false, true);
}
// Differs from MAXIntersitial only in the second argument, so pressing both buttons in turn shows
// what that flag changes.
void TestAdsScript::GAValueIntersitiaModeTest() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get())
        ads->ShowIntersitial(InterstitialType::Mediation, true, true);
}
void TestAdsScript::GAValueIntersitialTimeTest() { GAValueIntersitiaModeTest(); }
void TestAdsScript::AdmobVideo() {
    // Straight to the direct network's video, past every gate but not past the failure guard: the
    // adapter hands an SDK's failure on to its caller.
    AdsManager* g = Gate();
    if (DirectNetworkAdapter* direct = g ? g->AdmobManager.Get() : nullptr)
        Caught("ShowRewardBasedVideo", [direct] { direct->ShowRewardBasedVideo(); });
}
void TestAdsScript::ShowRewarded() {
    if (AdsManager* g = Gate()) g->ShowRewardedVideo(VideoType::GiveCoins, "TestIsWorking");
}
// Calls the adapter itself, so whatever AdsManager::ShowRewardedVideo does before showing an ad
// does not apply here.
void TestAdsScript::MAXVideo() {
    AdsManager* g = Gate();
    if (MediationNetworkAdapter* mediation = g ? g->maxAds.Get() : nullptr) mediation->ShowRewardedAd();
}

// The answered flag is ignored, so a ping without an answer shows as -1. The text lasts only until
// the next Update, which writes the label again from CheckingPing.
void TestAdsScript::ShowPingText(bool, const Android::Ping& p) {
    if (PingText) PingText->text = std::to_string(p.time());
}

void TestAdsScript::TimerFinished() { Print::Message({"TimerFinished CallBack Called"}); }

void TestAdsScript::Inspect(Inspector& in) {
    in.Field("CheckingPing", CheckingPing);
    in.Field("AdsButtonObject", AdsButtonObject);
    in.Field("LoadingObject", LoadingObject);
    in.Field("InitializationText", InitializationText);
    in.Field("AdsStatus", AdsStatus);
    in.Field("PingText", PingText);
    in.Field("TimeText", TimeText);
    // Splits what the label currently holds, so a check sees what Update last wrote rather than a
    // fresh status.
    in.Property("InitializationTextLines", [this] { return LinesOf(InitializationText); });
    in.Property("AdsStatusLines", [this] { return LinesOf(AdsStatus); });
    in.Operation("ShowAppOpen", [this] { ShowAppOpen(); });
    in.Operation("ShowBanner", [this] { ShowBanner(); });
    in.Operation("ShowSqaureBanner", [this] { ShowSqaureBanner(); });
    in.Operation("ShowBothBanner", [this] { ShowBothBanner(); });
    in.Operation("HideBanner", [this] { HideBanner(); });
    in.Operation("AdmobIntersitial", [this] { AdmobIntersitial(); });
    in.Operation("MAXIntersitial", [this] { MAXIntersitial(); });
    in.Operation("GAValueIntersitiaModeTest", [this] { GAValueIntersitiaModeTest(); });
    in.Operation("GAValueIntersitialTimeTest", [this] { GAValueIntersitialTimeTest(); });
    in.Operation("AdmobVideo", [this] { AdmobVideo(); });
    in.Operation("ShowRewarded", [this] { ShowRewarded(); });
    in.Operation("MAXVideo", [this] { MAXVideo(); });
    in.Operation("TimerFinished", [this] { TimerFinished(); });
}

}  // namespace QuorvelMediation

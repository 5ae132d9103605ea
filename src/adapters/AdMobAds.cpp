/*
 * Runs AdMob for the mediation layer: it starts the SDK and loads, shows and destroys two banners,
 * an interstitial, a rewarded video and an app-open ad. Requests do nothing until the start has
 * reported success, and their results travel through relay_ handlers to the AdmobEventListener.
 * Showing passes a common gate, and the full-screen ads also share a record of the one that is up,
 * held in upKind_ and upAd_ beside the flags IsAdShowing and isShowingAd. With that record an ad
 * that vanished while the app was in the background can be closed on its behalf, and a late event
 * of the same ad told apart. OnDestroy cuts the handlers off.
 */
#include "adapters/AdMobAds.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/FirebaseManager.h"
#include "adapters/ReportedFailure.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Services.h"

namespace QuorvelMediation {

using Sdk::AdPosition;

namespace {

// The two flags are static and outlive the component. If they kept their value over a reset, a
// banner marked as showing in one run would make ShowBanner return early in the next.
const Engine::AppStatics::Reset kResetStatics{[] {
    AdMobAds::SimpleBannerIsShowing = false;
    AdMobAds::SqaureBannerIsShowing = false;
    AdMobAds::OutputMessage({});
}};

SDKManager* Facade() { return SDKManager::Instance.Get(); }

// Null when there is no facade or the facade has no gate, so callers test the result and fall back
// to a default.
AdsManager* Gate() {
    SDKManager* sdk = Facade();
    return sdk ? sdk->adsManager.Get() : nullptr;
}

PluginsInitializerScript* Plugins() {
    SDKManager* sdk = Facade();
    return sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
}

// Without a plugins script the status is stored nowhere. Started then stays false and no request
// goes out.
void SetStartStatus(InitializationProcess status) {
    if (PluginsInitializerScript* plugins = Plugins()) plugins->AdmobIsInitialized = status;
}

// Requests go out only once the SDK has started.
bool Started() {
    // A start still in progress counts as not started, just as a failed one does.
    PluginsInitializerScript* plugins = Plugins();
    return plugins && plugins->AdmobIsInitialized == InitializationProcess::Successfull;
}

// The show gate: no ad while the app is in review or on a device that gets none.
bool ShowGatePasses() {
    SDKManager* sdk = Facade();
    // With no facade there is nothing to ask, and the ad may show. A missing FirebaseManager
    // likewise skips the review check alone; the device check still decides.
    if (!sdk) return true;
    FirebaseManager* remote = sdk->firebaseManager.Get();
    if (remote && remote->ReviewBool) return false;
    return sdk->IsDeviceValid();
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Looks the value up in the enum's name table. A value the table does not list comes back as its
// number, so a log line always has something to print.
std::string NameOf(AdCallBack status) {
    for (const Engine::EnumName& n : EnumNames(status))
        if (n.value == static_cast<int>(status)) return n.name;
    return std::to_string(static_cast<int>(status));
}

// Takes the status as a pointer to member, so that one function serves the status field of either
// banner. Without a gate it reads as None.
std::string StatusName(AdCallBack AdsManager::*field) {
    AdsManager* gate = Gate();
    return NameOf(gate ? gate->*field : AdCallBack::None);
}

// Throws instead of returning null, so its callers can chain calls on the result. InitializeAdmob
// turns the exception into a failed start; the request methods come here only after Started has
// passed.
Sdk::DirectAdNetwork& Network() {
    Sdk::DirectAdNetwork* network = Engine::Services::Current().directAds;
    if (!network) throw std::runtime_error("no direct ad network SDK on this device");
    return *network;
}

// Used for the banners, the interstitial and the rewarded video. The app-open ad goes out with an
// empty request instead.
Sdk::AdRequest KeywordRequest() {
    Sdk::AdRequest request;
    request.keywords.push_back(AdMobAds::kRequestKeyword);
    return request;
}

Sdk::Orientation CurrentOrientation() {
    // A screen as wide as it is high counts as portrait.
    return Engine::Screen::width() > Engine::Screen::height() ? Sdk::Orientation::Landscape
                                                              : Sdk::Orientation::Portrait;
}

Sdk::Orientation OrientationOf(Engine::ScreenOrientation orientation) {
    // Both landscape directions map to landscape, and any other setting maps to portrait.
    return orientation == Engine::ScreenOrientation::LandscapeLeft ||
                   orientation == Engine::ScreenOrientation::LandscapeRight
               ? Sdk::Orientation::Landscape
               : Sdk::Orientation::Portrait;
}

// Whether two handles name the same ad, also after it is gone.
bool SameAd(const std::weak_ptr<Sdk::FullScreenAd>& a, const std::weak_ptr<Sdk::FullScreenAd>& b) {
    // Compares ownership and not the pointers. Once two different ads are both gone, lock() gives
    // null for each and they would look alike, while their control blocks still differ. Neither
    // coming before the other means they share one.
    return !a.owner_before(b) && !b.owner_before(a);
}

// True for a handle that never named an ad. expired() would not do here, since it is also true for
// an ad that has been destroyed.
bool Empty(const std::weak_ptr<Sdk::FullScreenAd>& a) { return SameAd(a, std::weak_ptr<Sdk::FullScreenAd>()); }

}  // namespace

// ---------------------------------------------------------------- start

void AdMobAds::InitializeAdmob() {
    // Set before the SDK is called and left standing until OnMobileSDKInitiazeComplete or the
    // catch below replaces it, so requests made in between are turned away.
    SetStartStatus(InitializationProcess::InProgress);
    // The ids have to be settled before a request can use them, and the first one follows soon
    // after a successful start.
    SetAdIDs();
    try {
        Sdk::DirectAdNetwork& network = Network();
        // Asked for ahead of Initialize, so that it holds before the first callback can come. The
        // handlers touch engine objects and plain flags without a lock.
        network.SetRaiseAdEventsOnMainThread(true);
        network.Initialize(relay_.Handler<const Sdk::InitializationStatus&>(
            [](AdMobAds& self, const Sdk::InitializationStatus& status) { self.OnMobileSDKInitiazeComplete(status); }));
    } catch (...) {
        // Reached when the device has no ad network as well as when the SDK throws. The status
        // must not stay at InProgress, since no completion will come to change it.
        SetStartStatus(InitializationProcess::Failed);
        ReportFailure("MobileAds.Initialize", std::current_exception());
    }
}

void AdMobAds::OnMobileSDKInitiazeComplete(const Sdk::InitializationStatus& status) {
    // A start in which not one adapter came up can serve no ad: it is a failed start, whatever the
    // SDK's call says, so that the layer does not wait for loads that cannot come.
    bool anyReady = false;
    // One ready adapter is enough: of three with one ready, the start succeeds. An empty list
    // leaves anyReady false and counts as failed.
    for (const auto& [name, adapter] : status.adapters)
        anyReady = anyReady || adapter.state == Sdk::AdapterState::Ready;
    if (!anyReady) {
        SetStartStatus(InitializationProcess::Failed);
        Print::Message({Print::SDKTag, "Admob", "no adapter is ready"});
        return;
    }
    // Must come before the app-open load runs, because LoadOpenAd returns at once unless the
    // status is Successfull. The other formats are not requested from here.
    SetStartStatus(InitializationProcess::Successfull);
    Invoke("LoadOpenAd", 0.5f);
}

// In testing mode the configured ids are overwritten with the sample ones. They are not kept
// anywhere here, so switching the mode off later and calling this again does not bring them back.
void AdMobAds::SetAdIDs() {
    SDKManager* sdk = Facade();
    if (!sdk || !sdk->InTestingMode) return;
    AdmobBannerId = sampleAdUnitIds.banner;
    // Both banners use the same sample unit; the size given when the view is made is what sets
    // them apart.
    AdmobSquareBannerId = sampleAdUnitIds.banner;
    AdmobInterstitialId = sampleAdUnitIds.interstitial;
    AdmobRewardedId = sampleAdUnitIds.rewarded;
    AdmobAppOpenId = sampleAdUnitIds.appOpen;
    AdmobNativeAdsId = sampleAdUnitIds.nativeAdvanced;
}

// ---------------------------------------------------------------- banners

void AdMobAds::RequestBanners() {
    if (!Started()) return;
    // Drops the previous view and clears its showing flag, so at most one simple banner exists and
    // the new one starts out as hidden.
    DestroyBanner();
    // The adaptive size follows the orientation at this moment. A later turn of the screen does
    // not change it until banners are requested again.
    bannerView = Network().CreateBannerView(
        AdmobBannerId, Sdk::AdSize::AnchoredAdaptive(CurrentOrientation(), Sdk::AdSize::kFullWidth),
        AdPosition::Bottom);
    // Handlers are attached before LoadAd, so that no result can arrive unheard. Each looks the
    // listener up when its event comes, and with no listener the event is dropped.
    bannerView->OnBannerAdLoaded.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleBannerLoaded();
    }));
    bannerView->OnBannerAdLoadFailed.Add(
        relay_.Handler<const Sdk::LoadAdError&>([](AdMobAds& self, const Sdk::LoadAdError& error) {
            if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleBannerFailedToLoad(error);
        }));
    bannerView->OnAdFullScreenContentOpened.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleBannerOpened();
    }));
    bannerView->OnAdFullScreenContentClosed.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleBannerClosed();
    }));
    bannerView->OnAdPaid.Add(relay_.Handler<const Sdk::AdValue&>([](AdMobAds& self, const Sdk::AdValue& value) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->OnBannerPaidEvent(value);
    }));
    // Kept in a member so that the inspector can report how many keywords the last request
    // carried.
    request_Banner = KeywordRequest();
    bannerView->LoadAd(request_Banner);
    // The banner loads hidden: only ShowBanner puts it on screen.
    bannerView->Hide();
}

// Shows the loaded view at the given position or at the gate's fixed one. A banner that is already
// showing is left where it is, so to move it, hide it first and then show it again.
void AdMobAds::ShowBanner(int position) {
    if (!ShowGatePasses()) return;
    Print::Message({Print::ADCallTag, "Admob Banner", StatusName(&AdsManager::AdmobBannerCallBack)});
    if (!bannerView || SimpleBannerIsShowing) return;
    // The number is cast without a range check, so callers have to pass a value of AdPosition.
    auto adPosition = static_cast<AdPosition>(position);
    try {
        SimpleBannerIsShowing = true;
        simplebanneradposition = adPosition;
        AdsManager* gate = Gate();
        // The gate's fixed position wins over the argument. Its coordinates are cut to whole
        // numbers, so 12.9 becomes 12.
        if (gate && gate->UseSimpleBannerFixedPosition)
            bannerView->SetPosition(static_cast<int>(gate->SimpleBannerPosition.x),
                                    static_cast<int>(gate->SimpleBannerPosition.y));
        else
            bannerView->SetPosition(adPosition);
        bannerView->Show();
        Print::Message({Print::ADCallTag, "Admob Banner Position", Sdk::NameOf(adPosition)});
    } catch (...) {
        ReportFailure("ShowBanner", std::current_exception());
    }
}

void AdMobAds::HideBanner() {
    // Does nothing unless the banner is marked as showing, so repeated calls reach the SDK once.
    if (!bannerView || !SimpleBannerIsShowing) return;
    try {
        SimpleBannerIsShowing = false;
        bannerView->Hide();
    } catch (...) {
        ReportFailure("HideBanner", std::current_exception());
    }
}

// Unlike HideBanner it does not ask the flag first: a view whose flag is already false is told to
// hide all the same.
void AdMobAds::HideBannerOnLoadedCallback() {
    if (!bannerView) return;
    try {
        SimpleBannerIsShowing = false;
        bannerView->Hide();
    } catch (...) {
        ReportFailure("HideBanner", std::current_exception());
    }
}

// Does nothing without a view, so RequestBanners can call it blindly. Destroy goes to the SDK
// before the handle is let go, since releasing the handle alone does not ask the SDK to take the
// view down.
void AdMobAds::DestroyBanner() {
    if (!bannerView) return;
    SimpleBannerIsShowing = false;
    bannerView->Destroy();
    bannerView.reset();
}

void AdMobAds::RequestSqaureBanners() {
    if (!Started()) return;
    DetroySqaureBanner();
    // A fixed rectangle at the top, so unlike the simple banner it does not depend on the screen's
    // orientation.
    sqaurebannerView = Network().CreateBannerView(AdmobSquareBannerId, Sdk::AdSize::MediumRectangle(), AdPosition::Top);
    // Same wiring as for the simple banner, with the listener's own methods for the square one, so
    // the two banners' events never mix.
    sqaurebannerView->OnBannerAdLoaded.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleSqaureBannerLoaded();
    }));
    sqaurebannerView->OnBannerAdLoadFailed.Add(
        relay_.Handler<const Sdk::LoadAdError&>([](AdMobAds& self, const Sdk::LoadAdError& error) {
            if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleSqaureBannerFailedToLoad(error);
        }));
    sqaurebannerView->OnAdFullScreenContentOpened.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleSqaureBannerOpened();
    }));
    sqaurebannerView->OnAdFullScreenContentClosed.Add(relay_.Handler<>([](AdMobAds& self) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleSqaureBannerClosed();
    }));
    sqaurebannerView->OnAdPaid.Add(relay_.Handler<const Sdk::AdValue&>([](AdMobAds& self, const Sdk::AdValue& value) {
        if (AdmobEventListener* l = self.admobEventListener.Get()) l->OnSqaureBannerPaidEvent(value);
    }));
    request_Banner2 = KeywordRequest();
    sqaurebannerView->LoadAd(request_Banner2);
    // Loads hidden, like the simple banner, and waits for ShowSquareBanner.
    sqaurebannerView->Hide();
}

// Works as ShowBanner does, on its own view, flag and position. Neither method looks at the
// other's flag, so both banners can be on screen together.
void AdMobAds::ShowSquareBanner(int position) {
    if (!ShowGatePasses()) return;
    Print::Message({Print::ADCallTag, "Admob Square Banner", StatusName(&AdsManager::AdmobSquareBannerCallBack)});
    if (!sqaurebannerView || SqaureBannerIsShowing) return;
    auto adPosition = static_cast<AdPosition>(position);
    try {
        SqaureBannerIsShowing = true;
        sqaurebanneradposition = adPosition;
        AdsManager* gate = Gate();
        // As with the simple banner, a fixed position set at the gate replaces the argument.
        if (gate && gate->UseSqaureBannerFixPosition)
            sqaurebannerView->SetPosition(static_cast<int>(gate->SqaureBannerPosition.x),
                                          static_cast<int>(gate->SqaureBannerPosition.y));
        else
            sqaurebannerView->SetPosition(adPosition);
        sqaurebannerView->Show();
        Print::Message({Print::ADCallTag, "Admob Square Banner Position", Sdk::NameOf(adPosition)});
    } catch (...) {
        ReportFailure("ShowSquareBanner", std::current_exception());
    }
}

void AdMobAds::HideSquareBanner() {
    if (!sqaurebannerView || !SqaureBannerIsShowing) return;
    try {
        SqaureBannerIsShowing = false;
        sqaurebannerView->Hide();
    } catch (...) {
        ReportFailure("HideSquareBanner", std::current_exception());
    }
}

// Hides the view whatever the flag says, where HideSquareBanner would return early if the flag
// were false.
void AdMobAds::HideSqaureBannerOnLoadedCallBack() {
    if (!sqaurebannerView) return;
    try {
        SqaureBannerIsShowing = false;
        sqaurebannerView->Hide();
    } catch (...) {
        ReportFailure("HideSquareBanner", std::current_exception());
    }
}

// Clears the flag along with the view; a flag left set would make ShowSquareBanner refuse the next
// banner.
void AdMobAds::DetroySqaureBanner() {
    if (!sqaurebannerView) return;
    sqaurebannerView->Destroy();
    sqaurebannerView.reset();
    SqaureBannerIsShowing = false;
}

// ---------------------------------------------------------------- full-screen ads

AdMobAds::FullScreenKind AdMobAds::FullScreenAdUp() const { return upKind_; }

// Kind and handle change together: None goes with an empty handle. The handle is weak, so the
// record does not keep a destroyed ad alive, and SameAd can still recognise it afterwards.
void AdMobAds::NoteShown(FullScreenKind kind, std::weak_ptr<Sdk::FullScreenAd> ad) {
    upKind_ = kind;
    upAd_ = std::move(ad);
}

// Tells whether the end of this ad is still news. If interstitial A was already closed by
// CloseAdDismissedInBackground, its own late event gives false, and an ad B shown since then stays
// recorded as up.
bool AdMobAds::FullScreenAdEnded(const std::weak_ptr<Sdk::FullScreenAd>& ad) {
    // Without the Empty test, an empty handle would match the empty record of a run in which
    // nothing was dismissed, and its end would be taken for a late one.
    if (!Empty(dismissedInBackground_) && SameAd(ad, dismissedInBackground_)) return false;
    // The record is cleared only by the ad it names, so an event from an earlier ad cannot release
    // the screen while a newer one is on it.
    if (upKind_ != FullScreenKind::None && SameAd(ad, upAd_)) {
        upKind_ = FullScreenKind::None;
        upAd_.reset();
    }
    return true;
}

// Three signs are asked because no single one covers all cases. ShowOpenAd, for one, sets neither
// flag itself, so right after its call upKind_ is what tells that an app-open ad is up.
bool AdMobAds::RefusedWhileAnotherAdIsUp(const char* format) const {
    if (!SDKManager::IsAdShowing && !isShowingAd && upKind_ == FullScreenKind::None) return false;
    Print::Message({Print::ADCallTag, format, "refused: another full-screen ad is on screen"});
    return true;
}

void AdMobAds::RequestInterstitial() {
    if (!Started()) return;
    // The old ad goes before the new one is asked for, so until the load succeeds there is no
    // interstitial to show.
    DestroyIntersitial();
    request_Inter = KeywordRequest();
    Network().LoadInterstitial(
        AdmobInterstitialId, request_Inter,
        relay_.Handler<std::shared_ptr<Sdk::InterstitialAd>, std::optional<Sdk::LoadAdError>>(
            [](AdMobAds& self, std::shared_ptr<Sdk::InterstitialAd>& ad, std::optional<Sdk::LoadAdError>& error) {
                // The loaded ad is handed over to the listener. Without a listener it is not
                // stored here, and ShowInterstitial goes on reporting that no ad is loaded.
                if (AdmobEventListener* l = self.admobEventListener.Get())
                    l->HandleInterstitialCallBack(std::move(ad), error);
            }));
}

// Checks in order the gate, a loaded ad, a free screen and the SDK's own readiness. An exception
// from Show is passed on after the flags are put back, so callers must be ready for it.
void AdMobAds::ShowInterstitial() {
    if (!ShowGatePasses()) return;
    AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
    // Sent before the ad is looked for, so it counts attempts to show, including those that find
    // no ad. The impression at the end counts the calls of Show that did not throw.
    if (analytics) analytics->SendAdsEvent(AdsType::Admob, AdsCall::ShowCall);
    if (!interstitial) {
        Print::Message({Print::ADCallTag, "Admob Intersitial", "no ad loaded"});
        return;
    }
    if (RefusedWhileAnotherAdIsUp("Admob Intersitial")) return;
    bool canShow = interstitial->CanShowAd();
    Print::Message({Print::ADCallTag, "Admob Intersitial", TrueFalse(canShow)});
    if (!canShow) {
        Print::Message({Print::ADCallTag, "Admob Intersitial is not ready"});
        return;
    }
    // Flag and record are set before Show, so that an event raised from inside it already finds
    // them in place.
    SDKManager::IsAdShowing = true;
    NoteShown(FullScreenKind::Interstitial, interstitial);
    try {
        interstitial->Show();
    } catch (...) {
        // The ad never came up: no flag may stay set for it. The facade reports the failure.
        SDKManager::IsAdShowing = false;
        NoteShown(FullScreenKind::None, {});
        throw;
    }
    if (analytics) analytics->SendAdsEvent(AdsType::Admob, AdsCall::Impression);
}

// Leaves IsAdShowing and the record of the ad on screen alone; those end with the ad's closing and
// not with its handle.
void AdMobAds::DestroyIntersitial() {
    if (!interstitial) return;
    interstitial->Destroy();
    interstitial.reset();
}

void AdMobAds::RequestRewardBasedVideo() {
    if (!Started()) return;
    // As with the interstitial, the old video is given up first, so IsVideoLoaded is false until
    // the new one has arrived.
    DestroyRewardedAd();
    Network().LoadRewarded(
        AdmobRewardedId, KeywordRequest(),
        relay_.Handler<std::shared_ptr<Sdk::RewardedAd>, std::optional<Sdk::LoadAdError>>(
            [](AdMobAds& self, std::shared_ptr<Sdk::RewardedAd>& ad, std::optional<Sdk::LoadAdError>& error) {
                if (AdmobEventListener* l = self.admobEventListener.Get())
                    l->HandleRewardBasedVideoLoaded(std::move(ad), error);
            }));
}

// Follows the same order of checks as ShowInterstitial, without the analytics calls, and adds the
// reward still owed to the player.
void AdMobAds::ShowRewardBasedVideo() {
    if (!ShowGatePasses()) return;
    if (!rewardBasedVideo) {
        Print::Message({Print::ADCallTag, "Admob Rewarded Video", "no ad loaded"});
        return;
    }
    if (RefusedWhileAnotherAdIsUp("Admob Rewarded Video")) return;
    bool canShow = rewardBasedVideo->CanShowAd();
    Print::Message({Print::ADCallTag, "Admob Rewarded Video", TrueFalse(canShow)});
    if (!canShow) {
        Print::Message({Print::ADCallTag, "Admob Rewarded Video is not ready"});
        return;
    }
    SDKManager::IsAdShowing = true;
    NoteShown(FullScreenKind::Rewarded, rewardBasedVideo);
    AdmobEventListener* listener = admobEventListener.Get();
    // Marked before Show, so that it stands when the ad's events come in. The catch takes it back,
    // since an ad that never came up owes no reward.
    if (listener) listener->rewardOwed = true;
    try {
        // The listener is looked up again when the reward arrives, as that can be long after this
        // call has returned.
        rewardBasedVideo->Show(relay_.Handler<const Sdk::Reward&>([](AdMobAds& self, const Sdk::Reward& reward) {
            if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleRewardBasedVideoRewarded(reward);
        }));
    } catch (...) {
        SDKManager::IsAdShowing = false;
        NoteShown(FullScreenKind::None, {});
        if (listener) listener->rewardOwed = false;
        throw;
    }
}

// True only if a video is held and the SDK says it can still be shown, so it can turn false while
// the handle stays.
bool AdMobAds::IsVideoLoaded() { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }

void AdMobAds::DestroyRewardedAd() {
    if (!rewardBasedVideo) return;
    rewardBasedVideo->Destroy();
    rewardBasedVideo.reset();
}

// ---------------------------------------------------------------- app-open ad

void AdMobAds::LoadOpenAd() {
    if (!Started()) return;
    DestroyAppOpenAd();
    Print::Message({Print::ADCallBackTag, "Admob AppOpen Starting loading appopen ad"});
    AdsManager* gate = Gate();
    // Taken from the gate's setting and not from the screen as the banner's is; with no gate it is
    // portrait.
    Sdk::Orientation orientation =
        OrientationOf(gate ? gate->AppOpenScreenOrientation : Engine::ScreenOrientation::Portrait);
    Network().LoadAppOpen(
        AdmobAppOpenId, orientation, Sdk::AdRequest{},
        relay_.Handler<std::shared_ptr<Sdk::AppOpenAd>, std::optional<Sdk::LoadAdError>>(
            [](AdMobAds& self, std::shared_ptr<Sdk::AppOpenAd>& ad, std::optional<Sdk::LoadAdError>& error) {
                if (AdmobEventListener* l = self.admobEventListener.Get()) l->HandleApOpenLoaded(std::move(ad), error);
            }));
}

bool AdMobAds::IsAdAvailable() const {
    // The difference is in seconds, so 3600 turns it into hours. With a lifetime of four hours, an
    // ad loaded 14,399 seconds ago is still available and one loaded 14,400 seconds ago is not.
    return request_appOpenAd && (Engine::DeviceClock::UtcNow() - loadTime) / 3600.0 < kAppOpenLifetimeHours;
}

// Shows the held ad, or replaces it when it has grown too old. With no ad held it just logs and
// returns, without starting a load.
void AdMobAds::ShowOpenAd() {
    if (!ShowGatePasses()) return;
    bool available = IsAdAvailable();
    if (!available || isShowingAd) {
        Print::Message({Print::ADCallBackTag, "Admob AppOpen not available", "IsAdAvailable", TrueFalse(available),
                        "isShowingAd", TrueFalse(isShowingAd)});
        // This branch means no usable ad or one already showing. With an ad held and isShowingAd
        // false, the ad must have expired. The last test spares an expired ad that is still on
        // screen but not yet flagged, because reloading would destroy it.
        if (request_appOpenAd && !isShowingAd && upKind_ != FullScreenKind::AppOpen) ReloadExpiredAppOpenAd();
        return;
    }
    // An app-open ad over an interstitial or rewarded video that is still up is refused.
    if (RefusedWhileAnotherAdIsUp("Admob AppOpen")) return;
    Print::Message({Print::ADCallBackTag, "Admob AppOpen shown"});
    try {
        // Recorded before Show for the same reason as the other full-screen ads. IsAdShowing is
        // left untouched: app-open ads are tracked by isShowingAd.
        NoteShown(FullScreenKind::AppOpen, request_appOpenAd);
        request_appOpenAd->Show();
    } catch (...) {
        NoteShown(FullScreenKind::None, {});
        // The failure is reported here and not thrown on, unlike for the interstitial and the
        // video, so the return to the app in OnApplicationPause carries on.
        ReportFailure("ShowOpenAd", std::current_exception());
    }
}

void AdMobAds::ReloadExpiredAppOpenAd() {
    // The SDK refuses to show an app-open ad past its four hours, and nothing else would replace it
    // (only a close or a failed show loads the next one): without this the app would hold a dead ad
    // for the rest of its run. It is no longer an ad that can be shown, so its status goes too.
    Print::Message({Print::ADCallBackTag, "Admob AppOpen expired, loading a new one"});
    if (AdsManager* gate = Gate()) gate->AppOpenCallBack = AdCallBack::None;
    // Destroys the expired ad before asking for the next one, unless the SDK has not started, in
    // which case the old ad stays held.
    LoadOpenAd();
}

void AdMobAds::DestroyAppOpenAd() {
    if (!request_appOpenAd) return;
    request_appOpenAd->Destroy();
    request_appOpenAd.reset();
}

// ---------------------------------------------------------------- the app's focus

void AdMobAds::OnApplicationPause(bool paused) {
    if (paused) return;
    // Backgrounding the app can take a full-screen ad off the screen without a closed event. Give
    // the ad's own events a moment to arrive, then take it as closed.
    if (upKind_ != FullScreenKind::None) {
        // A second return within the grace period starts the wait anew, so a single close is
        // pending and not two.
        CancelInvoke("CloseAdDismissedInBackground");
        Invoke("CloseAdDismissedInBackground", kDismissedInBackgroundGrace);
    }
    // The return to the app asks for the app-open ad past the gate, so the gate's remove-ads flag,
    // which covers app-open ads too, is applied here.
    if (!SDKManager::IsAdShowing && !AdsManager::AdsRemoved()) ShowOpenAd();
}

// Does for a vanished ad what its closed event would have done. If that event came during the
// grace period, the record is already empty and nothing happens.
void AdMobAds::CloseAdDismissedInBackground() {
    FullScreenKind kind = upKind_;
    if (kind == FullScreenKind::None) return;
    // Remembered before the record is cleared, since NoteShown drops the handle. FullScreenAdEnded
    // needs it to recognise a closed event that still turns up. Just the latest such ad is kept.
    dismissedInBackground_ = upAd_;
    // Cleared before the listener is told, so that whatever it starts in response does not find
    // the lost ad still recorded as up.
    NoteShown(FullScreenKind::None, {});
    AdmobEventListener* listener = admobEventListener.Get();
    switch (kind) {
        case FullScreenKind::Interstitial:
            Print::Message({Print::ADCallBackTag, "Admob Interstitial left the screen with no closed event"});
            if (listener) listener->HandleInterstitialClosed();
            break;
        case FullScreenKind::Rewarded:
            Print::Message({Print::ADCallBackTag, "Admob Rewarded Video left the screen with no closed event"});
            if (listener) listener->HandleRewardBasedVideoClosed();
            break;
        case FullScreenKind::AppOpen:
            Print::Message({Print::ADCallBackTag, "Admob AppOpen left the screen with no closed event"});
            if (listener) listener->HandleAppOpenClosedEvent();
            break;
        case FullScreenKind::None:
            break;
    }
    // Without a listener nobody else clears the flags of the ad that is gone.
    if (!listener) {
        // The flag depends on the kind: isShowingAd belongs to the app-open ad, IsAdShowing to the
        // interstitial and the video. Left set, either would make RefusedWhileAnotherAdIsUp turn
        // down later full-screen ads.
        if (kind == FullScreenKind::AppOpen)
            isShowingAd = false;
        else
            SDKManager::IsAdShowing = false;
    }
}

// The SDK may still hold handlers and call them after this component is gone; cutting the relay
// keeps those calls from reaching it.
void AdMobAds::OnDestroy() { relay_.Cut(); }

// ---------------------------------------------------------------- inspection

void AdMobAds::Inspect(Engine::Inspector& in) {
    in.Field("SimpleBannerIsShowing", SimpleBannerIsShowing);
    in.Field("SqaureBannerIsShowing", SqaureBannerIsShowing);
    in.Field("admobEventListener", admobEventListener);
    in.Field("AdmobAppId", AdmobAppId);
    in.Field("AdmobAppOpenId", AdmobAppOpenId);
    in.Field("AdmobBannerId", AdmobBannerId);
    in.Field("AdmobSquareBannerId", AdmobSquareBannerId);
    in.Field("AdmobInterstitialId", AdmobInterstitialId);
    in.Field("AdmobRewardedId", AdmobRewardedId);
    in.Field("AdmobNativeAdsId", AdmobNativeAdsId);
    // Handles read as 1 while the wrapper holds one, 0 when not.
    in.Property("bannerView", [this] { return bannerView != nullptr; });
    in.Property("simplebanneradposition", [this] { return static_cast<int>(simplebanneradposition); });
    in.Property("sqaurebannerView", [this] { return sqaurebannerView != nullptr; });
    in.Property("sqaurebanneradposition", [this] { return static_cast<int>(sqaurebanneradposition); });
    in.Property("interstitial", [this] { return interstitial != nullptr; });
    in.Property("rewardBasedVideo", [this] { return rewardBasedVideo != nullptr; });
    in.Property("request_appOpenAd", [this] { return request_appOpenAd != nullptr; });
    // Counts the keywords of the stored request: 0 before the first interstitial request and 1
    // after it, as KeywordRequest adds a single one. The two banner requests read the same way.
    in.Property("request_Inter", [this] { return static_cast<int>(request_Inter.keywords.size()); });
    in.Property("request_Banner", [this] { return static_cast<int>(request_Banner.keywords.size()); });
    in.Property("request_Banner2", [this] { return static_cast<int>(request_Banner2.keywords.size()); });
    in.Field("isShowingAd", isShowingAd);
    in.Field("loadTime", loadTime);
    // Worked out at the moment of reading, so it turns false by itself as the held ad ages.
    in.Property("IsAdAvailable", [this] { return IsAdAvailable(); });
    in.Property("IsBannerLoaded", [this] { return IsBannerLoaded(); });
    in.Property("IsSqaureBannerLoaded", [this] { return IsSqaureBannerLoaded(); });
    in.Property("FullScreenAdUp", [this] { return static_cast<int>(upKind_); });

    in.Operation("InitializeAdmob", [this] { InitializeAdmob(); });
    in.Operation("SetAdIDs", [this] { SetAdIDs(); });
    in.Operation("RequestBanners", [this] { RequestBanners(); });
    // The position is the plain number of an AdPosition, cast inside ShowBanner.
    in.Operation("ShowBanner", [this](int position) { ShowBanner(position); });
    in.Operation("HideBanner", [this] { HideBanner(); });
    in.Operation("DestroyBanner", [this] { DestroyBanner(); });
    in.Operation("RequestSqaureBanners", [this] { RequestSqaureBanners(); });
    in.Operation("ShowSquareBanner", [this](int position) { ShowSquareBanner(position); });
    in.Operation("HideSquareBanner", [this] { HideSquareBanner(); });
    in.Operation("DetroySqaureBanner", [this] { DetroySqaureBanner(); });
    in.Operation("RequestInterstitial", [this] { RequestInterstitial(); });
    in.Operation("ShowInterstitial", [this] { ShowInterstitial(); });
    in.Operation("DestroyIntersitial", [this] { DestroyIntersitial(); });
    in.Operation("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
    in.Operation("ShowRewardBasedVideo", [this] { ShowRewardBasedVideo(); });
    in.Operation("DestroyRewardedAd", [this] { DestroyRewardedAd(); });
    in.Operation("LoadOpenAd", [this] { LoadOpenAd(); });
    in.Operation("ShowOpenAd", [this] { ShowOpenAd(); });
    in.Operation("DestroyAppOpenAd", [this] { DestroyAppOpenAd(); });
    in.Operation("CloseAdDismissedInBackground", [this] { CloseAdDismissedInBackground(); });
}

}  // namespace QuorvelMediation

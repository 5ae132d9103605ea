/*
 * Turns the ad SDK's events for banners, square banners, interstitials, rewarded videos and
 * app-open ads into status changes, new requests and reports. A full-screen load callback either
 * schedules a retry or hangs handlers on the new ad through relay_, stores the ad in AdMobAds and
 * marks the format Loaded. That ad's later events come back through those handlers, and its end
 * sets the status to None and requests the next one. The status fields live in AdsManager and the
 * showing flag in SDKManager, so both outlast a single ad. A reward is paid only while rewardOwed
 * is set.
 */
#include "adapters/AdmobEventListener.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "adapters/AdMobAds.h"
#include "adapters/AnalyticsManager.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

namespace {

constexpr const char* kTag = Print::ADCallBackTag;

// The pointer to member lets one function write any format's status field. When the SDKManager or
// its AdsManager is gone the status is dropped, so handlers may call this at any time, even during
// teardown.
void SetStatus(AdCallBack AdsManager::*field, AdCallBack value) {
    SDKManager* sdk = SDKManager::Instance.Get();
    if (AdsManager* gate = sdk ? sdk->adsManager.Get() : nullptr) gate->*field = value;
}

void Paid(const Sdk::AdValue& value, AdFormat format) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->PaidEventAdmob(value, format);
}

std::string CodeText(int code) { return std::to_string(code); }

// The SDK's text of a load error: message, response, code.
void LogLoadFailure(const char* line, const std::optional<Sdk::LoadAdError>& error) {
    // The error is optional because a full-screen load can also fail with a null ad and no error.
    // The log line then keeps the same labels with empty values. The banner handlers pass a plain
    // error, which converts to a filled optional.
    if (error)
        Print::Message(
            {kTag, line, error->message, "Response", error->responseInfo.ToString(), "Code", CodeText(error->code)});
    else
        Print::Message({kTag, line, "", "Response", "", "Code", ""});
}

// A reward amount as decimal text, without trailing zeros ("10", "2.5").
std::string AmountText(double amount) { return fmt::format("{}", amount); }

}  // namespace

float AdmobEventListener::RetryDelay(int32_t attempt) {
    // The cap is on the exponent, so the wait levels off at 64 seconds: attempt 3 gives 2^3 = 8,
    // attempt 6 gives 64, and attempt 9 is cut to 6 and gives 64 again.
    double delay = std::pow(2.0, std::min(6, attempt));
    return static_cast<float>(delay);
}

void AdmobEventListener::Retry(int32_t& counter, const char* method) {
    // The count goes up before the delay is worked out, so a format's first failure waits 2
    // seconds, not 1. The counter is passed by reference because each format keeps its own;
    // failing banners do not slow down interstitials.
    ++counter;
    // The method is named by a string, so the compiler will not notice when an operation is
    // renamed and this name is not.
    Invoke(method, RetryDelay(counter));
}

bool AdmobEventListener::Ended(const std::weak_ptr<Sdk::FullScreenAd>& ad) {
    AdMobAds* ads = adMob.Get();
    // A missing AdMobAds counts as ended, so the close and failure handlers still reset the status
    // and the showing flag; their own null checks then skip the new request. Otherwise AdMobAds
    // decides whether this event of the ad is acted on.
    if (!ads || ads->FullScreenAdEnded(ad)) return true;
    return false;
}

// ---------------------------------------------------------------- calls by name

void AdmobEventListener::DisableAdsShowingBool() { SDKManager::IsAdShowing = false; }
// adMob is looked up when the call runs, not when it was scheduled. A retry that waited up to 64
// seconds therefore does nothing if AdMobAds has gone in the meantime. The same holds for the
// request operations below.
void AdmobEventListener::RequestBanners() {
    if (AdMobAds* ads = adMob.Get()) ads->RequestBanners();
}
void AdmobEventListener::RequestSqaureBanners() {
    if (AdMobAds* ads = adMob.Get()) ads->RequestSqaureBanners();
}
void AdmobEventListener::RequestInterstitial() {
    if (AdMobAds* ads = adMob.Get()) ads->RequestInterstitial();
}
void AdmobEventListener::RequestRewardBasedVideo() {
    if (AdMobAds* ads = adMob.Get()) ads->RequestRewardBasedVideo();
}
void AdmobEventListener::LoadOpenAd() {
    if (AdMobAds* ads = adMob.Get()) ads->LoadOpenAd();
}
void AdmobEventListener::GiveReward() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->RewardFunction("admob");
}

// ---------------------------------------------------------------- banner

void AdmobEventListener::HandleBannerLoaded() {
    Print::Message({kTag, "Admob Banner Loaded event received"});
    SetStatus(&AdsManager::AdmobBannerCallBack, AdCallBack::Loaded);
    // Loaded is recorded before AdMobAds is told, so its code already finds the new status.
    if (AdMobAds* ads = adMob.Get()) ads->HideBannerOnLoadedCallback();
}
void AdmobEventListener::HandleBannerFailedToLoad(const Sdk::LoadAdError& args) {
    SetStatus(&AdsManager::AdmobBannerCallBack, AdCallBack::Failed);
    Retry(bannerRetryAttempt, "RequestBanners");
    LogLoadFailure("Admob Banner Low Failed To Load", args);
}
// Opening, closing and leaving the app are only logged. A banner keeps the status its last load
// gave it, and its close requests nothing, unlike the close of a full-screen ad.
void AdmobEventListener::HandleBannerOpened() { Print::Message({kTag, "Admob Banner Opened event received"}); }
void AdmobEventListener::HandleBannerClosed() { Print::Message({kTag, "Admob Banner Closed event received"}); }
void AdmobEventListener::HandleBannerLeftApplication() {
    Print::Message({kTag, "Admob Banner LeftApplication event received"});
}
void AdmobEventListener::OnBannerPaidEvent(const Sdk::AdValue& args) { Paid(args, AdFormat::Banner); }

// ---------------------------------------------------------------- square banner

void AdmobEventListener::HandleSqaureBannerLoaded() {
    SetStatus(&AdsManager::AdmobSquareBannerCallBack, AdCallBack::Loaded);
    Print::Message({kTag, "Admob Sqaure Banner Loaded event received"});
    if (AdMobAds* ads = adMob.Get()) ads->HideSqaureBannerOnLoadedCallBack();
}
void AdmobEventListener::HandleSqaureBannerFailedToLoad(const Sdk::LoadAdError& args) {
    SetStatus(&AdsManager::AdmobSquareBannerCallBack, AdCallBack::Failed);
    Retry(sqaurebannerRetryAttempt, "RequestSqaureBanners");
    LogLoadFailure("Admob Sqaure Banner Low Failed To Load", args);
}
void AdmobEventListener::HandleSqaureBannerOpened() {
    Print::Message({kTag, "Admob Sqaure Banner Opened event received"});
}
void AdmobEventListener::HandleSqaureBannerClosed() {
    Print::Message({kTag, "Admob Sqaure Banner Closed event received"});
}
void AdmobEventListener::HandleSqaureBannerLeftApplication() {
    Print::Message({kTag, "Admob Sqaure Banner LeftApplication event received"});
}
void AdmobEventListener::OnSqaureBannerPaidEvent(const Sdk::AdValue& args) { Paid(args, AdFormat::SqaureBanner); }

// ---------------------------------------------------------------- interstitial

void AdmobEventListener::HandleInterstitialCallBack(std::shared_ptr<Sdk::InterstitialAd> ad,
                                                    const std::optional<Sdk::LoadAdError>& error) {
    // An error counts as a failure even when an ad came with it. That ad is not stored, and this
    // function's share of it is released on return.
    if (!ad || error) {
        SetStatus(&AdsManager::AdmobIntersitialCallBack, AdCallBack::Failed);
        Retry(interstitialRetryAttempt, "RequestInterstitial");
        LogLoadFailure("Admob Interstitial Low Failed To Load", error);
        return;
    }
    // The handlers are kept by the ad itself, so they hold it weakly; a shared pointer captured
    // there would make the ad keep itself alive. The link must also be taken before the ad is
    // moved away below.
    std::weak_ptr<Sdk::FullScreenAd> self = ad;
    // The listener arrives as an argument from the relay instead of a captured this, so an ad that
    // outlives the component cannot reach a dead object.
    ad->OnAdFullScreenContentOpened.Add(relay_.Handler<>([](AdmobEventListener& l) { l.HandleInterstitialOpened(); }));
    ad->OnAdFullScreenContentClosed.Add(relay_.Handler<>([self](AdmobEventListener& l) {
        if (l.Ended(self)) l.HandleInterstitialClosed();
    }));
    ad->OnAdFullScreenContentFailed.Add(
        relay_.Handler<const Sdk::AdError&>([self](AdmobEventListener& l, const Sdk::AdError& e) {
            if (l.Ended(self)) l.HandleInterstitialOpenedFailed(e);
        }));
    // Paid events skip the Ended test, since they do not finish the ad and change no status.
    ad->OnAdPaid.Add(relay_.Handler<const Sdk::AdValue&>(
        [](AdmobEventListener& l, const Sdk::AdValue& value) { l.OnIntersitialPaidEvent(value); }));
    // The ad is handed over only after its handlers are attached, and before Loaded is set, so
    // code that reacts to the status finds an ad that is ready to report its events. After the
    // move, ad is empty.
    if (AdMobAds* ads = adMob.Get()) ads->interstitial = std::move(ad);
    SetStatus(&AdsManager::AdmobIntersitialCallBack, AdCallBack::Loaded);
    Print::Message({kTag, "Admob Interstitial Loaded event received"});
}
void AdmobEventListener::HandleInterstitialOpened() {
    Print::Message({kTag, "Admob Interstitial Opened event received"});
}
void AdmobEventListener::HandleInterstitialClosed() {
    Print::Message({kTag, "Admob Interstitial Closed event received"});
    Invoke("DisableAdsShowingBool", 1.f);
    // None is written before the new request, so it cannot overwrite a status set by that request
    // or by a callback that answers it at once.
    SetStatus(&AdsManager::AdmobIntersitialCallBack, AdCallBack::None);
    RequestInterstitial();
}
void AdmobEventListener::HandleInterstitialOpenedFailed(const Sdk::AdError& error) {
    Print::Message(
        {kTag, "Admob Interstitial Failed To Opened event received", error.message, "Code", CodeText(error.code)});
    // A failed show uses up the ad just as a close does, so the steps are the same. It is not a
    // failed load: interstitialRetryAttempt stays as it is and the next request goes out without a
    // delay.
    Invoke("DisableAdsShowingBool", 1.f);
    SetStatus(&AdsManager::AdmobIntersitialCallBack, AdCallBack::None);
    RequestInterstitial();
}
void AdmobEventListener::HandleInterstitialLeftApplication() {
    Print::Message({kTag, "Admob Interstitial LeftApplication event received"});
}
void AdmobEventListener::OnIntersitialPaidEvent(const Sdk::AdValue& args) { Paid(args, AdFormat::Interstitial); }

// ---------------------------------------------------------------- rewarded video

void AdmobEventListener::HandleRewardBasedVideoLoaded(std::shared_ptr<Sdk::RewardedAd> ad,
                                                      const std::optional<Sdk::LoadAdError>& error) {
    if (!ad || error) {
        SetStatus(&AdsManager::AdmobRewardedCallBack, AdCallBack::Failed);
        Retry(rewardedRetryAttempt, "RequestRewardBasedVideo");
        LogLoadFailure("Admob Rewarded Video Low FailedToLoad event received with message", error);
        return;
    }
    // Weak for the same reason as in the interstitial callback. The reward is not among the events
    // attached here; it enters through HandleRewardBasedVideoRewarded.
    std::weak_ptr<Sdk::FullScreenAd> self = ad;
    ad->OnAdFullScreenContentOpened.Add(
        relay_.Handler<>([](AdmobEventListener& l) { l.HandleRewardBasedVideoOpened(); }));
    ad->OnAdFullScreenContentFailed.Add(
        relay_.Handler<const Sdk::AdError&>([self](AdmobEventListener& l, const Sdk::AdError& e) {
            if (l.Ended(self)) l.HandleRewardBasedVideoOpenedFailed(e);
        }));
    ad->OnAdFullScreenContentClosed.Add(relay_.Handler<>([self](AdmobEventListener& l) {
        if (l.Ended(self)) l.HandleRewardBasedVideoClosed();
    }));
    // This second close handler can only add a log line; the state changes belong to the first.
    ad->OnAdFullScreenContentClosed.Add(relay_.Handler<>([self](AdmobEventListener& l) {
        if (l.Ended(self)) l.HandleRewardBasedVideoLeftApplication();
    }));
    ad->OnAdPaid.Add(relay_.Handler<const Sdk::AdValue&>(
        [](AdmobEventListener& l, const Sdk::AdValue& value) { l.OnRewardedPaidEvent(value); }));
    if (AdMobAds* ads = adMob.Get()) ads->rewardBasedVideo = std::move(ad);
    SetStatus(&AdsManager::AdmobRewardedCallBack, AdCallBack::Loaded);
    Print::Message({kTag, "Admob Rewarded Video Loaded event received"});
}
void AdmobEventListener::HandleRewardBasedVideoOpened() {
    Print::Message({kTag, "Admob Rewarded Video Opened event received"});
}
void AdmobEventListener::HandleRewardBasedVideoStarted() {
    Print::Message({kTag, "Admob Rewarded Video Started event received"});
}
void AdmobEventListener::HandleRewardBasedVideoClosed() {
    // A video that leaves the screen owes nothing more: a reward raised after this is not paid.
    rewardOwed = false;
    SetStatus(&AdsManager::AdmobRewardedCallBack, AdCallBack::None);
    // Requested only once the debt and the old status are cleared, so the next video starts with
    // neither left over.
    RequestRewardBasedVideo();
    Print::Message({kTag, "Admob Rewarded Video Closed event received"});
    Invoke("DisableAdsShowingBool", 1.f);
}
void AdmobEventListener::HandleRewardBasedVideoLeftApplication() {
    Print::Message({kTag, "Admob Rewarded Video LeftApplication event received"});
}
void AdmobEventListener::HandleRewardBasedVideoOpenedFailed(const Sdk::AdError&) {
    // A video that never appeared earns nothing, so a reward event arriving after this is counted
    // as ignored.
    rewardOwed = false;
    SetStatus(&AdsManager::AdmobRewardedCallBack, AdCallBack::None);
    RequestRewardBasedVideo();
    Print::Message({kTag, "Admob Rewarded Video Closed event received"});
    Invoke("DisableAdsShowingBool", 1.f);
}
void AdmobEventListener::HandleRewardBasedVideoRewarded(const Sdk::Reward& args) {
    // One shown video pays once, however often the reward reaches us (the SDK raising it twice, or
    // a handler attached twice).
    if (!rewardOwed) {
        ++ignoredRewardEvents;
        Print::Message({kTag, "Admob Rewarded Video reward already paid or not owed, event ignored"});
        return;
    }
    // Cleared before the payment is scheduled, not when it runs. With two events in a row, the
    // first clears the flag and schedules GiveReward; the second, even within the half second,
    // finds it false, raises ignoredRewardEvents by one and returns.
    rewardOwed = false;
    Print::Message({kTag, "Admob Rewarded Video Rewarded event received for ", AmountText(args.Amount), args.Type});
    // Both delays count from this moment, so the reward is given half a second before this call's
    // clearing of the showing flag.
    Invoke("GiveReward", 0.5f);
    Invoke("DisableAdsShowingBool", 1.f);
}
void AdmobEventListener::OnRewardedPaidEvent(const Sdk::AdValue& args) { Paid(args, AdFormat::Rewarded); }

// ---------------------------------------------------------------- app-open ad

void AdmobEventListener::HandleApOpenLoaded(std::shared_ptr<Sdk::AppOpenAd> ad,
                                            const std::optional<Sdk::LoadAdError>& error) {
    if (!ad || error) {
        SetStatus(&AdsManager::AppOpenCallBack, AdCallBack::Failed);
        Retry(appopenRetryAttempt, "LoadOpenAd");
        // The two causes are tested separately because either can occur alone or both together,
        // and each gets its own log line.
        if (!ad) Print::Message({kTag, "Admob AppOpen ad is null"});
        if (error) Print::Message({kTag, "Admob AppOpen error is not null", error->message});
        return;
    }
    std::weak_ptr<Sdk::FullScreenAd> self = ad;
    ad->OnAdFullScreenContentClosed.Add(relay_.Handler<>([self](AdmobEventListener& l) {
        if (l.Ended(self)) l.HandleAppOpenClosedEvent();
    }));
    ad->OnAdFullScreenContentFailed.Add(
        relay_.Handler<const Sdk::AdError&>([self](AdmobEventListener& l, const Sdk::AdError& e) {
            if (l.Ended(self)) l.HandleAppOpenFailedToOpenEvent(e);
        }));
    ad->OnAdFullScreenContentOpened.Add(relay_.Handler<>([](AdmobEventListener& l) { l.HandleAppOpenOpennedEvent(); }));
    ad->OnAdImpressionRecorded.Add(relay_.Handler<>([](AdmobEventListener& l) { l.HandleAdDidRecordImpression(); }));
    ad->OnAdPaid.Add(relay_.Handler<const Sdk::AdValue&>(
        [](AdmobEventListener& l, const Sdk::AdValue& value) { l.HandlePaidEvent(value); }));
    AdMobAds* ads = adMob.Get();
    // The pointer is fetched once and used for both the ad and its load time, so the two land on
    // the same AdMobAds.
    if (ads) ads->request_appOpenAd = std::move(ad);
    Print::Message({kTag, "Admob AppOpen Loaded"});
    SetStatus(&AdsManager::AppOpenCallBack, AdCallBack::Loaded);
    // Taken in UTC, so a change of time zone does not alter the ad's apparent age.
    if (ads) ads->loadTime = Engine::DeviceClock::UtcNow();
}
void AdmobEventListener::HandleAppOpenClosedEvent() {
    SetStatus(&AdsManager::AppOpenCallBack, AdCallBack::None);
    Print::Message({kTag, "Admob AppOpen Closed"});
    if (AdMobAds* ads = adMob.Get()) {
        // The used ad and its showing flag are cleared before LoadOpenAd, so the load starts with
        // neither in place. Unlike SDKManager::IsAdShowing, isShowingAd is cleared at once,
        // without the one-second wait.
        ads->request_appOpenAd.reset();
        ads->isShowingAd = false;
        ads->LoadOpenAd();
    }
}
void AdmobEventListener::HandleAppOpenFailedToOpenEvent(const Sdk::AdError& args) {
    Print::Message({kTag, "Admob AppOpen Failed to present the ad", args.message});
    SetStatus(&AdsManager::AppOpenCallBack, AdCallBack::None);
    if (AdMobAds* ads = adMob.Get()) {
        // Same order as on close: a failed show also drops the ad, and the next load is neither
        // delayed nor counted in appopenRetryAttempt.
        ads->request_appOpenAd.reset();
        ads->isShowingAd = false;
        ads->LoadOpenAd();
    }
}
void AdmobEventListener::HandleAppOpenOpennedEvent() {
    Print::Message({kTag, "Admob AppOpen Displayed"});
    // Set when the ad has really opened, not when it was asked for; the close and failure handlers
    // clear it.
    if (AdMobAds* ads = adMob.Get()) ads->isShowingAd = true;
}
void AdmobEventListener::HandleAdDidRecordImpression() {
    Print::Message({kTag, "Admob AppOpen Recorded ad impression"});
}
void AdmobEventListener::HandlePaidEvent(const Sdk::AdValue& args) {
    // The amount is in millionths of the currency unit, so 1500000 stands for 1.5. It is logged as
    // it came, and analytics receives the whole value unscaled.
    Print::Message({kTag, "Admob AppOpen Received paid event.", args.currencyCode, std::to_string(args.valueMicros)});
    Paid(args, AdFormat::AppOpen);
}

// ---------------------------------------------------------------- inspection

void AdmobEventListener::Inspect(Engine::Inspector& in) {
    in.Field("adMob", adMob);
    in.Field("appopenRetryAttempt", appopenRetryAttempt);
    in.Field("bannerRetryAttempt", bannerRetryAttempt);
    in.Field("sqaurebannerRetryAttempt", sqaurebannerRetryAttempt);
    in.Field("interstitialRetryAttempt", interstitialRetryAttempt);
    in.Field("rewardedRetryAttempt", rewardedRetryAttempt);
    in.Field("rewardOwed", rewardOwed);
    in.Field("ignoredRewardEvents", ignoredRewardEvents);
    // These operation names are the same strings that Invoke is given above, so a renamed
    // operation has to be changed in both places.
    in.Operation("DisableAdsShowingBool", [this] { DisableAdsShowingBool(); });
    in.Operation("RequestBanners", [this] { RequestBanners(); });
    in.Operation("RequestSqaureBanners", [this] { RequestSqaureBanners(); });
    in.Operation("RequestInterstitial", [this] { RequestInterstitial(); });
    in.Operation("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
    in.Operation("LoadOpenAd", [this] { LoadOpenAd(); });
    in.Operation("GiveReward", [this] { GiveReward(); });
}

}  // namespace QuorvelMediation

#pragma once
// The direct ad network's SDK: its start with a status per adapter, ad requests, banner and
// square-banner views placed on the screen, and the full-screen formats (interstitial, rewarded
// with its earned-reward callback, app-open) with their content callbacks and paid events.
//
// Like the real SDK it delivers its ad events from a worker thread unless the app switched on
// main-thread delivery (SetRaiseAdEventsOnMainThread) before it starts. Ads are shared handles: the
// app holds the one it was given, and destroying it (or dropping the last handle) releases it.
// A loaded ad fills one show; a second show of the same ad, or a show while another full-screen ad
// is up, fails through OnAdFullScreenContentFailed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdValue.h"
#include "platform/sdk/SdkEvent.h"

namespace Sdk {

// ---- start

enum class AdapterState { NotReady = 0, Ready = 1 };
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};
// What the start reports per mediation adapter, by the adapter's class name.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// ---- requests and errors

struct AdRequest {
    std::vector<std::string> keywords;
};

// What served a request: the response id and the class name of the adapter that loaded the ad.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    // The form the SDK logs: a small JSON-like text with both fields.
    std::string ToString() const;
};

// Load error codes of the network.
enum class LoadErrorCode : int { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };

struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
};
struct LoadAdError : AdError {
    ResponseInfo responseInfo;
};

// ---- banner views

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* NameOf(AdPosition position);  // "Top", "Bottom", …

enum class Orientation { Portrait = 0, Landscape = 1 };

struct AdSize {
    int width = 0;  // density-independent pixels
    int height = 0;
    bool adaptive = false;                            // height chosen by the network for the width
    Orientation orientation = Orientation::Portrait;  // adaptive sizes only

    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static constexpr int kFullWidth = -1;  // as a width: the screen's
    // The anchored adaptive banner for a width (kFullWidth: the whole screen) in an orientation.
    static AdSize AnchoredAdaptive(Orientation orientation, int width);
};

class BannerView {
public:
    virtual ~BannerView() = default;

    Event<> OnBannerAdLoaded;
    Event<const LoadAdError&> OnBannerAdLoadFailed;
    Event<> OnAdFullScreenContentOpened;  // the user opened the ad's landing content
    Event<> OnAdFullScreenContentClosed;
    Event<> OnAdClicked;
    Event<const AdValue&> OnAdPaid;

    // Loads (and later refreshes) the view's ad. A view is visible from its creation until Hide.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void SetPosition(AdPosition position) = 0;
    virtual void SetPosition(int x, int y) = 0;  // the view's top-left corner in density-independent pixels
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
};

// ---- full-screen formats

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<const AdError&> OnAdFullScreenContentFailed;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<const AdValue&> OnAdPaid;

    // Whether Show would put the ad on screen now (loaded, not yet shown, not expired).
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

struct Reward {
    double Amount = 0.0;
    std::string Type;
};

class RewardedAd : public FullScreenAd {
public:
    // `userEarnedReward` runs once the ad was watched to the end, before it closes; never for an ad
    // closed early or one that failed to show.
    virtual void Show(std::function<void(const Reward&)> userEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    // An app-open ad expires four hours after it loaded: CanShowAd is then false and a show fails.
    static constexpr double kExpirySeconds = 4 * 3600.0;
    virtual void Show() = 0;
};

// A load answers exactly once: an ad and no error, or no ad and (usually) an error.
template <typename Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

// ---- the SDK

class DirectAdNetwork {
public:
    virtual ~DirectAdNetwork() = default;

    // Off by default: ad events then come from the SDK's own worker thread.
    virtual void SetRaiseAdEventsOnMainThread(bool value) = 0;
    // Requests from these devices get the network's test ads.
    virtual void SetTestDeviceIds(std::vector<std::string> deviceIds) = 0;
    // Starts the SDK; `onComplete` runs once it has started. May throw when the SDK cannot start.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    // A view for `adUnitId`, made at `position`, visible until hidden.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, Orientation orientation, const AdRequest& request,
                             LoadCallback<AppOpenAd> onLoaded) = 0;
};

}  // namespace Sdk

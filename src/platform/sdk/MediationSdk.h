#pragma once
// The mediation ad network's SDK: its start with the account key, the full-screen formats
// (interstitial, rewarded, rewarded interstitial) loaded, tested for readiness and shown by ad unit
// id, the banner and MREC views created at an anchor and then shown, hidden and moved, and the
// events of each format, raised through event lists the app attaches its handlers to. Every
// impression raises a revenue-paid event with its ad information.
//
// Its events come from a worker thread of the SDK unless the app asked for main-thread delivery
// (SetInvokeEventsOnMainThread) before starting it. Ads may be requested only after the SDK has
// raised OnSdkInitializedEvent; a load before that fails.

#include <string>
#include <vector>

#include "platform/sdk/SdkEvent.h"

namespace Sdk {

// The ad information the mediation SDK hands over with every impression and revenue event.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string format;       // the SDK's own format text ("INTER", "REWARDED", "BANNER", …)
    std::string networkName;  // the network that served the ad
    std::string placement;
    double revenue = -1.0;  // US dollars; -1 when unknown
    std::string revenuePrecision;
};

// Error codes the SDK reports, by the name it gives them (NameOf); other codes are logged by number.
enum class MediationErrorCode : int {
    NoFill = 204,
    Unspecified = -1,
    NoNetwork = -1000,
    NetworkTimeout = -1001,
    NoConnection = -1009,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};
// The code's name ("NoFill", …), or the number as text for a code without one.
std::string NameOfMediationError(int code);

struct MediationErrorInfo {
    int Code = static_cast<int>(MediationErrorCode::Unspecified);
    std::string Message;
};

struct MediationReward {
    std::string Label;
    int Amount = 0;
};

// What the SDK hands its start-finished handlers.
struct MediationSdkConfiguration {
    std::string CountryCode;
    bool IsSuccessfullyInitialized = false;
};

// The nine anchors a banner or MREC view can be placed at.
enum class MediationBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};
const char* NameOf(MediationBannerPosition position);  // "TopCenter", …

// The events of one full-screen format; the ad unit id comes first.
struct MediationFullScreenEvents {
    Event<const std::string&, const MediationAdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const MediationErrorInfo&> OnAdLoadFailedEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const MediationErrorInfo&, const MediationAdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdClickedEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdRevenuePaidEvent;
};
// Rewarded formats raise the reward only for an ad watched to the end, before it is hidden.
struct MediationRewardedEvents : MediationFullScreenEvents {
    Event<const std::string&, const MediationReward&, const MediationAdInfo&> OnAdReceivedRewardEvent;
};
// The events of a banner or MREC view. The SDK loads and refreshes a view by itself; each load or
// refresh raises loaded or load-failed again.
struct MediationViewEvents {
    Event<const std::string&, const MediationAdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const MediationErrorInfo&> OnAdLoadFailedEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdClickedEvent;
    Event<const std::string&, const MediationAdInfo&> OnAdRevenuePaidEvent;
};

class MediationAds {
public:
    virtual ~MediationAds() = default;

    Event<const MediationSdkConfiguration&> OnSdkInitializedEvent;
    MediationFullScreenEvents Interstitial;
    MediationRewardedEvents Rewarded;
    MediationRewardedEvents RewardedInterstitial;
    MediationViewEvents Banner;
    MediationViewEvents MRec;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> advertisingIds) = 0;
    // Off by default: events then come from the SDK's own worker thread.
    virtual void SetInvokeEventsOnMainThread(bool value) = 0;
    // Starts the SDK without ad unit ids; OnSdkInitializedEvent follows. May throw (no key set, or
    // the SDK cannot start).
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                  const std::string& customData = {}) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedInterstitialAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedInterstitialAd(const std::string& adUnitId, const std::string& placement = {},
                                            const std::string& customData = {}) = 0;

    // Banner (fixed 320 x 50, or adaptive unless the extra parameter "adaptive_banner" is "false")
    // and MREC (300 x 250) views: created hidden-until-shown at an anchor, then loaded and refreshed
    // by the SDK. A hidden view stays hidden through its refreshes.
    virtual void CreateBanner(const std::string& adUnitId, MediationBannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void UpdateBannerPosition(const std::string& adUnitId, MediationBannerPosition position) = 0;
    virtual void UpdateBannerPosition(const std::string& adUnitId, float x, float y) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    virtual void CreateMRec(const std::string& adUnitId, MediationBannerPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void UpdateMRecPosition(const std::string& adUnitId, MediationBannerPosition position) = 0;
    virtual void UpdateMRecPosition(const std::string& adUnitId, float x, float y) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;
};

// The privacy flags the app passes to the mediation SDK before it starts.
class MediationConsent {
public:
    virtual ~MediationConsent() = default;

    virtual void SetHasUserConsent(bool value) = 0;
    virtual bool HasUserConsent() const = 0;
    // Whether the user has been asked at all (false until SetHasUserConsent is called).
    virtual bool IsUserConsentSet() const = 0;
    virtual void SetDoNotSell(bool value) = 0;
    virtual bool IsDoNotSell() const = 0;
};

}  // namespace Sdk

#pragma once
// The mediation network's SDK without a device. It starts as `sim start mediation` says (half a
// second after InitializeSdk; without a key set the call throws), refuses loads until its start
// has answered well, and then loads each format as `sim load mediation FORMAT …` says when asked,
// with the SDK's error codes (204 no fill, -1009 without a network, -5001 for an ad unit id that
// is not of the form the network issues: 16 lowercase hexadecimal digits). Full-screen shows go through
// the viewer (-23 while another ad is up, -24 for an ad that is not ready, -4205 when the viewer
// makes the show fail); banner and MREC views sit on the viewer's screen, hidden until shown, and
// are loaded and refreshed by the SDK itself. Every impression raises revenue-paid and, once the
// product-analytics SDK has subscribed, reaches it too.
//
// Events come from the SDK's own thread unless the app asked for main-thread delivery; then they
// wait in the main thread's queue for the next frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/MediationSdk.h"

namespace Engine {
class Inspector;
}

namespace Sim {

class AdViewerSim;

class MediationAdsSim : public Sdk::MediationAds {
public:
    static constexpr double kStartSeconds = 0.5;
    static constexpr const char* kRevenuePrecision = "exact";
    // The made-up networks behind the mediation, one drawn per filled ad.
    static constexpr const char* kNetworkNames[] = {"Sim Exchange", "Sim Bidding", "Sim House Ads"};

    // `onImpression` hears every impression, on the thread the SDK raises its events on.
    MediationAdsSim(AdViewerSim& viewer, uint64_t seed,
                    std::function<void(const Sdk::MediationAdInfo&)> onImpression = {});
    ~MediationAdsSim() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void SetVerboseLogging(bool enabled) override;
    void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> advertisingIds) override;
    void SetInvokeEventsOnMainThread(bool value) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {}) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {}) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId) override;
    bool IsRewardedInterstitialAdReady(const std::string& adUnitId) const override;
    void ShowRewardedInterstitialAd(const std::string& adUnitId, const std::string& placement = {},
                                    const std::string& customData = {}) override;

    void CreateBanner(const std::string& adUnitId, Sdk::MediationBannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void UpdateBannerPosition(const std::string& adUnitId, Sdk::MediationBannerPosition position) override;
    void UpdateBannerPosition(const std::string& adUnitId, float x, float y) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void CreateMRec(const std::string& adUnitId, Sdk::MediationBannerPosition position) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    void UpdateMRecPosition(const std::string& adUnitId, Sdk::MediationBannerPosition position) override;
    void UpdateMRecPosition(const std::string& adUnitId, float x, float y) override;
    void DestroyMRec(const std::string& adUnitId) override;

    // What the app set and asked, for checks.
    enum class State { NotStarted, Starting, Started, Failed };
    State state() const;
    bool sdkKeySet() const;  // the key itself is never shown
    bool verbose() const;
    bool invokesOnMainThread() const;
    std::vector<std::string> testDevices() const;
    // A banner's or MREC's extra parameter ("" when not set).
    std::string ExtraParameter(const std::string& adUnitId, const std::string& key) const;
    // By format ("banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial"); view
    // refreshes count as loads.
    int Loads(const std::string& format) const;
    int Shows(const std::string& format) const;
    // How often the SDK raised an event, by format and event: "interstitialLoaded", "…LoadFailed",
    // "…Displayed", "…DisplayFailed", "…Revenue", "rewardedRewards", "…Hidden"; and the shows asked
    // for, as they are asked ("interstitialShowRequests").
    int Heard(const std::string& formatAndEvent) const;
    // Whether an ad of the format has gone up on the screen since the format last filled.
    bool ShownSinceLastFill(const std::string& format) const;

    // "MediationAds.state", "MediationAds.rewardedShows", "MediationAds.rewardedHidden", …, and
    // operations that let a scenario try the SDK out alone.
    void Inspect(Engine::Inspector& in);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace Sim

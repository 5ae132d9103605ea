#pragma once
// The direct ad network's SDK without a device. Its start ends as `sim start direct` says, half a
// second after it was asked; loads end as `sim load direct FORMAT …` says when they are asked
// (fill with an ad, no fill with code 3, code 2 without a network, or never). Banner views are on
// the phone's screen (the viewer) from their creation until hidden, and refresh by themselves;
// full-screen ads go through the viewer, which decides how each show ends. Every impression raises
// a paid event in micros of US dollars.
//
// Like the real SDK it raises its ad events on a thread of its own unless the app switched on
// main-thread delivery; then they wait in the main thread's queue for the next frame.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/DirectAds.h"

namespace Engine {
class Inspector;
}

namespace Sim {

class AdViewerSim;

class DirectAdsSim : public Sdk::DirectAdNetwork {
public:
    static constexpr double kStartSeconds = 0.5;
    // The made-up adapters the start reports and the one that fills every request.
    static constexpr const char* kAdapterClassName = "com.sim.direct.mediation.HouseAdapter";
    static constexpr const char* kPartnerAdapterClassName = "com.sim.direct.mediation.PartnerAdapter";
    // Full-screen show errors.
    static constexpr int kShowInternalError = 0;
    static constexpr int kShowAdReused = 1;
    static constexpr int kShowNotReady = 2;
    static constexpr int kShowAnotherAdUp = 3;

    DirectAdsSim(AdViewerSim& viewer, uint64_t seed);
    ~DirectAdsSim() override;

    void SetRaiseAdEventsOnMainThread(bool value) override;
    void SetTestDeviceIds(std::vector<std::string> deviceIds) override;
    void Initialize(std::function<void(const Sdk::InitializationStatus&)> onComplete) override;
    std::shared_ptr<Sdk::BannerView> CreateBannerView(const std::string& adUnitId, Sdk::AdSize size,
                                                      Sdk::AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const Sdk::AdRequest& request,
                          Sdk::LoadCallback<Sdk::InterstitialAd> onLoaded) override;
    void LoadRewarded(const std::string& adUnitId, const Sdk::AdRequest& request,
                      Sdk::LoadCallback<Sdk::RewardedAd> onLoaded) override;
    void LoadAppOpen(const std::string& adUnitId, Sdk::Orientation orientation, const Sdk::AdRequest& request,
                     Sdk::LoadCallback<Sdk::AppOpenAd> onLoaded) override;

    enum class State { NotStarted, Starting, Started, Failed };
    State state() const;
    bool raisesOnMainThread() const;
    std::vector<std::string> testDeviceIds() const;
    // Asked for and shown, by format ("banner", "mrec", "interstitial", "rewarded", "appopen");
    // a banner's refreshes count as loads.
    int Loads(const std::string& format) const;
    int Shows(const std::string& format) const;
    // How often the SDK raised an event, by format and event: "interstitialLoaded", "…LoadFailed",
    // "…ShowFailed", "…Paid", "rewardedRewards", "…Closed"; and the shows asked for, as they are asked
    // ("interstitialShowRequests").
    int Heard(const std::string& formatAndEvent) const;
    // Whether an ad of the format has gone up on the screen since the format last filled.
    bool ShownSinceLastFill(const std::string& format) const;

    // "DirectAds.state", "DirectAds.interstitialLoads", "DirectAds.rewardedShows",
    // "DirectAds.rewardedRewards", …, and operations that let a scenario try the SDK out alone.
    void Inspect(Engine::Inspector& in);

    // What the ads and views share with the SDK; they hold it weakly, so that an ad kept past its
    // launch does nothing.
    struct Core;

private:
    template <typename Ad, typename Make>
    void Load(const char* format, Make make, Sdk::LoadCallback<Ad> onLoaded);

    std::shared_ptr<Core> core_;
};

}  // namespace Sim

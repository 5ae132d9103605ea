#pragma once
// Stand-ins for the two ad networks until their adapters arrive: each starts its simulated SDK as
// the simulator settings say (`sim start direct|mediation ok|fail|silent|throw`), so the start-up
// sequence meets every outcome, and has never an ad to show: every load ends "not filled" (Failed) at once, so every
// show does nothing, every readiness answer is no and there is no banner to hide. What the layer asked of them is
// counted, so the facade's routing can be checked.

#include <string>
#include <vector>

#include "adapters/AdNetworkAdapters.h"

namespace QuorvelMediation {

// What the layer asked of a stand-in, in order: its start and the facade's routing in `calls`
// ("InitializeAdmob", "ShowBanner 7", "HideBanner"), the loader's loads apart in `loads`
// ("RequestBanners"), so each can be checked without counting the other.
struct StandInRequests {
    std::vector<std::string> calls;
    std::vector<std::string> loads;
    void Note(std::string call) { calls.push_back(std::move(call)); }
    void NoteLoad(std::string call) { loads.push_back(std::move(call)); }
};

class StandInMediationAdapter : public MediationNetworkAdapter {
public:
    // The simulated SDK answers its start this long after it was asked (real time).
    static constexpr double kStartAnswerSeconds = 0.5;

    StandInRequests requests;

    void InitializeMaxMediation() override;
    void InitializeBannerAds() override;
    void InitializeMRecAds() override;
    void LoadInterstitial() override;
    void LoadRewardedAd() override;
    void ShowBanner(int position, BannerPosition adPosition) override;
    void HideBanner() override;
    void ShowSquareBanner(int position, BannerPosition adPosition) override;
    void HideSquareBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedAd() override;
    bool IsVideoLoaded() override;

    void Inspect(Engine::Inspector& in) override;
};

class StandInDirectAdapter : public DirectNetworkAdapter {
public:
    static constexpr double kStartAnswerSeconds = 0.5;

    StandInRequests requests;

    void InitializeAdmob() override;
    void RequestBanners() override;
    void RequestSqaureBanners() override;
    void RequestInterstitial() override;
    void RequestRewardBasedVideo() override;
    void ShowBanner(int position) override;
    void HideBanner() override;
    void ShowSquareBanner(int position) override;
    void HideSquareBanner() override;
    void ShowInterstitial() override;
    void ShowRewardBasedVideo() override;
    bool IsVideoLoaded() override;
    void ShowOpenAd() override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace QuorvelMediation

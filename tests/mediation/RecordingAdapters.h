#pragma once
// Two ad network adapters that only write down what the facade asked of them, in order ("HideBanner",
// "ShowBanner 7", "ShowInterstitial"), so the facade's routing can be checked call by call. They
// have no ad: every readiness answer is no, and the loads end in no status.

#include <string>
#include <vector>

#include "adapters/AdNetworkAdapters.h"
#include "platform/engine/Inspector.h"

namespace StartupTest {

class RecordingMediationAdapter : public QuorvelMediation::MediationNetworkAdapter {
public:
    std::vector<std::string> calls;

    void InitializeMaxMediation() override { calls.push_back("InitializeMaxMediation"); }
    void InitializeBannerAds() override {}
    void InitializeMRecAds() override {}
    void LoadInterstitial() override {}
    void LoadRewardedAd() override {}
    void ShowBanner(int position, QuorvelMediation::BannerPosition) override {
        calls.push_back("ShowBanner " + std::to_string(position));
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowSquareBanner(int position, QuorvelMediation::BannerPosition) override {
        calls.push_back("ShowSquareBanner " + std::to_string(position));
    }
    void HideSquareBanner() override { calls.push_back("HideSquareBanner"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowRewardedAd() override { calls.push_back("ShowRewardedAd"); }
    bool IsVideoLoaded() override { return false; }
    void Inspect(Engine::Inspector&) override {}
};

class RecordingDirectAdapter : public QuorvelMediation::DirectNetworkAdapter {
public:
    std::vector<std::string> calls;

    void InitializeAdmob() override { calls.push_back("InitializeAdmob"); }
    void RequestBanners() override {}
    void RequestSqaureBanners() override {}
    void RequestInterstitial() override {}
    void RequestRewardBasedVideo() override {}
    void ShowBanner(int position) override { calls.push_back("ShowBanner " + std::to_string(position)); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowSquareBanner(int position) override { calls.push_back("ShowSquareBanner " + std::to_string(position)); }
    void HideSquareBanner() override { calls.push_back("HideSquareBanner"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowRewardBasedVideo() override { calls.push_back("ShowRewardBasedVideo"); }
    bool IsVideoLoaded() override { return false; }
    void ShowOpenAd() override { calls.push_back("ShowOpenAd"); }
    void Inspect(Engine::Inspector&) override {}
};

}  // namespace StartupTest

#pragma once
// A direct ad network SDK whose every answer the test gives by hand: starts, loads (filled or
// failed), full-screen shows and their events, banner views and what was done to them. It answers
// nothing by itself, so a test sees exactly the wrapper's calls and the order of events it raises.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/DirectAds.h"

namespace AdmobTest {

class FakeBannerView : public Sdk::BannerView {
public:
    std::string adUnitId;
    Sdk::AdSize size;
    Sdk::AdPosition createdAt = Sdk::AdPosition::Top;
    std::vector<std::string> calls;  // "LoadAd", "Show", "Hide", "Destroy", "SetPosition Top", "SetPosition 10,20"
    std::vector<Sdk::AdRequest> requests;
    bool visible = true;
    bool throwOnShow = false;

    void LoadAd(const Sdk::AdRequest& request) override {
        calls.push_back("LoadAd");
        requests.push_back(request);
    }
    void Show() override {
        calls.push_back("Show");
        if (throwOnShow) throw std::runtime_error("the view is gone");
        visible = true;
    }
    void Hide() override {
        calls.push_back("Hide");
        visible = false;
    }
    void Destroy() override { calls.push_back("Destroy"); }
    void SetPosition(Sdk::AdPosition position) override {
        calls.push_back(std::string("SetPosition ") + Sdk::NameOf(position));
    }
    void SetPosition(int x, int y) override {
        calls.push_back("SetPosition " + std::to_string(x) + "," + std::to_string(y));
    }
    std::optional<Sdk::ResponseInfo> GetResponseInfo() const override { return std::nullopt; }
};

template <typename Base>
class FakeFullScreen : public Base {
public:
    bool canShow = true;
    bool destroyed = false;
    bool throwOnShow = false;
    int shows = 0;

    bool CanShowAd() const override { return canShow && !destroyed; }
    void Destroy() override { destroyed = true; }
    Sdk::ResponseInfo GetResponseInfo() const override { return {"fake-response", "FakeAdapter"}; }

protected:
    void CountShow() {
        ++shows;
        if (throwOnShow) throw std::runtime_error("the activity is gone");
    }
};

class FakeInterstitial : public FakeFullScreen<Sdk::InterstitialAd> {
public:
    void Show() override { CountShow(); }
};

class FakeAppOpen : public FakeFullScreen<Sdk::AppOpenAd> {
public:
    void Show() override { CountShow(); }
};

class FakeRewarded : public FakeFullScreen<Sdk::RewardedAd> {
public:
    std::function<void(const Sdk::Reward&)> earned;
    void Show(std::function<void(const Sdk::Reward&)> userEarnedReward) override {
        earned = std::move(userEarnedReward);
        CountShow();
    }
};

template <typename Ad>
struct PendingLoad {
    std::string adUnitId;
    Sdk::AdRequest request;
    Sdk::Orientation orientation = Sdk::Orientation::Portrait;
    Sdk::LoadCallback<Ad> answer;
};

inline Sdk::LoadAdError NoFill() {
    Sdk::LoadAdError error;
    error.code = static_cast<int>(Sdk::LoadErrorCode::NoFill);
    error.message = "No fill.";
    error.responseInfo = {"r-1", ""};
    return error;
}

class FakeDirectAds : public Sdk::DirectAdNetwork {
public:
    bool mainThreadDelivery = false;
    bool throwOnInitialize = false;
    std::function<void(const Sdk::InitializationStatus&)> onInitialized;
    std::vector<std::shared_ptr<FakeBannerView>> banners;
    std::vector<PendingLoad<Sdk::InterstitialAd>> interstitialLoads;
    std::vector<PendingLoad<Sdk::RewardedAd>> rewardedLoads;
    std::vector<PendingLoad<Sdk::AppOpenAd>> appOpenLoads;

    void SetRaiseAdEventsOnMainThread(bool value) override { mainThreadDelivery = value; }
    void SetTestDeviceIds(std::vector<std::string>) override {}
    void Initialize(std::function<void(const Sdk::InitializationStatus&)> onComplete) override {
        if (throwOnInitialize) throw std::runtime_error("the SDK could not start: no activity");
        onInitialized = std::move(onComplete);
    }
    std::shared_ptr<Sdk::BannerView> CreateBannerView(const std::string& adUnitId, Sdk::AdSize size,
                                                      Sdk::AdPosition position) override {
        auto view = std::make_shared<FakeBannerView>();
        view->adUnitId = adUnitId;
        view->size = size;
        view->createdAt = position;
        banners.push_back(view);
        return view;
    }
    void LoadInterstitial(const std::string& adUnitId, const Sdk::AdRequest& request,
                          Sdk::LoadCallback<Sdk::InterstitialAd> onLoaded) override {
        interstitialLoads.push_back({adUnitId, request, Sdk::Orientation::Portrait, std::move(onLoaded)});
    }
    void LoadRewarded(const std::string& adUnitId, const Sdk::AdRequest& request,
                      Sdk::LoadCallback<Sdk::RewardedAd> onLoaded) override {
        rewardedLoads.push_back({adUnitId, request, Sdk::Orientation::Portrait, std::move(onLoaded)});
    }
    void LoadAppOpen(const std::string& adUnitId, Sdk::Orientation orientation, const Sdk::AdRequest& request,
                     Sdk::LoadCallback<Sdk::AppOpenAd> onLoaded) override {
        appOpenLoads.push_back({adUnitId, request, orientation, std::move(onLoaded)});
    }

    // The start's answer: one adapter, ready or not.
    void AnswerStart(bool ready) {
        Sdk::InitializationStatus status;
        status.adapters["FakeAdapter"] = {ready ? Sdk::AdapterState::Ready : Sdk::AdapterState::NotReady, "", 12};
        onInitialized(status);
    }

    // Answers the last load of a format with a fresh ad, or with an error.
    template <typename Fake, typename Ad>
    static std::shared_ptr<Fake> Fill(std::vector<PendingLoad<Ad>>& loads) {
        auto ad = std::make_shared<Fake>();
        loads.back().answer(ad, std::nullopt);
        return ad;
    }
    template <typename Ad>
    static void Fail(std::vector<PendingLoad<Ad>>& loads, std::optional<Sdk::LoadAdError> error = NoFill()) {
        loads.back().answer(nullptr, std::move(error));
    }
    std::shared_ptr<FakeInterstitial> FillInterstitial() { return Fill<FakeInterstitial>(interstitialLoads); }
    std::shared_ptr<FakeRewarded> FillRewarded() { return Fill<FakeRewarded>(rewardedLoads); }
    std::shared_ptr<FakeAppOpen> FillAppOpen() { return Fill<FakeAppOpen>(appOpenLoads); }
};

}  // namespace AdmobTest

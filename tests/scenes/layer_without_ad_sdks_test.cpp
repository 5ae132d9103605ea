// The layer on a device where neither ad network's SDK is installed (an empty entry in the
// services table): both networks end their start Failed, the first loads end by failing or timing
// out, and the game's banner, interstitial and video requests go nowhere, without a crash.

#include <gtest/gtest.h>

#include <memory>

#include "game/GameManager.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/RequestTimeOut.h"
#include "mediation/SDKManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;
using namespace QuorvelMediation;

constexpr float kFrame = 1.f / 60.f;

class LayerWithoutAdSdks : public ::testing::Test {
protected:
    void SetUp() override {
        AppStatics::ResetAll();
        ASSERT_EQ(Services::Current().directAds, nullptr);
        ASSERT_EQ(Services::Current().mediationAds, nullptr);
        PlayerPrefs::SetStore(&prefs);
        PlayerPrefs::SetInt("TutorialDone", 1);
        PlayerPrefs::SetInt("Gold", 0);
        Tesslin::Scenes::Register(scenes);
        runtime = std::make_unique<Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        runtime->Frame(kFrame);
    }
    void TearDown() override {
        runtime.reset();
        PlayerPrefs::SetStore(nullptr);
        AppStatics::ResetAll();
    }
    void RunFor(double seconds) {
        const double end = runtime->clock.time + seconds;
        while (runtime->clock.time + 1e-9 < end)
            runtime->Frame(kFrame);
    }

    MemoryPrefsStore prefs;
    SceneRegistry scenes;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(LayerWithoutAdSdks, BothNetworksFailTheirStartAndEveryFirstLoadEndsTimedOut) {
    RunFor(1.0);
    SDKManager* sdk = SDKManager::Instance.Get();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->pluginsInitializerScript->AdmobIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(sdk->pluginsInitializerScript->MaxMediationIsInitialized, InitializationProcess::Failed);
    // Eight formats, each ended by its own time-out at the latest (the direct network's ignore the
    // load, the mediation network's fail at once and are marked when their time is up).
    RunFor(8.0 * sdk->AdRequestTimeOutValue + 2.0);
    EXPECT_EQ(runtime->FindObjectOfType<RequestTimeOut>(), nullptr);
    AdsManager& gate = *sdk->adsManager.Get();
    for (AdCallBack status : {gate.MaxBannerCallBack, gate.AdmobBannerCallBack, gate.MaxSquareBannerCallBack,
                              gate.AdmobSquareBannerCallBack, gate.AdmobIntersitialCallBack,
                              gate.MaxIntersitialCallBack, gate.MaxRewardedCallBack, gate.AdmobRewardedCallBack})
        EXPECT_EQ(status, AdCallBack::TimeOut);
    EXPECT_EQ(gate.AppOpenCallBack, AdCallBack::None);
}

TEST_F(LayerWithoutAdSdks, TheGamesRequestsGoNowhere) {
    RunFor(2.0);
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    ASSERT_NE(ads, nullptr);
    ads->ShowBanner(BannerType::Both, BannerPosition::TopCenter, true);
    ads->ShowNormalAdsWithOutTimer();
    ads->ShowAdmobAdsWithoutDefaultTimer();
    SDKManager::Instance->ShowAppOpen();
    Tesslin::GameManager::instance->OnClickGetFreeCoinsButton();
    RunFor(2.0);
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(ads->videoType, VideoType::FreeCoins);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 0);
}

}  // namespace

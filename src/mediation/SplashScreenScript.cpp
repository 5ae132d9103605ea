#include "mediation/SplashScreenScript.h"

#include "mediation/CustomAdsScript.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {
// The layer's scenes: the start-up scene is 0, the gameplay scene it opens is 1.
constexpr int kGameplaySceneIndex = 1;
}  // namespace

bool SplashScreenScript::PrivacyDisplayed() { return PlayerPrefs::GetInt("PrivacyDisplayed", 0) == 1; }
void SplashScreenScript::SetPrivacyDisplayed(bool value) { PlayerPrefs::SetInt("PrivacyDisplayed", value ? 1 : 0); }

void SplashScreenScript::Start() { StartCoroutine(Splash()); }

Routine SplashScreenScript::Splash() {
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    if (!ads) {
        // Without the ad policy nothing starts the plug-ins, so start-up would never complete.
        Debug::LogError("SplashScreenScript: no CustomAdsScript in the start-up scene, start-up cannot begin");
        co_return;
    }
    ads->StartMediationPlugin();
    co_await WaitUntil(CustomAdsScript::IsPluginInitialized());
    SceneManager::LoadScene(kGameplaySceneIndex);
}

void SplashScreenScript::OnClickPrivacyLinkOpenBtn() {
    if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->OpenLink_PrivacyPolicy();
}

void SplashScreenScript::Inspect(Inspector& in) {
    in.Property("PrivacyDisplayed", [] { return PrivacyDisplayed(); });
    in.Operation("OnClickPrivacyLinkOpenBtn", [this] { OnClickPrivacyLinkOpenBtn(); });
}

}  // namespace QuorvelMediation

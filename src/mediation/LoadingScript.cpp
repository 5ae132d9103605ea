/*
 * Animates the loading screen by reading the start-up state from PluginsInitializerScript on every
 * frame while IsUsingLoading is set. The state picks the bar's speed and whether the texts rotate;
 * before start-up begins both stand still. The two text lists share one countdown, and Timer
 * decides which list supplies the next text.
 */
#include "mediation/LoadingScript.h"

#include <algorithm>

#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// A missing manager or initializer reads as None, which leaves the screen still.
InitializationProcess StartUpState() {
    SDKManager* sdk = SDKManager::Instance.Get();
    PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
    return plugins ? plugins->AllSDKInitialized : InitializationProcess::None;
}

}  // namespace

void LoadingScript::Start() {
    if (Image* fill = LoadingFillImage.Get()) fill->SetFillAmount(0.f);
}

const std::string& LoadingScript::NextOf(const std::vector<std::string>& texts, int& index) {
    // Advances by one, then stays on the last entry.
    index = std::min(index + 1, static_cast<int>(texts.size()) - 1);
    // Needs a non-empty list, which both callers check first: an index of -1 moves to entry 0, and
    // in a list of six it stops at 5.
    return texts[static_cast<std::size_t>(index)];
}

void LoadingScript::Update() {
    if (!IsUsingLoading) return;
    InitializationProcess state = StartUpState();
    float dt = Time::deltaTime();
    if (Image* fill = LoadingFillImage.Get(); fill && fill->fillAmount() < 1.f) {
        // Twenty seconds in progress add 0.2 to the bar; on success the remaining 0.8 takes 0.8 s.
        float speed = state == InitializationProcess::Successfull  ? 1.f
                      : state == InitializationProcess::InProgress ? 0.01f
                                                                   : 0.f;
        // Reaching full snaps to exactly 1 (SetFillAmount clamps).
        if (speed > 0.f) fill->SetFillAmount(fill->fillAmount() + speed * dt);
    }
    Text* label = LoadingText.Get();
    if (!label) return;
    if (state == InitializationProcess::Successfull) {
        label->text = "Going Through...";
    } else if (state == InitializationProcess::InProgress) {
        Timer += dt;
        TempChangeTextTimer -= dt;
        // The countdown starts at 0, so the first text appears at once. With the defaults, texts
        // change near 0, 5, 10 and 15 s, then at about 20 s the late list takes over.
        if (TempChangeTextTimer <= 0.f) {
            TempChangeTextTimer = ChangeTextTimer;
            if (Timer < LateThershold) {
                if (!normalloadinginfo.empty()) label->text = NextOf(normalloadinginfo, normalloadingtextIndex);
            } else if (!lateloadinginfo.empty()) {
                label->text = NextOf(lateloadinginfo, lateloadingtextIndex);
            }
        }
    }
}

void LoadingScript::Inspect(Inspector& in) {
    in.Field("LoadingText", LoadingText);
    in.Field("LoadingFillImage", LoadingFillImage);
    in.Field("IsUsingLoading", IsUsingLoading);
    in.Field("normalloadinginfo", normalloadinginfo);
    in.Field("lateloadinginfo", lateloadinginfo);
    in.Field("LateThershold", LateThershold);
    in.Field("Timer", Timer);
    in.Field("ChangeTextTimer", ChangeTextTimer);
    in.Field("TempChangeTextTimer", TempChangeTextTimer);
    in.Field("normalloadingtextIndex", normalloadingtextIndex);
    in.Field("lateloadingtextIndex", lateloadingtextIndex);
}

}  // namespace QuorvelMediation

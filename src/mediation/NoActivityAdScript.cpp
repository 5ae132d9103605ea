#include "mediation/NoActivityAdScript.h"

#include "mediation/AdsManager.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

// Any key or pointer button held, or the pointer moving along either axis.
bool AnyInput() {
    const PointerState& pointer = Runtime::Current().pointer;
    return pointer.isDown || pointer.pressedThisFrame || pointer.releasedThisFrame || pointer.delta.x != 0.f ||
           pointer.delta.y != 0.f;
}

}  // namespace

void NoActivityAdScript::ResetIdleState() {
    _idleTime = 0.f;
    _isIdle = false;
}

void NoActivityAdScript::Update() {
    SDKManager* sdk = SDKManager::Instance.Get();
    PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
    if (!plugins || plugins->AllSDKInitialized != InitializationProcess::Successfull) return;
    // Remote values are final once start-up is complete (they are fetched and activated once, before
    // the remote-configuration plug-in reports), so the first read after completion stands for
    // every later frame's and the idle frames read nothing.
    if (!idleLimit_) {
        CustomAdsScript* ads = CustomAdsScript::Instance.Get();
        if (!ads) return;
        idleLimit_ = ads->GetRemoteValue(CustomAdsScript::NoActiveAd).DoubleValue();
    }
    double idleLimit = *idleLimit_;
    if (idleLimit < 0) return;
    if (AnyInput()) {
        ResetIdleState();
        return;
    }
    _idleTime += Time::deltaTime();
    if (_idleTime >= idleLimit && !_isIdle) {
        Print::Message({Print::ADCallTag, "showing no activity ad here"});
        if (AdsManager* gate = sdk->adsManager.Get()) gate->ShowIntersitial();
        _isIdle = true;
    }
}

void NoActivityAdScript::Inspect(Inspector& in) {
    in.Field("_idleTime", _idleTime);
    in.Field("_isIdle", _isIdle);
    in.Operation("ResetIdleState", [this] { ResetIdleState(); });
}

}  // namespace QuorvelMediation

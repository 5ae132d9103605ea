#pragma once
// What the two halves of MaxAds share: the way to the layer's fields they read and write, and the
// gate every show request passes first.

#include <exception>
#include <string>
#include <string_view>

#include "adapters/FirebaseManager.h"
#include "adapters/ReportedFailure.h"
#include "mediation/AdCallBack.h"
#include "mediation/AdsManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"

namespace QuorvelMediation::MaxAdsDetail {

inline AdsManager* Gate() {
    SDKManager* sdk = SDKManager::Instance.Get();
    return sdk ? sdk->adsManager.Get() : nullptr;
}

inline DirectNetworkAdapter* DirectNetwork() {
    AdsManager* gate = Gate();
    return gate ? gate->AdmobManager.Get() : nullptr;
}

// A status write of the gate; skipped while there is no SDKManager (or no gate).
inline void SetStatus(AdCallBack AdsManager::*status, AdCallBack value) {
    if (AdsManager* gate = Gate()) gate->*status = value;
}
inline AdCallBack StatusOf(AdCallBack AdsManager::*status) {
    AdsManager* gate = Gate();
    return gate ? gate->*status : AdCallBack::None;
}

// The mediation SDK's start status in the start-up sequence; None while there is none.
inline InitializationProcess StartStatus() {
    SDKManager* sdk = SDKManager::Instance.Get();
    PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr;
    return plugins ? plugins->MaxMediationIsInitialized : InitializationProcess::None;
}
inline void SetStartStatus(InitializationProcess value) {
    SDKManager* sdk = SDKManager::Instance.Get();
    if (PluginsInitializerScript* plugins = sdk ? sdk->pluginsInitializerScript.Get() : nullptr)
        plugins->MaxMediationIsInitialized = value;
}
inline bool SdkStarted() { return SDKManager::Instance && StartStatus() == InitializationProcess::Successfull; }

// Shows are off while the app is in review or on a device that gets no ads.
inline bool ShowsBlocked() {
    SDKManager* sdk = SDKManager::Instance.Get();
    if (!sdk) return false;
    bool inReview = sdk->firebaseManager && sdk->firebaseManager->ReviewBool;
    return inReview || !sdk->IsDeviceValid();
}

// The remote ping threshold the banners compare with; 0 (no mediation banner) without the
// remote-configuration component.
inline int64_t PingThreshold() {
    SDKManager* sdk = SDKManager::Instance.Get();
    return sdk && sdk->firebaseManager ? sdk->firebaseManager->PingThreshold : 0;
}

inline std::string Name(AdCallBack status) {
    for (const Engine::EnumName& n : EnumNames(status))
        if (n.value == static_cast<int>(status)) return n.name;
    return std::to_string(static_cast<int>(status));
}

inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A show or hide that fails inside an SDK is reported (adapters/ReportedFailure.h) and never
// reaches the game. The full-screen shows run in the ping check's answer, long after the facade's
// own guard has returned, so they need a guard of their own.
using QuorvelMediation::Caught;
using QuorvelMediation::ReportFailure;

}  // namespace QuorvelMediation::MaxAdsDetail

#include "mediation/SDKManager.h"

#include <exception>

#include "adapters/FirebaseManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

const AppStatics::Reset kResetStatics{[] {
    SDKManager::Instance = nullptr;
    SDKManager::IsAdShowing = false;
    SDKManager::AppOpenShownOnMainMenu = false;
}};

std::string Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

// Runs a call into the Android bridge; a failure is logged as "Error In" : context : description
// and never reaches the caller.
template <typename Fn>
void CaughtAndroidCall(std::string_view context, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        Print::Message({Print::ErrorTag, context, Describe(std::current_exception())});
    }
}

}  // namespace

void SDKManager::Awake() {
    if (!Instance) Instance = this;
    Runtime::Current().DontDestroyOnLoad(gameObject());
}

bool SDKManager::IsDeviceValid() const { return !DeviceCheck || Android::Current().SystemMemorySize() > 1024; }

bool SDKManager::VerboseLogging() const {
    // The remote-configuration component's setting; without one nothing is verbose.
    return firebaseManager && firebaseManager->ShowVerbose;
}

int SDKManager::ConvertBannerPosition(BannerPosition bannerPosition, bool, bool IsMediationBanners) {
    switch (bannerPosition) {
        case BannerPosition::TopCenter:
            return IsMediationBanners ? 1 : 0;
        case BannerPosition::BottomCenter:
            return IsMediationBanners ? 7 : 1;
    }
    return 0;
}

void SDKManager::AppOpenShown() { AppOpenShownOnMainMenu = true; }

void SDKManager::ShowNativeAds(int, GameObject*) {
    Print::Message({Print::ErrorTag, "Native_AddOn does not exist in this project"});
}

void SDKManager::HideNativeAd(int) { Print::Message({Print::ErrorTag, "Native_AddOn does not exist in this project"}); }

void SDKManager::ShowToast(std::string_view message) {
    CaughtAndroidCall("Toast", [&] {
        Android::AndroidBridge& activity = Android::Current();
        activity.RunOnUiThread(
            [&activity, text = std::string(message)] { activity.ShowToast(text, Android::LENGTH_SHORT); });
    });
}

void SDKManager::ShowDialog(std::function<void()> onOkClicked) {
    CaughtAndroidCall("Show Internet Dialogue", [&] {
        Android::AndroidBridge& activity = Android::Current();
        activity.RunOnUiThread([&activity] { activity.CallActivity("onPause"); });
        Android::AlertDialog dialog;
        dialog.title = "No Internet Connection";
        dialog.message = "No Internet Connection, Please Connect To Internet To Proceed";
        auto listener = std::make_shared<PositiveButtonClickListener>(std::move(onOkClicked), &activity);
        dialog.positive = Android::AlertDialog::Button{"OK", [listener](int which) { listener->onClick(which); }};
        dialog.cancelable = false;
        activity.ShowAlertDialog(std::move(dialog));
    });
}

void PositiveButtonClickListener::onClick(int) {
    if (onOkClicked) onOkClicked();
    Android::AndroidBridge* activity = currentActivity;
    activity->RunOnUiThread([activity] { activity->CallActivity("onResume"); });
}

void SDKManager::OpenInternetSettings() {
    CaughtAndroidCall("OpenInternetSettings", [] { Android::Current().StartActivity(Android::ACTION_WIFI_SETTINGS); });
}

std::string SDKManager::GetAndroidAdvertiserId() {
    std::string id;
    CaughtAndroidCall("GetAndroidAdvertiserId", [&] { id = Android::Current().GetAdvertisingId(); });
    return id;
}

void SDKManager::Inspect(Inspector& in) {
    in.Field("pluginsInitializerScript", pluginsInitializerScript);
    in.Field("StartCheckingInternetConnection", StartCheckingInternetConnection);
    in.Field("AdRequestTimeOutValue", AdRequestTimeOutValue);
    in.Field("DeviceCheck", DeviceCheck);
    in.Field("InternetDialogue", InternetDialogue);
    in.Field("InTestingMode", InTestingMode);
    in.Field("IsAdShowing", IsAdShowing);
    in.Field("AppOpenShownOnMainMenu", AppOpenShownOnMainMenu);
    in.Property("IsDeviceValid", [this] { return IsDeviceValid(); });
    in.Operation("ShowNativeAds", [this](int id) { ShowNativeAds(id, nullptr); });
    in.Operation("HideNativeAd", [this](int id) { HideNativeAd(id); });
    in.Operation("OpenInternetSettings", [this] { OpenInternetSettings(); });
    in.Operation("AppOpenShown", [this] { AppOpenShown(); });
}

}  // namespace QuorvelMediation

#pragma once
// The simulated Android device behind the bridge. Memory, reachability and the ping's answer come
// from the simulator settings as they are when asked, and reachability and the ping see a network
// drop of the fault profile while it lasts (FaultProfile.h, DeviceNetwork); the UI thread is a real worker thread run at
// the frame point (SdkThreads.h); toasts, dialogs, activity calls, started activities and opened
// addresses are recorded for checks, and a shown dialog's button can be pressed from outside
// (the scenario driver's `call Android.PressDialogButton "OK"`).

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"

namespace Engine {
class Inspector;
}

namespace Sim {

class SimulatedAndroid : public Android::AndroidBridge {
public:
    // The simulated device's advertising id; a setting of the device, never logged.
    std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    std::string deviceId = "sim-device-0001";
    bool advertisingIdFails = false;  // the identifier service is unavailable (no Play services)

    void RunOnUiThread(std::function<void()> task) override;
    void ShowToast(std::string_view message, int duration) override;
    void ShowAlertDialog(Android::AlertDialog dialog) override;
    void CallActivity(std::string_view method) override;
    void StartActivity(std::string_view intentAction) override;
    std::string GetAdvertisingId() override;
    int SystemMemorySize() override;
    Android::NetworkReachability InternetReachability() override;
    std::string DeviceUniqueIdentifier() override;
    void OpenURL(std::string_view url) override;
    std::unique_ptr<Android::Ping> StartPing(std::string_view address) override;

    // A finger on the shown dialog's button with this text: the dialog closes and the button's
    // listener runs on the UI thread. False when no shown dialog has such a button.
    bool PressDialogButton(std::string_view text);

    // What the device showed and was asked, in order.
    std::vector<std::string> toasts;
    std::vector<int> toastDurations;             // each toast's LENGTH_SHORT or LENGTH_LONG (the window shows them)
    std::vector<std::string> activityCalls;      // "onPause", "onResume"
    std::vector<std::string> startedActivities;  // intent actions
    std::vector<std::string> pingedAddresses;
    int dialogsShown = 0;
    bool DialogOpen() const;
    std::optional<Android::AlertDialog> dialog;  // the one on screen

    // "Android.lastToast", "Android.dialogOpen", "Android.dialogTitle", … for the driver.
    void Inspect(Engine::Inspector& in);

private:
    mutable std::mutex mutex_;  // the UI thread writes what the main thread reads between frames
};

}  // namespace Sim

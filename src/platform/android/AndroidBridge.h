#pragma once
// The Android platform as the layer reaches it through the engine's bridge to Android classes:
// the activity's UI thread, toasts, an alert dialog with buttons, the activity's pause and resume,
// starting an activity for an intent (the Wi-Fi settings screen), the advertising identifier, the
// device's memory, reachability and identifier, opening a URL in the browser, and an ICMP ping.
//
// Any call may fail the way a call through the bridge does (an exception naming the Java
// failure); the layer catches around every one of them. A device provides one bridge; the headless
// host provides the simulated one (platform/sim/SimulatedAndroid.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Android {

// As the engine reports it.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// "android.widget.Toast" durations.
inline constexpr int LENGTH_SHORT = 0;
inline constexpr int LENGTH_LONG = 1;

// "android.settings.WIFI_SETTINGS".
inline constexpr std::string_view ACTION_WIFI_SETTINGS = "android.settings.WIFI_SETTINGS";

// An "android.app.AlertDialog$Builder" as the layer fills it. A button's listener is called on the
// UI thread with the dialog and the button's id (DialogInterface.BUTTON_POSITIVE is -1).
struct AlertDialog {
    using OnClick = std::function<void(int which)>;
    struct Button {
        std::string text;
        OnClick onClick;
    };
    std::string title, message;
    std::optional<Button> positive, negative;
    bool cancelable = true;
};
inline constexpr int BUTTON_POSITIVE = -1;
inline constexpr int BUTTON_NEGATIVE = -2;

// An ICMP echo started towards an address; polled by the caller once per frame.
class Ping {
public:
    virtual ~Ping() = default;
    virtual bool isDone() const = 0;
    virtual int time() const = 0;  // milliseconds; -1 until done or when there was no answer
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // "runOnUiThread": the task runs on the activity's UI thread, not the game's.
    virtual void RunOnUiThread(std::function<void()> task) = 0;
    virtual void ShowToast(std::string_view message, int duration) = 0;  // from the UI thread
    virtual void ShowAlertDialog(AlertDialog dialog) = 0;                // "create" then "show"
    virtual void CallActivity(std::string_view method) = 0;              // "onPause", "onResume"
    virtual void StartActivity(std::string_view intentAction) = 0;
    // "AdvertisingIdClient.getAdvertisingIdInfo(activity).getId()"; throws when the service fails.
    virtual std::string GetAdvertisingId() = 0;

    // The engine's view of the device.
    virtual int SystemMemorySize() = 0;  // MB
    virtual NetworkReachability InternetReachability() = 0;
    virtual std::string DeviceUniqueIdentifier() = 0;
    virtual void OpenURL(std::string_view url) = 0;
    virtual std::unique_ptr<Ping> StartPing(std::string_view address) = 0;
};

// The bridge of the running app: the services table's, or a simulated device with the simulator's
// default settings when no host installed one.
AndroidBridge& Current();

}  // namespace Android

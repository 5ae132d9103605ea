/*
 * Stands in for the phone by recording what it is asked to show and by answering queries from the
 * settings read at that call. Toasts, dialogs, activity calls and pinged addresses go into plain
 * members under mutex_, which Inspect then exposes by name. A dialog takes a round trip:
 * ShowAlertDialog stores it, PressDialogButton removes it and hands the chosen listener to
 * RunOnUiThread. mutex_ is released before a listener is queued or a ping is scheduled, so neither
 * step runs under it.
 */
#include "platform/sim/SimulatedAndroid.h"

#include <atomic>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Inspector.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/OperationRefused.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

// Answers after the settings' ping time when the network is up; never when it is down or the
// settings say no answer comes. A network that drops before the answer is due loses the answer as
// well, as an echo reply is lost on a phone. The answer arrives on the OS's thread, hence the atomics.
class SimulatedPing : public Android::Ping {
public:
    // Shared between the ping and its pending answer, so a caller may destroy the ping early and
    // the late callback still writes to live memory.
    struct State {
        std::atomic<bool> done{false};
        std::atomic<int> time{-1};
    };
    SimulatedPing() : state_(std::make_shared<State>()) {
        const SimSettings& s = Settings();
        // With nothing scheduled, isDone() stays false for good, so a caller waiting on it needs
        // its own time limit.
        if (!DeviceNetwork(s) || !s.pingMs) return;
        int ms = *s.pingMs;
        // The delay is in seconds: a ping of 250 ms is due after 0.25.
        After(
            ms / 1000.0,
            [state = state_, ms] {
                if (NetworkDropped()) return;
                // The time is stored before the flag, so a thread that sees isDone() true reads
                // the real time and not the initial -1.
                state->time.store(ms);
                state->done.store(true);
            },
            Delivery::Worker);
    }
    bool isDone() const override { return state_->done.load(); }
    int time() const override { return state_->time.load(); }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

void SimulatedAndroid::RunOnUiThread(std::function<void()> task) { OffMainThread(std::move(task)); }

void SimulatedAndroid::ShowToast(std::string_view message, int duration) {
    std::lock_guard lock(mutex_);
    // Both lists grow under one lock, which keeps toastDurations[i] the duration of toasts[i].
    toasts.emplace_back(message);
    toastDurations.push_back(duration);
}

void SimulatedAndroid::ShowAlertDialog(Android::AlertDialog d) {
    std::lock_guard lock(mutex_);
    // A dialog still open is replaced without any of its listeners running; two calls in a row
    // leave one dialog and dialogsShown at 2.
    dialog = std::move(d);
    ++dialogsShown;
}

bool SimulatedAndroid::DialogOpen() const {
    std::lock_guard lock(mutex_);
    return dialog.has_value();
}

void SimulatedAndroid::CallActivity(std::string_view method) {
    std::lock_guard lock(mutex_);
    activityCalls.emplace_back(method);
}

void SimulatedAndroid::StartActivity(std::string_view intentAction) {
    std::lock_guard lock(mutex_);
    startedActivities.emplace_back(intentAction);
}

std::string SimulatedAndroid::GetAdvertisingId() {
    if (advertisingIdFails) throw std::runtime_error("java.io.IOException: Google Play services not available");
    return advertisingId;
}

int SimulatedAndroid::SystemMemorySize() { return Settings().memoryMb; }

Android::NetworkReachability SimulatedAndroid::InternetReachability() {
    return DeviceNetwork(Settings()) ? Android::NetworkReachability::ReachableViaLocalAreaNetwork
                              : Android::NetworkReachability::NotReachable;
}

std::string SimulatedAndroid::DeviceUniqueIdentifier() { return deviceId; }

void SimulatedAndroid::OpenURL(std::string_view url) { Engine::Application::OpenURL(url); }

std::unique_ptr<Android::Ping> SimulatedAndroid::StartPing(std::string_view address) {
    {
        std::lock_guard lock(mutex_);
        pingedAddresses.emplace_back(address);
    }
    // The address is only recorded; the answer depends on the settings and the network alone.
    return std::make_unique<SimulatedPing>();
}

bool SimulatedAndroid::PressDialogButton(std::string_view text) {
    Android::AlertDialog::OnClick onClick;
    int which = 0;
    {
        std::lock_guard lock(mutex_);
        if (!dialog) return false;
        // The positive button is tried first, so it wins if both carry the same text.
        if (dialog->positive && dialog->positive->text == text) {
            onClick = dialog->positive->onClick;
            which = Android::BUTTON_POSITIVE;
        } else if (dialog->negative && dialog->negative->text == text) {
            onClick = dialog->negative->onClick;
            which = Android::BUTTON_NEGATIVE;
        } else {
            return false;
        }
        dialog.reset();  // a button of an alert dialog dismisses it
    }
    // Queued from copies, as the dialog that owned the listener is gone by now. The lock is
    // released too, since a listener may show another dialog and mutex_ is not recursive. A button
    // without a listener still closes the dialog and counts as pressed.
    if (onClick) RunOnUiThread([onClick, which] { onClick(which); });
    return true;
}

void SimulatedAndroid::Inspect(Engine::Inspector& in) {
    // Read between frames, when the UI thread has run and waits: the getters take the lock anyway.
    auto locked = [this](auto read) {
        // The getter keeps its own copy of read, because the parameter is gone once locked
        // returns.
        return [this, read] {
            std::lock_guard lock(mutex_);
            return read();
        };
    };
    in.Field("toasts", toasts);
    in.Property("lastToast", locked([this] { return toasts.empty() ? std::string() : toasts.back(); }));
    in.Property("dialogOpen", locked([this] { return dialog.has_value(); }));
    in.Property("dialogTitle", locked([this] { return dialog ? dialog->title : std::string(); }));
    in.Property("dialogMessage", locked([this] { return dialog ? dialog->message : std::string(); }));
    in.Property("dialogCancelable", locked([this] { return dialog && dialog->cancelable; }));
    in.Field("dialogsShown", dialogsShown);
    in.Field("activityCalls", activityCalls);
    in.Field("startedActivities", startedActivities);
    in.Field("pingedAddresses", pingedAddresses);
    in.Field("advertisingIdFails", advertisingIdFails);
    in.Property("memory", [] { return Settings().memoryMb; });
    in.Operation("PressDialogButton", [this](std::string_view text) {
        // A false result becomes an exception, so a scenario naming an absent button fails at that
        // step instead of carrying on.
        if (!PressDialogButton(text))
            throw OperationRefused("no dialog on the screen has a button \"" + std::string(text) + "\"");
    });
}

}  // namespace Sim

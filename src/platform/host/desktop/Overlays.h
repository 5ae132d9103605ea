#pragma once
// What the layer's simulators put on the screen, drawn over the game as a phone would show it: the
// Android device's toasts (one at a time, each for its length, in the order they came) and its
// alert dialog with its buttons, and the consent kit's form. A dialog is modal, as on a phone: while
// it is up, a press goes to it and not to the game, and a press on one of its buttons presses that
// button through the simulator, which closes the dialog and runs the button's listener. The consent
// form is modal too, with its two answers as buttons: a press on one answers the form through the
// consent simulator at once (else the simulated user answers it after the settings' time).
//
// It draws only what the simulators expose, read between frames (their UI thread runs at a fixed
// point of the frame, so nothing moves under the reading).

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Rect.h"
#include "platform/host/desktop/GlRenderer.h"

namespace Sim {
class ConsentKitSim;
class SimulatedAndroid;
}  // namespace Sim

namespace Engine::Desktop {

class Overlays {
public:
    static constexpr double kShortToast = 2.0, kLongToast = 3.5;  // seconds, Android's two lengths

    // The device whose screen is drawn: the launch's simulated Android and consent kit (none:
    // nothing of theirs to draw).
    void Watch(Sim::SimulatedAndroid* android, Sim::ConsentKitSim* consent = nullptr);
    // Takes in what changed since the last frame, at the host's real time.
    void Update(double realtime);
    // A press at `pointer` (engine pixels, y up) on a screen of that size: true when an overlay took
    // it (the game must not see it).
    bool Press(Vector2 pointer, int width, int height);
    void Draw(OverlayPainter& painter, int width, int height) const;

    // What is on the screen now (tests, and the scenario window's screenshots).
    const std::string* toast() const { return showing_ ? &showing_->text : nullptr; }
    bool dialogShown() const;
    bool consentFormShown() const;

    // Where the dialog's parts are on a screen of that size.
    struct DialogLayout {
        Rect card, title, message;
        std::vector<std::pair<std::string, Rect>> buttons;  // text and place, negative first
    };
    std::optional<DialogLayout> Layout(int width, int height) const;
    // Where the consent form's parts are while it is shown (`message` holds its first line of
    // text); its buttons are kConsent over kDoNotConsent.
    static constexpr const char* kConsent = "Consent";
    static constexpr const char* kDoNotConsent = "Do not consent";
    std::optional<DialogLayout> ConsentLayout(int width, int height) const;

private:
    struct Toast {
        std::string text;
        double until = 0.0;
    };
    struct Waiting {
        std::string text;
        int duration = 0;  // Android::LENGTH_SHORT or LENGTH_LONG
    };
    Sim::SimulatedAndroid* android_ = nullptr;
    Sim::ConsentKitSim* consent_ = nullptr;
    std::size_t toastsSeen_ = 0;
    std::vector<Waiting> waiting_;
    std::optional<Toast> showing_;
    double now_ = 0.0;
};

}  // namespace Engine::Desktop

#pragma once
// What the layer's simulators put on the screen, drawn over the game as a phone would show it: the
// Android device's toasts (one at a time, each for its length, in the order they came) and its
// alert dialog with its buttons, and the consent kit's form. A dialog is modal, as on a phone: while
// it is up, a press goes to it and not to the game, and a press on one of its buttons presses that
// button through the simulator, which closes the dialog and runs the button's listener. The consent
// form is modal too, with its two answers as buttons: a press on one answers the form through the
// consent simulator at once (else the simulated user answers it after the settings' time).
//
// The ad networks' views and full-screen ads are drawn from the phone's screen they share (the ad
// viewer): each banner and MREC view that is visible and holds an ad, at its place and size, over
// the game; a full-screen ad as a cover over everything with what it is, the seconds it has left
// and a close button, which closes it through the viewer as the user would (no reward). While it is
// up, every press goes to it. A banner takes no presses: the simulated networks have no clicks, and
// the game's buttons beneath it still answer.
//
// It draws only what the simulators expose, read between frames (their UI thread runs at a fixed
// point of the frame, so nothing moves under the reading); the ad viewer is read as it is drawn.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Rect.h"
#include "platform/host/desktop/GlRenderer.h"

namespace Sim {
class AdViewerSim;
class ConsentKitSim;
class SimulatedAndroid;
}  // namespace Sim

namespace Engine::Desktop {

class Overlays {
public:
    static constexpr double kShortToast = 2.0, kLongToast = 3.5;  // seconds, Android's two lengths

    // The device whose screen is drawn: the launch's simulated Android, consent kit and ad viewer
    // (none: nothing of theirs to draw).
    void Watch(Sim::SimulatedAndroid* android, Sim::ConsentKitSim* consent = nullptr, Sim::AdViewerSim* ads = nullptr);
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
    bool adCoverShown() const;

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

    // The ad views on the screen that show an ad, in the order they were made: a phone of
    // kScreenDp density-independent pixels across, so sizes and places given in dp scale with the
    // window's width as the game's interface does.
    static constexpr float kScreenDp = 360.f;
    struct AdViewPlace {
        std::string network, format;  // "direct" | "mediation", "banner" | "mrec"
        Rect place;
    };
    std::vector<AdViewPlace> AdViewsLayout(int width, int height) const;
    // The full-screen ad's parts while one covers the game: `card` is the whole screen, `title`
    // reads kAdTitle, `message` what kind of ad it is, and its one button kClose at the top right;
    // `countdown` holds the seconds it has left.
    static constexpr const char* kAdTitle = "Test ad";
    static constexpr const char* kClose = "X";
    struct CoverLayout : DialogLayout {
        Rect countdown;
        std::string kind;     // "Interstitial", "Rewarded video", …, with its network
        int secondsLeft = 0;  // rounded up
        bool rewarded = false;
    };
    std::optional<CoverLayout> AdCoverLayout(int width, int height) const;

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
    Sim::AdViewerSim* ads_ = nullptr;
    std::size_t toastsSeen_ = 0;
    std::vector<Waiting> waiting_;
    std::optional<Toast> showing_;
    double now_ = 0.0;
};

}  // namespace Engine::Desktop

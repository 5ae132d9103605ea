#pragma once
// A front end that draws a run while the driver plays it (the desktop window, given --window); a
// headless run has none. The driver hands it each launch's runtime before anything is built in it,
// tells it after every frame (and while time passes under a full-screen ad, when no frame runs), and
// asks it for the last drawn frame for `screenshot`.

#include <filesystem>
#include <string>

namespace Engine {
class Runtime;
}
namespace Sim {
class AdViewerSim;
}

namespace Engine::Host {

class Display {
public:
    virtual ~Display() = default;
    // A launch's runtime exists: the display sets its screen size and joins its frame.
    virtual void Attach(Runtime& runtime) = 0;
    // The phone's screen of the launch just attached: the banners and full-screen ads the display
    // draws over the game.
    virtual void ShowAds(Sim::AdViewerSim& viewer) { (void)viewer; }
    // A frame has run, or time has passed under a full-screen ad: the display shows the screen.
    virtual void Present() = 0;
    // Writes the last drawn frame as a PNG of the display's size; false with `error` set otherwise.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace Engine::Host

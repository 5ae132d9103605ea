#pragma once
// A front end that draws a run while the driver plays it (the desktop window, given --window); a
// headless run has none. The driver hands it each launch's runtime before anything is built in it,
// tells it after every frame, and asks it for the last drawn frame for `screenshot`.

#include <filesystem>
#include <string>

namespace Engine {
class Runtime;
}

namespace Engine::Host {

class Display {
public:
    virtual ~Display() = default;
    // A launch's runtime exists: the display sets its screen size and joins its frame.
    virtual void Attach(Runtime& runtime) = 0;
    // A frame has run: the display shows what it drew.
    virtual void Present() = 0;
    // Writes the last drawn frame as a PNG of the display's size; false with `error` set otherwise.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace Engine::Host

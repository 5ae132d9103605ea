#pragma once
// The app as the operating system sees it.

#include <string>
#include <string_view>

namespace Engine {

class Application {
public:
    // A request only: the desktop host honours it, the headless host runs at its fixed frame time.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isFocused();
    static std::string persistentDataPath();
    // Asks the host to end the app after this frame (the quit notices run).
    static void Quit();
    // Hands the address to the system browser; the host records it (and the desktop host opens it).
    static void OpenURL(std::string_view url);
};

}  // namespace Engine

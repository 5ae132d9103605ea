#pragma once
// Static view of the device's screen in the engine's usual names: the size in pixels that the host
// reports for the current runtime (portrait 1080 × 1920 unless the host says otherwise).

namespace Engine {

// How the app holds its screen, as an editor value names it (the app-open ad is loaded for one).
enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen {
public:
    static int width();
    static int height();
};

}  // namespace Engine

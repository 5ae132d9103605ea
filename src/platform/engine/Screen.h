#pragma once
// Static view of the device's screen in the engine's usual names: the size in pixels that the host
// reports for the current runtime (portrait 1080 × 1920 unless the host says otherwise).

namespace Engine {

class Screen {
public:
    static int width();
    static int height();
};

}  // namespace Engine

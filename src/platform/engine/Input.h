#pragma once
// Touch input settings of the device.

namespace Engine {

class Input {
public:
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace Engine

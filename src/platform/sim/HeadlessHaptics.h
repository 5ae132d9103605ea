#pragma once
// Haptics without a device: counts what a phone would have felt. The device's abilities are settings,
// so that tests and scenarios can reach the "no haptic support" and "controller connected" paths.

#include "platform/sdk/Haptics.h"

namespace Engine {

class HeadlessHaptics : public Haptics {
public:
    // The simulated device.
    bool supportsHaptics = true;
    int connectedControllers = 0;

    // What happened.
    int requests = 0;
    int pulses = 0;      // haptic patterns played
    int vibrations = 0;  // plain vibrations in their place
    int rumbles = 0;     // controller rumbles, one per controller
    HapticRequest lastRequest;

    void Play(const HapticRequest& request) override;
    void Reset();
};

}  // namespace Engine

/*
 * Counts each haptic request and the pulse, vibration or rumbles it would cause.
 */
#include "platform/sim/HeadlessHaptics.h"

namespace Engine {

void HeadlessHaptics::Play(const HapticRequest& request) {
    ++requests;
    lastRequest = request;
    if (supportsHaptics)
        ++pulses;
    else if (request.vibrateWithoutHaptics)
        ++vibrations;
    // A negative index means every controller. With two connected, -1 adds 2, 1 adds 1 and 2 adds
    // 0.
    if (request.rumbleControllers && connectedControllers > 0)
        rumbles += request.controller < 0 ? connectedControllers : (request.controller < connectedControllers ? 1 : 0);
}

void HeadlessHaptics::Reset() {
    requests = pulses = vibrations = rumbles = 0;
    lastRequest = {};
}

}  // namespace Engine

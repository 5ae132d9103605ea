/*
 * Checks the services table on every call, so a bridge installed later takes over from the
 * process-long simulated fallback.
 */
#include "platform/android/AndroidBridge.h"

#include "platform/engine/Services.h"
#include "platform/sim/SimulatedAndroid.h"

namespace Android {

AndroidBridge& Current() {
    static Sim::SimulatedAndroid fallback;
    AndroidBridge* installed = Engine::Services::Current().android;
    return installed ? *installed : fallback;
}

}  // namespace Android

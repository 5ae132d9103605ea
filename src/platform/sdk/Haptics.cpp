#include "platform/sdk/Haptics.h"

#include "platform/sim/HeadlessHaptics.h"

namespace Engine {

namespace {
Haptics* g_installed = nullptr;

HeadlessHaptics& Fallback() {
    static HeadlessHaptics fallback;
    return fallback;
}
}  // namespace

Haptics& Haptics::Current() { return g_installed ? *g_installed : Fallback(); }

Haptics* Haptics::Install(Haptics* haptics) {
    Haptics* previous = g_installed;
    g_installed = haptics;
    return previous;
}

}  // namespace Engine

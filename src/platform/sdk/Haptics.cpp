/*
 * Picks the haptics backend: the one in the current services table, or else one simulator, built
 * on first need and then reused.
 */
#include "platform/sdk/Haptics.h"

#include "platform/engine/Services.h"
#include "platform/sim/HeadlessHaptics.h"

namespace Engine {

namespace {
HeadlessHaptics& Fallback() {
    static HeadlessHaptics fallback;
    return fallback;
}
}  // namespace

Haptics& Haptics::Current() {
    Haptics* installed = Services::Current().haptics;
    return installed ? *installed : Fallback();
}

Haptics* Haptics::Install(Haptics* haptics) { return Services::Replace(&Services::haptics, haptics); }

}  // namespace Engine

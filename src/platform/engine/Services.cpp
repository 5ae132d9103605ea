/*
 * Holds the one process-wide service table, which Current() exposes read-only.
 */
#include "platform/engine/Services.h"

namespace Engine {

Services& Services::Installed() {
    // Built on the first call, so static initialisers elsewhere can already use it.
    static Services installed;
    return installed;
}

const Services& Services::Current() { return Installed(); }

}  // namespace Engine

#pragma once
// The device's default shared preferences, where the consent SDK's form stores its answers
// ("IABTCF_…"). A store of its own, apart from the game's preferences, as on the device.

#include "platform/engine/Prefs.h"

namespace Engine {

class DefaultSharedPreferences {
public:
    // The running app's store, from the services table the host installed; an in-memory one when
    // none is.
    static PrefsStore& Get();
};

}  // namespace Engine

/*
 * Looks up the installed store on each call; answers written to the fallback last only for the
 * process.
 */
#include "platform/android/DefaultSharedPreferences.h"

#include "platform/engine/Services.h"

namespace Engine {

PrefsStore& DefaultSharedPreferences::Get() {
    static MemoryPrefsStore fallback;
    PrefsStore* installed = Services::Current().androidDefaultPrefs;
    return installed ? *installed : fallback;
}

}  // namespace Engine

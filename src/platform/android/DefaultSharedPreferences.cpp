#include "platform/android/DefaultSharedPreferences.h"

namespace Engine {

namespace {
PrefsStore* g_store = nullptr;
}

PrefsStore& DefaultSharedPreferences::Get() {
    static MemoryPrefsStore fallback;
    return g_store ? *g_store : fallback;
}

void DefaultSharedPreferences::Install(PrefsStore* store) { g_store = store; }

}  // namespace Engine

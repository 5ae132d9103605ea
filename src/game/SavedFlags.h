#pragma once
// Flags in the persistent preferences: written as exactly 0 or 1, read as true for anything but 0.

#include <string_view>

#include "platform/engine/Prefs.h"

namespace Tesslin {

struct SavedFlag {
    static bool Get(std::string_view key, bool defaultValue) {
        return Engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
    }
    static void Set(std::string_view key, bool value) { Engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }
};

}  // namespace Tesslin

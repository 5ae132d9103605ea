/*
 * Reads and writes typed preferences through whichever store is current. Each PlayerPrefs call
 * asks CurrentStore for the installed store or the in-memory fallback, and the typed getters then
 * narrow the variant that the store's Get returns.
 */
#include "platform/engine/Prefs.h"

#include "platform/engine/Log.h"
#include "platform/engine/Services.h"

namespace Engine {

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto value = Get(key);
    // get_if gives null when the variant holds the other kind, so the text "5" read as an integer
    // yields the default, not 5.
    if (value)
        if (const auto* i = std::get_if<int32_t>(&*value)) return *i;
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = Get(key);
    if (value)
        if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    return std::string(defaultValue);
}

std::optional<PrefValue> MemoryPrefsStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryPrefsStore::Set(std::string_view key, const PrefValue& value) {
    // The map's transparent comparator searches by string_view directly, so a key string is built
    // only for a new entry. Overwriting may also change the kind of value held.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    return true;
}

namespace {
PrefsStore& CurrentStore() {
    // Without a host (a unit test that never installed one) the values live in memory.
    static MemoryPrefsStore fallback;
    // Looked up on every call, so a replaced store takes effect at the next access. Values already
    // written to the fallback stay there and are not carried over.
    PrefsStore* installed = Services::Current().prefs;
    return installed ? *installed : fallback;
}
}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return CurrentStore().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { CurrentStore().SetInt(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return CurrentStore().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { CurrentStore().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return CurrentStore().HasKey(key); }
void PlayerPrefs::SetStore(PrefsStore* store) { Services::Replace(&Services::prefs, store); }
PrefsStore* PlayerPrefs::Store() { return &CurrentStore(); }

}  // namespace Engine

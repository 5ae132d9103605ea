#pragma once
// Persistent preferences: integers and texts by key. The game reads with a default for a missing
// key and writes single values; every write is durable as soon as it returns.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

using PrefValue = std::variant<int32_t, std::string>;

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
    // Returns false when the value could not be made durable (the failure is logged); the value
    // still reads back for the rest of the run.
    virtual bool Set(std::string_view key, const PrefValue& value) = 0;
    // Every key and value, ordered by key (scene dumps, determinism checks).
    virtual std::map<std::string, PrefValue> All() const = 0;

    // Conveniences with the usual engine semantics: a missing key, or one holding the other kind
    // of value, reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const { return Get(key).has_value(); }
    bool SetInt(std::string_view key, int32_t value) { return Set(key, PrefValue(value)); }
    bool SetString(std::string_view key, std::string_view value) { return Set(key, PrefValue(std::string(value))); }
};

// For unit tests: nothing outlives the object, and every write "succeeds" as far as its lifetime goes.
class MemoryPrefsStore : public PrefsStore {
public:
    std::optional<PrefValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const PrefValue& value) override;
    std::map<std::string, PrefValue> All() const override { return {values_.begin(), values_.end()}; }

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

// The running app's preferences, reached the way game code expects (`PlayerPrefs::GetInt`).
// The host installs the store for each launch.
class PlayerPrefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);

    // Replaces the services table's store, for a test of one piece (the host installs whole tables);
    // nullptr puts the in-memory fallback back.
    static void SetStore(PrefsStore* store);
    static PrefsStore* Store();
};

}  // namespace Engine

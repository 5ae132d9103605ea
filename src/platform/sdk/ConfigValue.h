#pragma once
// One remote-configuration value as the app-analytics SDK hands it out: kept as the text the
// server sent (or the registered default in text form) and read as a flag, an integer or a number.
//
// The readings follow the service's rules: as a flag, "1", "true", "t", "yes", "y", "on" (any case)
// are true and "0", "false", "f", "no", "n", "off" and the empty text are false; as an integer only
// whole numbers count ("3.5" is no integer); as a number any finite decimal. Any other text is a
// format error. The SDK would throw there; a value read under a key instead falls back to the
// coded default it was given and tells its `onFormatError` hook once per reading, so that a bad
// value on the server can never stop the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// A default as the layer registers it, with its own type.
using BoxedDefault = std::variant<bool, int32_t, int64_t, float, double, std::string>;

struct ConfigValue {
    enum class Source { Static, Default, Remote };

    std::string text;
    Source source = Source::Static;

    // Set by whoever hands the value out under a key: the key, the coded default's text that a
    // reading which does not parse answers with instead, and who hears of such a reading.
    std::string key;
    std::string fallback;
    using FormatErrorHook = void (*)(const ConfigValue& value, std::string_view asType);
    FormatErrorHook onFormatError = nullptr;

    ConfigValue() = default;
    ConfigValue(std::string t, Source s) : text(std::move(t)), source(s) {}
    static ConfigValue FromDefault(const BoxedDefault& value);
    // The text form a default is registered and logged in ("false", "120", "-1", "0.5").
    static std::string TextOf(const BoxedDefault& value);

    // The one parser of remote texts; nullopt is a format error.
    static std::optional<bool> ParseBoolean(std::string_view text);
    static std::optional<int64_t> ParseLong(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    // The readings. A static value (the key was never registered) reads as false, 0 and 0.0, as the
    // SDK's static defaults do; a text that does not parse reads as the fallback (or false, 0, 0.0
    // when the fallback does not parse either).
    bool BooleanValue() const;
    int64_t LongValue() const;
    double DoubleValue() const;
    const std::string& StringValue() const { return text; }

private:
    template <typename T>
    T Read(std::optional<T> (*parse)(std::string_view), std::string_view asType) const;
};

}  // namespace Engine

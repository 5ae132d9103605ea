#pragma once
// One remote-configuration value as the app-analytics SDK hands it out: kept as the text the
// server sent (or the registered default in text form) and read as a flag, an integer or a number.

#include <cstdint>
#include <string>
#include <variant>

namespace Engine {

// A default as the layer registers it, with its own type.
using BoxedDefault = std::variant<bool, int32_t, int64_t, float, double, std::string>;

struct ConfigValue {
    enum class Source { Static, Default, Remote };

    std::string text;
    Source source = Source::Static;

    ConfigValue() = default;
    ConfigValue(std::string t, Source s) : text(std::move(t)), source(s) {}
    static ConfigValue FromDefault(const BoxedDefault& value);

    // "true", "1", "yes", "on" (any case) read as true; anything else as false.
    bool BooleanValue() const;
    // A whole number, or the whole part of a decimal one; 0 when the text is no number.
    int64_t LongValue() const;
    // 0 when the text is no number.
    double DoubleValue() const;
    const std::string& StringValue() const { return text; }
};

}  // namespace Engine

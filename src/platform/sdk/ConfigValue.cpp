/*
 * Turns configuration texts into typed values and typed defaults into texts. Three parsers answer
 * nullopt for a text they can't take, and Read turns that into a value: the parsed text first,
 * then the parsed fallback, then false or zero. Defaults travel through the same parsers, since
 * FromDefault stores them as text. Nothing is cached, so each reading parses again and reports a
 * bad text again.
 */
#include "platform/sdk/ConfigValue.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Engine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars takes a leading minus but no plus: one plus is dropped here, and a sign after it
// ("+-5", "++5") leaves an empty text, which is no number.
std::string_view WithoutPlus(std::string_view s) {
    if (s.empty() || s.front() != '+') return s;
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return {};
    return s;
}

// Only `a` is lowered, so `b` must already be lower case, as the entries of both tables in
// ParseBoolean are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

std::string NumberText(double v) {
    // The shortest text that reads back as the same number: -1 stays "-1", 0.5 stays "0.5".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// Unlike the two number parsers this one does not trim: "TRUE" is true, but " true" is a format
// error.
std::optional<bool> ConfigValue::ParseBoolean(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTrue = {"1", "true", "t", "yes", "y", "on"};
    static constexpr std::array<std::string_view, 7> kFalse = {"0", "false", "f", "no", "n", "off", ""};
    for (std::string_view t : kTrue)
        if (EqualsIgnoringCase(text, t)) return true;
    for (std::string_view f : kFalse)
        if (EqualsIgnoringCase(text, f)) return false;
    return std::nullopt;
}

std::optional<int64_t> ConfigValue::ParseLong(std::string_view text) {
    std::string_view s = WithoutPlus(Trim(text));
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it can't use, so the end must be checked too: "3.5"
    // stops at the dot and is refused. A value beyond 64 bits sets `ec`.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<double> ConfigValue::ParseDouble(std::string_view text) {
    std::string_view s = WithoutPlus(Trim(text));
    if (s.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Infinity and NaN are no use as a time or a count: a timer set to NaN never runs out.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string ConfigValue::TextOf(const BoxedDefault& value) {
    struct Text {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // A float is widened first and printed as that double, so 0.5f gives "0.5" but 0.1f gives
        // "0.10000000149011612".
        std::string operator()(float f) const { return NumberText(static_cast<double>(f)); }
        std::string operator()(double d) const { return NumberText(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Text{}, value);
}

ConfigValue ConfigValue::FromDefault(const BoxedDefault& value) { return ConfigValue(TextOf(value), Source::Default); }

template <typename T>
T ConfigValue::Read(std::optional<T> (*parse)(std::string_view), std::string_view asType) const {
    // A static value skips both the hook and the fallback: its empty text is expected, not a
    // format error.
    if (source == Source::Static) return parse(text).value_or(T{});
    if (std::optional<T> v = parse(text)) return *v;
    // With text "3.5" and fallback "120", LongValue calls the hook with "integer" and returns 120.
    if (onFormatError) onFormatError(*this, asType);
    return parse(fallback).value_or(T{});
}

bool ConfigValue::BooleanValue() const { return Read<bool>(&ParseBoolean, "boolean"); }
int64_t ConfigValue::LongValue() const { return Read<int64_t>(&ParseLong, "integer"); }
double ConfigValue::DoubleValue() const { return Read<double>(&ParseDouble, "number"); }

}  // namespace Engine

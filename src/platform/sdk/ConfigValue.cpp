#include "platform/sdk/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Engine {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ParseDouble(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    if (begin < end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

std::string NumberText(double v) {
    // The shortest text that reads back as the same number: -1 stays "-1", 0.5 stays "0.5".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

ConfigValue ConfigValue::FromDefault(const BoxedDefault& value) {
    struct Text {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return NumberText(static_cast<double>(f)); }
        std::string operator()(double d) const { return NumberText(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return ConfigValue(std::visit(Text{}, value), Source::Default);
}

bool ConfigValue::BooleanValue() const {
    std::string t = Lower(text);
    return t == "true" || t == "1" || t == "yes" || t == "on";
}

int64_t ConfigValue::LongValue() const {
    double d = 0;
    if (!ParseDouble(text, d) || !std::isfinite(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

double ConfigValue::DoubleValue() const {
    double d = 0;
    return ParseDouble(text, d) ? d : 0.0;
}

}  // namespace Engine

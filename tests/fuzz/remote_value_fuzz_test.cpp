// The remote-value parser against thousands of made-up server texts: it never crashes, and what it
// accepts is exactly what an independent reading of the service's rules accepts.

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/FuzzHarness.h"
#include "platform/sdk/ConfigValue.h"

namespace {

using Engine::ConfigValue;

// The seeds mix flag words, numbers and near misses. The four long integers straddle the 64-bit
// limits: 9223372036854775807 and -9223372036854775808 are the last that fit, and
// 9223372036854775808 is one too many for a positive value.
const std::vector<std::string> kCorpus = {"true",
                                          "FALSE",
                                          "t",
                                          "Y",
                                          "on",
                                          "Off",
                                          "",
                                          "1",
                                          "0",
                                          "-1",
                                          "120",
                                          "3.5",
                                          "20.0",
                                          "1e3",
                                          "-0",
                                          "+7",
                                          " 30 ",
                                          "9223372036854775807",
                                          "-9223372036854775808",
                                          "9223372036854775808",
                                          "0x10",
                                          "nan",
                                          "inf",
                                          "1e400",
                                          "  -2.5e-3\t",
                                          "yes please",
                                          "+-5",
                                          "--5",
                                          ".5",
                                          "5.",
                                          "truee"};
// The NUL byte is built as std::string(1, '\0') because a plain "\0" literal would convert to an
// empty string and put no byte into the input.
const std::vector<std::string> kTokens = {
    "0",   "1", "9", "-", "+", ".", "e", "E", " ", "\t", "true", "on", "n", "x", "inf", "nan", std::string(1, '\0'),
    "\xff"};

// Folds ASCII letters by hand, so the result does not depend on the locale and a byte such as
// 0xff, negative where char is signed, passes through unchanged instead of reaching std::tolower.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The service's flag rules, read from its table.
std::optional<bool> ReferenceBoolean(std::string_view text) {
    // Empty text is a "no" here, but blanks are not trimmed: "FALSE" folds to "false" and reads as
    // false, while " " is in neither set and gives nullopt.
    static const std::set<std::string> yes = {"1", "true", "t", "yes", "y", "on"};
    static const std::set<std::string> no = {"0", "false", "f", "no", "n", "off", ""};
    std::string t = Lower(text);
    if (yes.count(t)) return true;
    if (no.count(t)) return false;
    return std::nullopt;
}

// A whole number: blanks around it, one optional sign, digits only, within 64 bits.
std::optional<int64_t> ReferenceLong(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    bool negative = false;
    // Takes one sign at most and steps past it. In "+-5" the plus is consumed and the minus is
    // left for the digit loop, which rejects it.
    if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
    // Nothing is left for empty text, for blanks alone or for a lone sign, and none of these is a
    // number.
    if (b == e) return std::nullopt;
    uint64_t magnitude = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently. The largest
        // uint64_t ends in 1615, so a magnitude of 1844674407370955161 may still take the digit 5
        // but not the digit 6.
        if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The negative side reaches one further than the positive: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (magnitude > limit) return std::nullopt;
    if (!negative) return static_cast<int64_t>(magnitude);
    // A magnitude of 2^63 has no positive int64_t to negate, so INT64_MIN is returned directly.
    // Smaller magnitudes fit and are negated after the cast.
    return magnitude == limit ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

// Flags and whole numbers are compared in both directions, acceptance and refusal. For doubles
// there is no second grammar: an accepted one must be finite and equal to what strtod reads, and a
// refusal counts as a failure just where the text is a whole number.
TEST(FuzzRemoteValue, ParsersAgreeWithTheServiceRules) {
    Fuzz::Harness harness(kCorpus, kTokens);
    harness.Run([](std::string_view input) {
        EXPECT_EQ(ConfigValue::ParseBoolean(input), ReferenceBoolean(input));
        std::optional<int64_t> whole = ConfigValue::ParseLong(input);
        EXPECT_EQ(whole, ReferenceLong(input));
        std::optional<double> number = ConfigValue::ParseDouble(input);
        if (number) {
            EXPECT_TRUE(std::isfinite(*number));
        }
        // Every whole number is a number too, of the same value.
        if (whole) {
            ASSERT_TRUE(number.has_value());
            // Both sides round to the nearest double, so large values still match:
            // 9223372036854775807 becomes 2^63 on either path.
            EXPECT_EQ(*number, static_cast<double>(*whole));
        }
        if (number) {
            // What strtod makes of the same text (without the blanks and a plus it does not take).
            std::string copy(input);
            std::size_t b = copy.find_first_not_of(" \t\n\r\f\v");
            // Relies on an accepted number holding at least one character that is not blank.
            // Otherwise b would be npos and substr would throw.
            std::string body = copy.substr(b);
            if (body[0] == '+') body.erase(0, 1);
            char* end = nullptr;
            // strtod stops at the first character that cannot continue the number, so blanks at
            // the end need no trimming.
            double reference = std::strtod(body.c_str(), &end);
            EXPECT_EQ(*number, reference);
        }
    });
}

struct Heard {
    int count = 0;
    std::string key, text, asType;
};
// The error handler captures nothing, so it leaves what it was told in this global for the test to
// read.
Heard heard;

TEST(FuzzRemoteValue, ReadingsUnderAKeyFallBackAndReportOnce) {
    Fuzz::Harness harness(kCorpus, kTokens);
    harness.Run([](std::string_view input) {
        // One value object is read as three types in turn. The fallback is replaced before each
        // reading with a text that suits the type asked for.
        ConfigValue value{std::string(input), ConfigValue::Source::Remote};
        value.key = "AdTime";
        value.fallback = "20";
        value.onFormatError = [](const ConfigValue& v, std::string_view asType) {
            ++heard.count;
            heard.key = v.key;
            heard.text = v.text;
            heard.asType = std::string(asType);
        };
        // Cleared before each reading, so that the count belongs to that reading alone.
        heard = {};
        double number = value.DoubleValue();
        if (auto parsed = ConfigValue::ParseDouble(input)) {
            EXPECT_EQ(number, *parsed);
            EXPECT_EQ(heard.count, 0);
        } else {
            EXPECT_EQ(number, 20.0);
            EXPECT_EQ(heard.count, 1);
            EXPECT_EQ(heard.key, "AdTime");
            EXPECT_EQ(heard.text, input);
            EXPECT_EQ(heard.asType, "number");
        }
        heard = {};
        value.fallback = "false";
        bool flag = value.BooleanValue();
        EXPECT_EQ(flag, ConfigValue::ParseBoolean(input).value_or(false));
        // A text that means false and a text that falls back to "false" give the same flag. The
        // report count is what tells them apart.
        EXPECT_EQ(heard.count, ConfigValue::ParseBoolean(input) ? 0 : 1);
        heard = {};
        value.fallback = "120";
        int64_t whole = value.LongValue();
        EXPECT_EQ(whole, ConfigValue::ParseLong(input).value_or(120));
        // Likewise "120" in the corpus gives 120 without a report, while an unreadable text gives
        // the same 120 with one.
        EXPECT_EQ(heard.count, ConfigValue::ParseLong(input) ? 0 : 1);
    });
}

TEST(FuzzHarness, SameSeedSameInputsAndTruncationsOfTheCorpus) {
    Fuzz::Harness a({"PingThresholdForMed"}, {"x"}), b({"PingThresholdForMed"}, {"x"});
    a.Reseed(7);
    b.Reseed(7);
    bool sawProperPrefix = false;
    std::set<std::string> distinct;
    for (int i = 0; i < 500; ++i) {
        std::string x = a.Next();
        ASSERT_EQ(x, b.Next()) << "input " << i;
        distinct.insert(x);
        // The corpus entry has 19 characters, so a size below that excludes the whole name and
        // leaves real truncations.
        if (!x.empty() && x.size() < 19 && std::string("PingThresholdForMed").starts_with(x)) sawProperPrefix = true;
    }
    EXPECT_TRUE(sawProperPrefix);
    EXPECT_GT(distinct.size(), 200u);
    b.Reseed(8);
    int same = 0;
    // The first generator has already moved on by 500 inputs. Reseeding it restarts its sequence,
    // so both are compared from their first input.
    a.Reseed(7);
    for (int i = 0; i < 50; ++i)
        same += a.Next() == b.Next();
    // Different seeds may still give equal texts now and then, so fewer than half of the 50 are
    // allowed to match rather than none.
    EXPECT_LT(same, 25);
}

}  // namespace

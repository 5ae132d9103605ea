/*
 * Checks how a config value's text is read as a flag, an integer or a number, and how typed
 * defaults are turned into text. A table sends texts straight through the three static parsers,
 * where an unreadable one gives an empty optional. The tests after it use whole values, where a
 * failed reading goes on to the fallback text and calls the error handler.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sdk/ConfigValue.h"

namespace {

using namespace Engine;

// What the service's rules make of a text: nullopt where the reading is a format error.
struct Reading {
    const char* text;
    std::optional<bool> flag;
    std::optional<int64_t> integer;
    std::optional<double> number;
};

class ConfigValueReading : public ::testing::TestWithParam<Reading> {};

// Every text goes through all three parsers, since one may accept what another refuses. An empty
// optional equals only another empty one, so a refusal cannot pass for false or 0.
TEST_P(ConfigValueReading, AsFlagIntegerAndNumber) {
    const Reading& r = GetParam();
    EXPECT_EQ(ConfigValue::ParseBoolean(r.text), r.flag);
    EXPECT_EQ(ConfigValue::ParseLong(r.text), r.integer);
    EXPECT_EQ(ConfigValue::ParseDouble(r.text), r.number);
}

constexpr std::nullopt_t no = std::nullopt;
// Some rows sit on limits. 4294967297 is 2^32 + 1 and would be cut to 1 in 32 bits;
// 9223372036854775808 is one more than an int64_t can hold, so only the number reading takes it;
// 1e400 is too large for a double. Blanks around a number are accepted, a blank before a flag is
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigValueReading,
    ::testing::Values(Reading{"true", true, no, no}, Reading{"TRUE", true, no, no}, Reading{"t", true, no, no},
                      Reading{"Yes", true, no, no}, Reading{"y", true, no, no}, Reading{"ON", true, no, no},
                      Reading{"false", false, no, no}, Reading{"F", false, no, no}, Reading{"no", false, no, no},
                      Reading{"N", false, no, no}, Reading{"off", false, no, no}, Reading{"", false, no, no},
                      Reading{"1", true, 1, 1}, Reading{"0", false, 0, 0}, Reading{"120", no, 120, 120},
                      Reading{"-1", no, -1, -1}, Reading{"+7", no, 7, 7}, Reading{"3.5", no, no, 3.5},
                      Reading{"20.0", no, no, 20}, Reading{" 30 ", no, 30, 30}, Reading{"soon", no, no, no},
                      Reading{"truee", no, no, no}, Reading{" true", no, no, no}, Reading{"+-5", no, no, no},
                      Reading{"nan", no, no, no}, Reading{"inf", no, no, no}, Reading{"1e400", no, no, no},
                      Reading{"0x10", no, no, no}, Reading{"1e3", no, no, 1000},
                      Reading{"4294967297", no, 4294967297, 4294967297.0},
                      Reading{"9223372036854775808", no, no, 9223372036854775808.0}));

// A value read under a key: a text that does not parse answers with the coded default and is
// reported, once per reading; a static value (a key never registered) reads as nothing, silently.
TEST(ConfigValue, ReadingThatDoesNotParseFallsBackAndIsReported) {
    static int reports;
    static std::string lastType;
    // Static variables let the handler write to them without a capture, but they outlive a run of
    // the test, so the count starts from 0 here.
    reports = 0;
    ConfigValue v("soon", ConfigValue::Source::Remote);
    v.key = "AdTime";
    v.fallback = "20";
    v.onFormatError = [](const ConfigValue&, std::string_view asType) {
        ++reports;
        lastType = std::string(asType);
    };
    EXPECT_EQ(v.DoubleValue(), 20.0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(lastType, "number");
    // The fallback is text as well and is parsed as the type asked for: "20" gives 20.0 above and
    // 20 here.
    EXPECT_EQ(v.LongValue(), 20);
    EXPECT_EQ(lastType, "integer");
    v.fallback = "true";
    EXPECT_TRUE(v.BooleanValue());
    EXPECT_EQ(reports, 3);

    v.text = "3.5";
    v.fallback = "1";
    // "3.5" fails only as an integer, which makes the fourth report; the number reading after it
    // succeeds and adds none.
    EXPECT_EQ(v.LongValue(), 1);
    EXPECT_EQ(v.DoubleValue(), 3.5);
    EXPECT_EQ(reports, 4);

    ConfigValue never("", ConfigValue::Source::Static);
    // With the same handler installed, a report from the static value would raise the count above
    // 4.
    never.onFormatError = v.onFormatError;
    EXPECT_FALSE(never.BooleanValue());
    EXPECT_EQ(never.LongValue(), 0);
    EXPECT_EQ(never.DoubleValue(), 0.0);
    EXPECT_EQ(reports, 4);
}

TEST(ConfigValue, DefaultsKeepTheirTextForm) {
    EXPECT_EQ(ConfigValue::FromDefault(false).text, "false");
    EXPECT_EQ(ConfigValue::FromDefault(int32_t{120}).text, "120");
    EXPECT_EQ(ConfigValue::FromDefault(-1.0f).text, "-1");
    EXPECT_EQ(ConfigValue::FromDefault(20.0f).text, "20");
    // The text must carry enough digits to restore the float exactly. 0.1f widened to double is
    // slightly more than 0.1, so a plain "0.1" would fail this comparison.
    EXPECT_EQ(ConfigValue::FromDefault(0.1f).DoubleValue(), static_cast<double>(0.1f));
    EXPECT_EQ(ConfigValue::FromDefault(true).source, ConfigValue::Source::Default);
    EXPECT_TRUE(ConfigValue::FromDefault(true).BooleanValue());
}

}  // namespace

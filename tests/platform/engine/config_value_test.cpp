#include <gtest/gtest.h>

#include "platform/sdk/ConfigValue.h"

namespace {

using namespace Engine;

struct Reading {
    const char* text;
    bool flag;
    int64_t integer;
    double number;
};

class ConfigValueReading : public ::testing::TestWithParam<Reading> {};

TEST_P(ConfigValueReading, AsFlagIntegerAndNumber) {
    const Reading& r = GetParam();
    ConfigValue v(r.text, ConfigValue::Source::Remote);
    EXPECT_EQ(v.BooleanValue(), r.flag);
    EXPECT_EQ(v.LongValue(), r.integer);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), r.number);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigValueReading,
                         ::testing::Values(Reading{"true", true, 0, 0}, Reading{"TRUE", true, 0, 0},
                                           Reading{"false", false, 0, 0}, Reading{"1", true, 1, 1},
                                           Reading{"0", false, 0, 0}, Reading{"120", false, 120, 120},
                                           Reading{"-1", false, -1, -1}, Reading{"20.5", false, 20, 20.5},
                                           Reading{" 30 ", false, 30, 30}, Reading{"", false, 0, 0},
                                           Reading{"soon", false, 0, 0},
                                           Reading{"4294967297", false, 4294967297, 4294967297.0}));

TEST(ConfigValue, DefaultsKeepTheirTextForm) {
    EXPECT_EQ(ConfigValue::FromDefault(false).text, "false");
    EXPECT_EQ(ConfigValue::FromDefault(int32_t{120}).text, "120");
    EXPECT_EQ(ConfigValue::FromDefault(-1.0f).text, "-1");
    EXPECT_EQ(ConfigValue::FromDefault(20.0f).text, "20");
    EXPECT_EQ(ConfigValue::FromDefault(0.1f).DoubleValue(), static_cast<double>(0.1f));
    EXPECT_EQ(ConfigValue::FromDefault(true).source, ConfigValue::Source::Default);
    EXPECT_TRUE(ConfigValue::FromDefault(true).BooleanValue());
}

}  // namespace

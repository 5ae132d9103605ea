/*
 * Checks how a soft impact turns into device calls and which backend receives them. A table runs
 * two impacts on devices with and without haptics and controllers; a second test follows Install
 * from the built-in fallback to a host's backend and back.
 */
#include <gtest/gtest.h>

#include "platform/sdk/Haptics.h"
#include "platform/sim/HeadlessHaptics.h"

namespace {

using namespace Engine;

struct DeviceCase {
    bool supportsHaptics;
    int controllers;
    // Totals after two impacts: with haptics and two controllers, 2 pulses and 2 x 2 = 4 rumbles.
    int pulses, vibrations, rumbles;
};

class SoftImpactTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(SoftImpactTest, GivesATapNeverAPlainVibrationAndRumblesEveryController) {
    const DeviceCase& c = GetParam();
    HeadlessHaptics device;
    device.supportsHaptics = c.supportsHaptics;
    device.connectedControllers = c.controllers;
    Haptics* previous = Haptics::Install(&device);
    Haptics::Current().SoftImpact();
    Haptics::Current().SoftImpact();
    // The device lives on the stack, so the previous backend goes back before it disappears.
    Haptics::Install(previous);
    EXPECT_EQ(device.requests, 2);
    EXPECT_EQ(device.pulses, c.pulses);
    EXPECT_EQ(device.vibrations, c.vibrations);
    EXPECT_EQ(device.rumbles, c.rumbles);
    EXPECT_EQ(device.lastRequest.pattern, HapticPattern::SoftImpact);
}

INSTANTIATE_TEST_SUITE_P(Devices, SoftImpactTest,
                         ::testing::Values(DeviceCase{true, 0, 2, 0, 0}, DeviceCase{false, 0, 0, 0, 0},
                                           DeviceCase{true, 2, 2, 0, 4}, DeviceCase{false, 1, 0, 0, 2}));

TEST(Haptics, CountsOnTheSimulatorUntilTheHostInstallsABackend) {
    auto& fallback = dynamic_cast<HeadlessHaptics&>(Haptics::Current());
    // The fallback outlives single tests and keeps counting, so only the difference is meaningful.
    const int before = fallback.pulses;
    Haptics::Current().SoftImpact();
    EXPECT_EQ(fallback.pulses, before + 1);

    HeadlessHaptics installed;
    EXPECT_EQ(Haptics::Install(&installed), nullptr);
    Haptics::Current().Play({HapticPattern::HeavyImpact, true, false, -1});
    EXPECT_EQ(installed.pulses, 1);
    EXPECT_EQ(fallback.pulses, before + 1);
    EXPECT_EQ(Haptics::Install(nullptr), &installed);
    EXPECT_EQ(&Haptics::Current(), &fallback);
}

}  // namespace

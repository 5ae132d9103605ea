// Haptic pulses reach a game controller as a rumble: a virtual controller (SDL's own, so that no
// device is needed) is opened when it is plugged in, rumbles for each request that asks for
// controllers, with the pattern's feel, and no more once it is pulled out; the simulated haptics
// keeps counting as before, told of the controllers really there.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/desktop/Controllers.h"
#include "platform/sim/HeadlessHaptics.h"

namespace DesktopTest {
namespace {

using namespace Engine;

struct Felt {
    Uint16 low, high;
};
std::vector<Felt>& Rumbles() {
    static std::vector<Felt> felt;
    return felt;
}

class ControllerRumble : public ::testing::Test {
protected:
    void SetUp() override {
        Rumbles().clear();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        controllers_ = std::make_unique<Desktop::Controllers>();
        haptics_ = std::make_unique<Desktop::DesktopHaptics>(counts_, *controllers_);
    }
    void TearDown() override {
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        haptics_.reset();
        controllers_.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    // Plugs in a virtual game controller that records its rumbles.
    void PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.Rumble = [](void*, Uint16 low, Uint16 high) {
            Rumbles().push_back({low, high});
            return 0;
        };
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        Deliver();
    }
    void PullOut() {
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
        Deliver();
    }
    // The events the host's loop would hand over.
    void Deliver() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e))
            controllers_->Handle(e);
    }

    HeadlessHaptics counts_;
    std::unique_ptr<Desktop::Controllers> controllers_;
    std::unique_ptr<Desktop::DesktopHaptics> haptics_;
    int device_ = -1;
};

TEST_F(ControllerRumble, APulseForControllersRumblesTheOnePluggedInUntilItIsPulledOut) {
    haptics_->SoftImpact();
    EXPECT_TRUE(Rumbles().empty());
    EXPECT_EQ(counts_.pulses, 1);
    EXPECT_EQ(counts_.rumbles, 0);

    PlugIn();
    ASSERT_EQ(controllers_->count(), 1);
    haptics_->SoftImpact();
    ASSERT_EQ(Rumbles().size(), 1u);
    // A soft impact: mostly the slow motor.
    EXPECT_GT(Rumbles()[0].low, Rumbles()[0].high);
    EXPECT_GT(Rumbles()[0].high, 0);
    EXPECT_EQ(counts_.pulses, 2);
    EXPECT_EQ(counts_.rumbles, 1);
    EXPECT_EQ(counts_.connectedControllers, 1);

    PullOut();
    EXPECT_EQ(controllers_->count(), 0);
    haptics_->SoftImpact();
    EXPECT_EQ(Rumbles().size(), 1u);
    EXPECT_EQ(counts_.rumbles, 1);
}

TEST_F(ControllerRumble, OnlyRequestsForControllersRumbleAndOnlyTheOneNamed) {
    PlugIn();
    struct Case {
        HapticRequest request;
        bool rumbles;
    };
    const Case cases[] = {
        {{HapticPattern::SoftImpact, false, false, -1}, false},  // the phone only
        {{HapticPattern::HeavyImpact, false, true, 0}, true},    // the first controller
        {{HapticPattern::HeavyImpact, false, true, 1}, false},   // a second one that is not there
    };
    for (const Case& c : cases) {
        Rumbles().clear();
        haptics_->Play(c.request);
        EXPECT_EQ(Rumbles().size(), c.rumbles ? 1u : 0u)
            << "controller " << c.request.controller << ", rumble asked: " << c.request.rumbleControllers;
    }
    // A heavy impact is felt harder than a soft one.
    Rumbles().clear();
    haptics_->Play({HapticPattern::SoftImpact, false, true, -1});
    haptics_->Play({HapticPattern::HeavyImpact, false, true, -1});
    ASSERT_EQ(Rumbles().size(), 2u);
    EXPECT_GT(Rumbles()[1].low, Rumbles()[0].low);
}

}  // namespace
}  // namespace DesktopTest

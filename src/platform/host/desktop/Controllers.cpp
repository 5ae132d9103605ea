/*
 * Keeps a list of open SDL game controllers in step with plug and unplug events, and turns haptic
 * requests into rumble on them. Handle maintains the list; DesktopHaptics::Play passes each
 * request to the simulated haptics first and then, if asked for, to Rumble.
 */
#include "platform/host/desktop/Controllers.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sim/HeadlessHaptics.h"

namespace Engine::Desktop {

Controllers::Controllers() {
    // When this ends up false, Handle ignores its events and count() stays 0.
    started_ = SDL_WasInit(SDL_INIT_GAMECONTROLLER) || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Controllers::~Controllers() {
    for (const Open& o : open_)
        SDL_GameControllerClose(o.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Controllers::Handle(const SDL_Event& event) {
    if (!started_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // In an added event `which` is a device index, in a removed event an instance id. The id
        // is stored because indices shift as devices come and go.
        const int32_t instance = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
        if (std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.instance == instance; })) return;
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
            open_.push_back({controller, instance});
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto gone =
            std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.instance == event.cdevice.which; });
        if (gone == open_.end()) return;
        SDL_GameControllerClose(gone->controller);
        // Later controllers move down one place, so index 1 becomes 0 when the first is pulled
        // out.
        open_.erase(gone);
    }
}

void Controllers::Rumble(int index, float low, float high, uint32_t milliseconds) {
    // Clamped first, since a float outside the Uint16 range must not be cast: 1.5 gives 65535, 0.5
    // gives 32767.
    auto motor = [](float strength) { return static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 65535.f); };
    for (int i = 0; i < count(); ++i)
        if (index < 0 || index == i)
            SDL_GameControllerRumble(open_[static_cast<std::size_t>(i)].controller, motor(low), motor(high),
                                     milliseconds);
}

namespace {

struct Feel {
    float low, high;
    uint32_t milliseconds;
};

// A controller's motors are coarser than a phone's taptic engine: each pattern is a short buzz, the
// soft ones mostly on the slow motor, the sharp ones on the fast one.
Feel FeelOf(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::SoftImpact:
            return {0.30f, 0.10f, 60};
        case HapticPattern::LightImpact:
            return {0.20f, 0.30f, 40};
        case HapticPattern::MediumImpact:
            return {0.45f, 0.40f, 70};
        case HapticPattern::HeavyImpact:
            return {0.80f, 0.60f, 100};
        case HapticPattern::RigidImpact:
            return {0.25f, 0.80f, 35};
        case HapticPattern::Selection:
            return {0.10f, 0.30f, 25};
    }
    return {0.30f, 0.10f, 60};
}

}  // namespace

void DesktopHaptics::Play(const HapticRequest& request) {
    // Set before counts_.Play, so that the request is counted against the controllers connected
    // now.
    counts_.connectedControllers = controllers_.count();
    counts_.Play(request);
    if (!request.rumbleControllers) return;
    const Feel feel = FeelOf(request.pattern);
    controllers_.Rumble(request.controller, feel.low, feel.high, feel.milliseconds);
}

}  // namespace Engine::Desktop

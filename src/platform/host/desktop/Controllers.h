#pragma once
// Haptics on the desktop: game controllers that can rumble, and the haptics backend that rumbles
// them. The launch's simulated haptics keeps counting every request (the scenario checks and the
// window's edge flash read its counts) and is told how many controllers are really connected, so
// that it counts their rumbles as a phone's haptics library would; each request that asks for
// controllers to rumble then rumbles them, with a strength and length after its pattern.

#include <cstdint>
#include <vector>

#include "platform/sdk/Haptics.h"

union SDL_Event;
struct _SDL_GameController;

namespace Engine {
class HeadlessHaptics;
}

namespace Engine::Desktop {

class Controllers {
public:
    // Starts SDL's game controller support; with none (no subsystem) there are simply no controllers.
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Opens a controller that was plugged in (those present at the start arrive this way too) and
    // closes one that was pulled out; other events are not its business.
    void Handle(const SDL_Event& event);
    int count() const { return static_cast<int>(open_.size()); }
    // Rumbles the controller of that index in the order they were plugged in, or every one for -1:
    // strengths 0 … 1 of the low and high frequency motors, for `milliseconds`.
    void Rumble(int index, float low, float high, uint32_t milliseconds);

private:
    struct Open {
        _SDL_GameController* controller;
        int32_t instance;
    };
    std::vector<Open> open_;
    bool started_ = false;
};

class DesktopHaptics : public Haptics {
public:
    DesktopHaptics(HeadlessHaptics& counts, Controllers& controllers) : counts_(counts), controllers_(controllers) {}
    void Play(const HapticRequest& request) override;

private:
    HeadlessHaptics& counts_;
    Controllers& controllers_;
};

}  // namespace Engine::Desktop

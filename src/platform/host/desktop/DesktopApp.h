#pragma once
// The game in a window: the headless app's launch (its stores, outbox, simulators and prelude) with
// a window that draws each frame, the mouse as the one finger, the window's focus as the app's,
// closing the window as quitting, and frames on the real clock, each capped like the engine caps
// a long frame.

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"
#include "platform/sim/SimSettings.h"

namespace Engine::Desktop {

inline constexpr int kStartUpScene = 0, kGameplayScene = 1;
// How long a screenshot waits for start-up to open the game, on the simulated clock (a consent
// update on a bad network takes about a minute).
inline constexpr float kStartUpLimitSeconds = 90.f;

struct DesktopOptions {
    Host::DataFolder data;
    uint64_t seed = 1;
    int width = 540, height = 960;
    // The scene the app starts at; none: the start-up scene where the build has one (a phone's
    // start), else the gameplay scene.
    std::optional<int> scene;
    // Writes the first frame after start-up there and quits: from the start-up scene, the first
    // frame of the scene it opens, reached on the simulated clock at the engine's frame rate.
    std::optional<std::filesystem::path> screenshot;
    float startUpLimit = kStartUpLimitSeconds;
    // The simulated outside world (--sim-profile); the simulators' defaults unless given.
    Sim::SimSettings sim;
};

// The scene the window starts at when none is asked for.
int FirstScene(const SceneRegistry& scenes);

// Runs until the window closes or the game quits; the exit status (2 when no window can be made,
// with the reason on `err`).
int RunDesktop(const SceneRegistry& scenes, const DesktopOptions& options, std::ostream& err);

class GlRenderer;

// The window gained or lost the focus: the app's too, as switching apps on a phone. Losing it while
// a full-screen ad is up takes the ad away without its close event; gaining it while one is up
// leaves the app without focus until the ad has gone.
void WindowFocus(Host::HeadlessApp& app, bool focused);

// One turn of the window's loop after its input: a frame of the game, which the renderer draws as
// its part of the frame; or, while a full-screen ad covers the game, `frameTime` of the ad's time
// with no frame of the game, and the screen drawn all the same (the ad's cover over the game's
// last picture).
void Advance(Host::HeadlessApp& app, GlRenderer& renderer, float frameTime);

// The engine's pointer position of a mouse position in window coordinates: framebuffer pixels,
// with y from the bottom.
Vector2 PointerFromMouse(int mouseX, int mouseY, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

}  // namespace Engine::Desktop

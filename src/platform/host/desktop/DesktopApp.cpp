#include "platform/host/desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/Services.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/host/desktop/Controllers.h"
#include "platform/host/desktop/GlRenderer.h"
#include "platform/host/desktop/Overlays.h"
#include "platform/host/desktop/SdlAudio.h"
#include "platform/host/desktop/Window.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SimulatedAndroid.h"

namespace Engine::Desktop {

Vector2 PointerFromMouse(int mouseX, int mouseY, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    const float sx = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.f;
    const float sy = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.f;
    // The middle of the pixel under the mouse.
    return {(static_cast<float>(mouseX) + 0.5f) * sx,
            static_cast<float>(pixelHeight) - (static_cast<float>(mouseY) + 0.5f) * sy};
}

namespace {

class Loop {
public:
    Loop(Window& window, Host::HeadlessApp& app, Controllers& controllers, Overlays& overlays)
        : window_(window), app_(app), controllers_(controllers), overlays_(overlays) {}

    // Hands the frame's input to the runtime; false once the window was closed.
    bool Poll() {
        Runtime& runtime = app_.runtime();
        if (releaseNextFrame_) {
            runtime.pointer.Release();
            releaseNextFrame_ = false;
        }
        SDL_Event e;
        // Events that arrive together (a slow frame, a scripted mouse) are spread over frames as a
        // finger's would be: a press ends the frame's input, so the game sees where the finger went
        // down; a release after a press or a move of the same frame waits for the next one, so the
        // game sees the finger down where it was lifted.
        bool moved = false, pressed = false;
        while (!releaseNextFrame_ && !pressed && SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) WindowFocus(app_, true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) WindowFocus(app_, false);
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window_.SyncScreen(runtime);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !runtime.pointer.isDown) {
                        // A dialog of the device's takes the finger before the game does.
                        const Vector2 at = Pointer(e.button.x, e.button.y);
                        if (overlays_.Press(at, runtime.screenWidth, runtime.screenHeight)) break;
                        runtime.pointer.Press(at);
                        pressed = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (runtime.pointer.isDown) {
                        runtime.pointer.MoveTo(Pointer(e.motion.x, e.motion.y));
                        moved = true;
                    }
                    break;
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.button != SDL_BUTTON_LEFT || !runtime.pointer.isDown) break;
                    const Vector2 at = Pointer(e.button.x, e.button.y);
                    moved = moved || at != runtime.pointer.position;
                    runtime.pointer.MoveTo(at);
                    if (runtime.pointer.pressedThisFrame || moved)
                        releaseNextFrame_ = true;
                    else
                        runtime.pointer.Release();
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED:
                    controllers_.Handle(e);
                    break;
                default:
                    break;  // touches arrive as mouse events too: one finger, taken once
            }
        }
        return true;
    }

private:
    Vector2 Pointer(int x, int y) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        window_.Size(ww, wh);
        window_.DrawableSize(pw, ph);
        return PointerFromMouse(x, y, ww, wh, pw, ph);
    }

    Window& window_;
    Host::HeadlessApp& app_;
    Controllers& controllers_;
    Overlays& overlays_;
    bool releaseNextFrame_ = false;
};

}  // namespace

void WindowFocus(Host::HeadlessApp& app, bool focused) {
    if (focused) {
        // An ad that covers the game holds the focus until it goes; the host gives it back then.
        if (!app.AdCovers()) app.runtime().SetFocus(true);
        return;
    }
    // Switching away takes a full-screen ad off the screen, as on a phone: its network never hears
    // that it closed.
    if (app.AdCovers()) app.DismissAdByBackground();
    app.runtime().SetFocus(false);
}

void Advance(Host::HeadlessApp& app, GlRenderer& renderer, float frameTime) {
    if (!app.AdCovers()) {
        app.Frame(frameTime);
        return;
    }
    // Under a full-screen ad the game runs no frames; the ad's time goes on, and the screen is drawn
    // all the same, so that its seconds count down (the game's picture stays as it was).
    app.PassTimeUnderAd(frameTime);
    renderer.Draw(app.runtime());
}

int FirstScene(const SceneRegistry& scenes) { return scenes.Find(kStartUpScene) ? kStartUpScene : kGameplayScene; }

int RunDesktop(const SceneRegistry& scenes, const DesktopOptions& options, std::ostream& err) {
    // One finger: touches come as mouse events, and the mouse makes no touches of its own.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(options.width, options.height, "Tesslin");
    } catch (const std::exception& e) {
        err << "tesslin: cannot open the game's window: " << e.what() << "\n";
        return 2;
    }
    // Without a sound device the game goes on silently.
    std::unique_ptr<SdlAudioDevice> sound;
    try {
        sound = std::make_unique<SdlAudioDevice>();
    } catch (const std::exception& e) {
        err << "tesslin: playing without sound (" << e.what() << ")\n";
    }
    // A controller that is plugged in rumbles with the game's haptic pulses.
    Controllers controllers;
    std::unique_ptr<DesktopHaptics> haptics;
    Host::HeadlessApp::Options launch;
    launch.data = options.data;
    launch.seed = options.seed;
    Sim::SimSettings sim = options.sim;
    launch.services.simSettings = &sim;
    Overlays overlays;
    window->renderer().SetOverlay([&](OverlayPainter& painter, int w, int h) { overlays.Draw(painter, w, h); });
    Host::HeadlessApp* launched = nullptr;  // the app below, once made
    launch.onRuntimeCreated = [&](Runtime& runtime) {
        window->Attach(runtime);
        overlays.Watch(dynamic_cast<Sim::SimulatedAndroid*>(&Android::Current()),
                       dynamic_cast<Sim::ConsentKitSim*>(Services::Current().consentKit),
                       launched ? &launched->adViewer() : nullptr);
        if (sound) runtime.System<AudioSystem>().SetDevice(sound.get());
        if (haptics) Haptics::Install(haptics.get());
    };
    Host::HeadlessApp app(scenes, launch);
    launched = &app;
    haptics = std::make_unique<DesktopHaptics>(app.haptics(), controllers);
    const float firstFrame = 1.f / 60.f;
    const int scene = options.scene.value_or(FirstScene(scenes));
    app.Launch(scene, firstFrame);
    if (options.screenshot) {
        // Start-up runs on the simulated clock (the same picture every time, however busy the
        // machine), until the frame in which the scene it opens is first drawn.
        const int limit = static_cast<int>(options.startUpLimit / firstFrame);
        for (int i = 0; scene == kStartUpScene && app.runtime().ActiveScene().buildIndex == kStartUpScene; ++i) {
            if (i == limit) {
                err << "tesslin: start-up did not open the game within " << options.startUpLimit
                    << " s: no screenshot written\n";
                app.Quit();
                return 2;
            }
            app.Frame(firstFrame);
        }
        window->Present();
        std::string error;
        bool written = window->Screenshot(*options.screenshot, error);
        if (!written) err << "tesslin: " << error << "\n";
        app.Quit();
        return written ? 0 : 2;
    }

    window->Present();
    Loop loop(*window, app, controllers, overlays);
    constexpr float kFlashSeconds = 0.2f;
    int hapticsSeen = app.haptics().pulses + app.haptics().vibrations;
    float flash = 0.f;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (loop.Poll()) {
        Runtime& runtime = app.runtime();
        const double target = 1.0 / (runtime.targetFrameRate > 0 ? runtime.targetFrameRate : 60);
        uint64_t now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / frequency;
        if (elapsed < target) {
            // Without a vertical sync (an offscreen or remote display) the loop keeps its own pace.
            SDL_Delay(static_cast<uint32_t>((target - elapsed) * 1000.0));
            now = SDL_GetPerformanceCounter();
            elapsed = static_cast<double>(now - last) / frequency;
        }
        last = now;
        // A stall (the window dragged, a debugger) is one capped frame, as on a phone.
        const float frameTime =
            static_cast<float>(std::min(elapsed, static_cast<double>(runtime.clock.maximumDeltaTime)));
        overlays.Update(runtime.clock.realtime);
        Advance(app, window->renderer(), frameTime);
        // The game is not heard under a full-screen ad, as a phone pauses the app's sound.
        if (sound) sound->Hold(app.AdCovers());
        // Each haptic pulse of the frame glows at the screen's edges, fading over a short while.
        const int felt = app.haptics().pulses + app.haptics().vibrations;
        if (felt != hapticsSeen) flash = 1.f;
        hapticsSeen = felt;
        window->renderer().SetEdgeFlash(flash);
        flash = std::max(0.f, flash - frameTime / kFlashSeconds);
        window->Present();
        if (runtime.quitRequested) break;
    }
    app.Quit();
    return 0;
}

}  // namespace Engine::Desktop

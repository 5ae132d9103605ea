#pragma once
// The SDL window with its OpenGL 3.3 core context, and the renderer that draws into it. Under
// SDL_VIDEODRIVER=offscreen the same code runs without a display and gives the same pixels.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/Display.h"
#include "platform/host/desktop/GlRenderer.h"

struct SDL_Window;

namespace Engine::Desktop {

// The font for texts: $TESSLIN_FONT, else DejaVu Sans Bold where Debian installs it.
std::string FontPath();

class Window : public Host::Display {
public:
    // Throws std::runtime_error with SDL's reason when no window or context can be made.
    Window(int width, int height, const std::string& title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's size in screen coordinates (the mouse's) and in framebuffer pixels.
    void Size(int& width, int& height) const;
    void DrawableSize(int& width, int& height) const;
    uint32_t id() const;

    // Lets the runtime draw into this window: its screen takes the window's pixel size and the
    // renderer joins its frame.
    void Attach(Runtime& runtime) override;
    // Keeps the runtime's screen at the window's pixel size (after a resize).
    void SyncScreen(Runtime& runtime) const;
    // Shows the last drawn frame (and keeps the window answering its system while a scenario plays).
    void Present() override;
    // Writes the last drawn frame as a PNG of the window's size; false with `error` set otherwise.
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;

    GlRenderer& renderer() { return *renderer_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace Engine::Desktop

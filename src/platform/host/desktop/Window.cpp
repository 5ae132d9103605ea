/*
 * Owns an SDL window, its OpenGL context and the renderer drawing into it, built in that order and
 * torn down in reverse. Attach gives a runtime the window's pixel size and adds the render system
 * that uses the renderer; Present then shows the finished frame, and Screenshot reads it back into
 * a PNG.
 */
#include "platform/host/desktop/Window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/host/desktop/Png.h"

namespace Engine::Desktop {

std::string FontPath() {
    // A variable that is set but empty counts as unset. A chosen path is returned without checking
    // that it exists.
    if (const char* chosen = std::getenv("TESSLIN_FONT"); chosen && *chosen) return chosen;
    for (const char* candidate :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"})
        if (std::filesystem::exists(candidate)) return candidate;
    throw std::runtime_error("DejaVu Sans Bold not found (install fonts-dejavu-core or set TESSLIN_FONT)");
}

namespace {

// Mesa's driver keeps some memory to the end and is unloaded before LeakSanitizer looks, so that
// its blocks show as an "unknown module" that no suppression can name. Loaded for good first, they
// keep the driver's name (tests/desktop/lsan.supp). Only sanitizer builds need it.
void KeepTheDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    // The static's initializer runs on the first call only, so further windows do not load the
    // libraries again.
    static const bool once = [] {
        // The handles are dropped on purpose, as RTLD_NODELETE keeps each library mapped. One that
        // is absent makes dlopen return null, which is harmless here.
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib/dri"})
            dlopen((std::string(folder) + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

Window::Window(int width, int height, const std::string& title) {
    KeepTheDriverLoaded();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    // These attributes must be set before the window is created, since SDL uses them to choose its
    // pixel format and context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw std::runtime_error("no OpenGL 3.3 context: " + why);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(1);
    try {
        // The renderer needs the context to be current already. If it throws, the destructor does
        // not run for the half-built window, so the handlers below release the context and window
        // by hand.
        renderer_ = std::make_unique<GlRenderer>(FontPath());
    } catch (...) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(window_);
        throw;
    }
}

Window::~Window() {
    // Released by hand while the context still exists; left to the member's own destruction, it
    // would go after the context was deleted.
    renderer_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
// Differs from Size on a high-density display: at a scale of 2, an 800 by 600 window has 1600 by
// 1200 pixels.
void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
uint32_t Window::id() const { return SDL_GetWindowID(window_); }

void Window::Attach(Runtime& runtime) {
    SyncScreen(runtime);
    runtime.AddSystem<RenderSystem>(runtime, *renderer_);
}

void Window::SyncScreen(Runtime& runtime) const { DrawableSize(runtime.screenWidth, runtime.screenHeight); }

void Window::Present() {
    int w = 0, h = 0;
    DrawableSize(w, h);
    renderer_->Present(w, h);
    SDL_GL_SwapWindow(window_);
    SDL_PumpEvents();
}

bool Window::Screenshot(const std::filesystem::path& file, std::string& error) {
    if (!renderer_->hasFrame()) {
        error = "nothing has been drawn yet";
        return false;
    }
    return WritePng(file, renderer_->ReadBack(), error);
}

}  // namespace Engine::Desktop

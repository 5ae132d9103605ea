#pragma once
// Draws what the engine holds, through OpenGL (3.3 core, kept to what OpenGL ES 3.0 also has, so a
// browser build can reuse it): the sky, then each camera in depth order in its viewport with the
// primitive meshes and the world-space canvases it shows, then the screen-space canvases on top.
// It reads engine data only and draws whatever pictures it is handed: a sprite name is looked up
// as a PictureSource in the resources (white when none is registered); texts are set in DejaVu
// Sans through SDL_ttf.
//
// A frame is drawn into an offscreen target of the runtime's screen size, so that the last drawn
// frame can be read back (screenshots, golden images) whatever the window system does with its
// buffers; Present copies it to the window.

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Picture.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/particles/ParticleSystem.h"

namespace Engine {
class Camera;
class Canvas;
class Graphic;
class Transform;
}  // namespace Engine

namespace Engine::Desktop {

class TextCache;

// What the host draws over a frame (the simulators' toasts and dialogs), in screen pixels with y up.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void Fill(const Rect& area, Color colour) = 0;
    // The text within the area, as large as its height allows and shrunk to its width, centred or
    // from its left edge, in the colour.
    virtual void Label(const std::string& text, const Rect& area, Color colour, bool centred) = 0;
    // The width in pixels of the text set `height` pixels high.
    virtual float Measure(const std::string& text, float height) = 0;
};

class GlRenderer {
public:
    // Needs a current OpenGL context; `fontPath` is the font file for texts.
    explicit GlRenderer(const std::string& fontPath);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the runtime's scene at its screen size into the offscreen target.
    void Draw(Runtime& runtime);
    // Copies the last drawn frame to the window's framebuffer of the given size, scaled to fit.
    void Present(int drawableWidth, int drawableHeight);
    // The last drawn frame, rows from the top; empty before the first.
    Picture ReadBack() const;
    bool hasFrame() const { return framesDrawn_ > 0; }
    // A haptic pulse felt as a phone would: the screen's edges glow for a moment, at this strength
    // (0 … 1) in the frames drawn from now on; the host fades it.
    void SetEdgeFlash(float strength) { edgeFlash_ = strength; }
    uint64_t framesDrawn() const { return framesDrawn_; }
    // The text sizes whose fonts are open now: those drawn or measured in the last two seconds'
    // frames or so.
    std::size_t openFonts() const;
    // Drawn over every frame from now on, after the haptic glow (none by default).
    using Overlay = std::function<void(OverlayPainter& painter, int width, int height)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

private:
    class ScreenPainter;
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Target {
        unsigned fbo = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };

    void EnsureTarget(int width, int height);
    void EnsureSkyTarget(int width, int height);
    const Texture& SpriteTexture(const std::string& sprite);
    void DrawSky(Runtime& runtime, const Camera* camera);
    void DrawCamera(Runtime& runtime, Camera& camera, bool first);
    void DrawCanvasTree(Runtime& runtime, Transform& node, const float* matrix, const Camera* camera, float alpha);
    void DrawGraphic(Graphic& graphic, const float* matrix, const Camera* camera, float alpha);
    void DrawParticles(ParticleSystem& particles, const float* matrix, float alpha);
    void DrawWorldParticles(Runtime& runtime, const Camera& camera, const glm::mat4& viewProjection);
    void DrawQuad(const float corners[4][3], unsigned texture, const float colour[4], int fillMode, float fill,
                  const float* matrix);

    struct SkyProgram {
        unsigned program = 0;
        int turn = -1, lens = -1, zenith = -1, horizon = -1, ground = -1, sunDirection = -1, sun = -1, sunCos = -1,
            cover = -1, clouds = -1, drift = -1, stars = -1;
    };

    unsigned program_ = 0;
    SkyProgram sky_;
    int uMvp_ = -1, uNormalMatrix_ = -1, uColor_ = -1, uLit_ = -1, uFillMode_ = -1, uFill_ = -1, uLight_ = -1,
        uTexture_ = -1;
    Mesh meshes_[5];
    Mesh quad_;
    static constexpr int kBatchFloats = 12;  // position, normal, uv, colour
    Mesh batch_;                             // indexCount: the indices its element store holds
    std::vector<float> batchVertices_;
    std::vector<Particle> particles_;
    Target target_;
    Target skyTarget_;  // the sky at half size (colour only)
    Texture white_;
    std::map<std::string, Texture> sprites_;
    std::unique_ptr<TextCache> texts_;
    std::vector<const Transform*> cameraRoots_;  // this frame's
    uint64_t framesDrawn_ = 0;
    int largestText_ = 1;  // pixels: the largest a text is set at (the frame's larger side)
    float edgeFlash_ = 0.f;
    Overlay overlay_;
};

// The renderer's place in the engine's frame: after LateUpdate, before end-of-frame routines.
class RenderSystem : public FrameSystem {
public:
    RenderSystem(Runtime& runtime, GlRenderer& renderer) : runtime_(runtime), renderer_(renderer) {}
    void Render() override { renderer_.Draw(runtime_); }

private:
    Runtime& runtime_;
    GlRenderer& renderer_;
};

}  // namespace Engine::Desktop

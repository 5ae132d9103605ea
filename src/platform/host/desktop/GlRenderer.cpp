/*
 * Draws a frame of the engine into an offscreen target of the screen's size, then copies it to the
 * window or reads it back as a picture. Draw fixes the order: the sky, the enabled cameras from
 * the lowest depth up (lit models, world particles, world-space canvases), the screen's canvases,
 * the edge flash and lastly the host's overlay. Flat pictures go through DrawQuad, which shares
 * one shader program and one small vertex buffer, while sprites and texts become textures that are
 * made on first use and cached by name or by text and size. The GL state is shared between the
 * steps, so a step that turns off depth writes, changes the blending or switches the program puts
 * it back for the next. A GL context has to be current from the constructor to the destructor, and
 * Present and ReadBack show nothing until a first Draw has filled the target.
 */
#include "platform/host/desktop/GlRenderer.h"

#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SkyMaterial.h"
#include "platform/engine/Transform.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Engine::Desktop {

namespace {

// One source for both stages and both dialects: only the first line differs ("#version 300 es"
// for OpenGL ES 3.0 / WebGL 2). Positions are highp in the vertex stage: mediump moves edges.
constexpr const char* kDesktopVersion = "#version 330 core\n";
// Fill mode 1 keeps the part of the quad left of uFill. Mode 2 keeps a clockwise sweep from the
// top: the middle of the right edge has d = (0.5, 0), a turn of 0.25, and the left edge gives
// -0.25, wrapped to 0.75, so a fill of 0.5 leaves the right half. The v coordinate is flipped
// because pictures are uploaded with their top row first while a quad's v grows upwards. Lit
// surfaces go from half brightness, facing away from the light, to full brightness.
constexpr const char* kShaderSource = R"(
#ifdef VERTEX_STAGE
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
layout(location = 2) in highp vec2 aUv;
layout(location = 3) in mediump vec4 aColor;
uniform highp mat4 uMvp;
uniform highp mat3 uNormalMatrix;
out highp vec2 vUv;
out mediump vec3 vNormal;
out mediump vec4 vColor;
void main() {
    vUv = aUv;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
#else
precision mediump float;
in highp vec2 vUv;
in mediump vec3 vNormal;
in mediump vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform int uFillMode;
uniform float uFill;
uniform vec3 uLight;
out vec4 oColor;
void main() {
    if (uFillMode == 1 && vUv.x > uFill) discard;
    if (uFillMode == 2) {
        vec2 d = vUv - vec2(0.5);
        float turn = atan(d.x, d.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > uFill) discard;
    }
    vec4 c = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * uColor * vColor;
    if (uLit == 1) {
        float light = 0.5 + 0.5 * max(dot(normalize(vNormal), uLight), 0.0);
        c.rgb *= light;
    }
    oColor = c;
}
#endif
)";

// The sky, drawn over the whole screen behind everything: each pixel looks along its own direction
// through the world's camera, so that the horizon, the sun and the clouds stay where the world puts
// them as the camera turns. Value noise from a hash (no textures), in highp: the directions of
// neighbouring pixels differ in the last digits.
constexpr const char* kSkySource = R"(
#ifdef VERTEX_STAGE
layout(location = 0) in highp vec3 aPosition;
out highp vec2 vNdc;
void main() {
    vNdc = aPosition.xy;
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
#else
precision highp float;
in highp vec2 vNdc;
uniform highp mat3 uTurn;
uniform highp vec2 uLens;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSun;
uniform float uSunCos;
uniform float uCover;
uniform vec3 uClouds;
uniform vec2 uDrift;
uniform float uStars;
out vec4 oColor;

float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float Fbm(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * Noise(p);
        p = p * 2.03 + vec2(17.0, 9.2);
        amplitude *= 0.5;
    }
    return sum / 0.97;
}

void main() {
    // The camera looks along +z with +x right and +y up (the engine's left-handed view).
    vec3 d = normalize(uTurn * vec3(vNdc * uLens, 1.0));
    float e = d.y;
    vec3 c;
    if (e >= 0.0)
        c = mix(uHorizon, uZenith, pow(e, 0.5));
    else
        c = mix(uHorizon, uGround, pow(min(-e * 3.0, 1.0), 0.5));
    // Haze: the air is thickest along the horizon.
    c = mix(c, min(uHorizon * 1.1 + vec3(0.05), vec3(1.0)), 0.55 * exp(-abs(e) * 28.0));
    float toSun = dot(d, uSunDirection);
    float glow = max(toSun, 0.0);
    c += uSun * (0.22 * pow(glow, 6.0) + 0.35 * pow(glow, 48.0)) * smoothstep(-0.15, 0.05, e);
    if (uStars > 0.0 && e > 0.0) {
        // Cells of about equal angle, a few of them holding a small round star somewhere inside.
        vec2 g = vec2(atan(d.z, d.x), asin(e)) * 80.0;
        vec2 cell = floor(g);
        vec2 at = vec2(Hash(cell + 3.1), Hash(cell + 5.7)) * 0.6 + 0.2;
        float star = step(1.0 - 0.06 * uStars, Hash(cell)) * smoothstep(0.16, 0.04, length(fract(g) - at));
        c += vec3(star * (0.55 + 0.45 * Hash(cell + 7.0))) * smoothstep(0.05, 0.35, e);
    }
    if (e > 0.0) {
        // Clouds on a high flat layer: far ones crowd towards the horizon and fade into its haze.
        vec2 uv = d.xz / (e + 0.08) * 0.7 + uDrift;
        float n = Fbm(uv);
        float cover = smoothstep(1.0 - uCover, 1.25 - uCover * 0.8, n) * smoothstep(0.0, 0.25, e);
        vec3 shade = uClouds * (0.78 + 0.3 * n) + uSun * 0.25 * pow(glow, 4.0);
        c = mix(c, min(shade, vec3(1.0)), cover * 0.9);
    }
    float disc = smoothstep(uSunCos - 0.00025, uSunCos + 0.00025, toSun);
    c = mix(c, vec3(1.0, 0.98, 0.9), disc * (1.0 - 0.6 * smoothstep(0.2, 0.0, e) * step(e, 0.0)));
    oColor = vec4(c, 1.0);
}
#endif
)";

// Throws with the driver's log when the stage does not compile, so a returned shader is usable.
// The caller owns it and deletes it after linking.
unsigned Compile(GLenum stage, const char* define, const char* source = kShaderSource) {
    unsigned shader = glCreateShader(stage);
    // The version has to come before anything else in GLSL, so the define that picks the stage
    // goes between it and the shared source.
    const char* parts[] = {kDesktopVersion, define, source};
    // With no lengths given, GL reads the three parts as null-terminated strings and joins them.
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return shader;
}

// ---- primitive meshes: position, normal, uv ----

struct MeshData {
    // Eight floats per vertex: position, normal, uv. The attribute offsets set in the
    // constructor's upload rely on this layout.
    std::vector<float> vertices;
    std::vector<uint16_t> indices;

    void Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // The index the next vertex will get. Indices are 16 bits wide, so a mesh has to stay within
    // 65536 vertices; the largest here, the sphere, has 17 * 25 = 425.
    uint16_t next() const { return static_cast<uint16_t>(vertices.size() / 8); }
    // Corners go around the quad, with uv (0,0), (0,1), (1,1), (1,0), and are split into the
    // triangles 0-1-2 and 0-2-3. One normal for the four corners gives a flat face.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        uint16_t i = next();
        Vertex(a, n, {0, 0});
        Vertex(b, n, {0, 1});
        Vertex(c, n, {1, 1});
        Vertex(d, n, {1, 0});
        indices.insert(indices.end(), {i, uint16_t(i + 1), uint16_t(i + 2), i, uint16_t(i + 2), uint16_t(i + 3)});
    }
};

// A unit cube around the origin. Each face has four vertices of its own, because a corner shared
// between faces could carry just one normal.
MeshData BoxData() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            // The face's normal lies on one axis and the two half edges on the other two, taken
            // cyclically: for axis 1 (y), u runs along z and v along x.
            glm::vec3 n(0.f), u(0.f), v(0.f);
            n[axis] = side;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            glm::vec3 c = n * h;
            // Both sides of an axis use the same u and v, so opposite faces wind in opposite
            // senses. The mesh depends on face culling being off, as Draw sets it.
            m.Quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    return m;
}

// A 1 by 1 square in the xz plane through the origin, facing up.
MeshData PlaneData() {
    MeshData m;
    m.Quad({-0.5f, 0.f, -0.5f}, {-0.5f, 0.f, 0.5f}, {0.5f, 0.f, 0.5f}, {0.5f, 0.f, -0.5f}, {0.f, 1.f, 0.f});
    return m;
}

// A prism around y: smooth sides for a cylinder, flat ones for the hexagonal prism.
MeshData PrismData(int sides, bool smooth) {
    // The side faces come first, four vertices each, then the two caps. For 6 sides that is 24 + 2
    // * 8 = 40 vertices and 36 + 36 = 72 indices.
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    // The rim point i at height 0, on a circle of radius 0.5. Point `sides` falls on point 0 again
    // and closes the ring.
    auto at = [&](int i) {
        float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        return glm::vec3(r * std::cos(a), 0.f, r * std::sin(a));
    };
    for (int i = 0; i < sides; ++i) {
        glm::vec3 p0 = at(i), p1 = at(i + 1);
        // Smooth sides take the direction from the axis at each edge, so neighbouring faces shade
        // alike where they meet. Flat ones take the direction of the face's middle, p0 + p1, for
        // both edges.
        glm::vec3 n0 = smooth ? glm::normalize(p0) : glm::normalize(p0 + p1), n1 = smooth ? glm::normalize(p1) : n0;
        uint16_t base = m.next();
        m.Vertex(p0 + glm::vec3(0, -h, 0), n0, {0, 0});
        m.Vertex(p0 + glm::vec3(0, h, 0), n0, {0, 1});
        m.Vertex(p1 + glm::vec3(0, h, 0), n1, {1, 1});
        m.Vertex(p1 + glm::vec3(0, -h, 0), n1, {1, 0});
        m.indices.insert(m.indices.end(),
                         {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    // A cap is a fan around its centre. Its vertices repeat the rim's positions because the
    // normals point along y here instead of outwards.
    for (float side : {-1.f, 1.f}) {
        uint16_t centre = m.next();
        m.Vertex({0.f, side * h, 0.f}, {0.f, side, 0.f}, {0.5f, 0.5f});
        // One rim vertex more than there are sides: the last triangle of the fan uses centre + 2 +
        // i with i = sides - 1, which is this repeated first point.
        for (int i = 0; i <= sides; ++i) {
            glm::vec3 p = at(i);
            m.Vertex(p + glm::vec3(0, side * h, 0), {0.f, side, 0.f}, {0.5f + p.x, 0.5f + p.z});
        }
        for (int i = 0; i < sides; ++i)
            m.indices.insert(m.indices.end(), {centre, uint16_t(centre + 1 + i), uint16_t(centre + 2 + i)});
    }
    return m;
}

// A sphere of radius 0.5 built from rings of latitude, from the top pole (theta 0) down to the
// bottom one.
MeshData SphereData() {
    MeshData m;
    const int rings = 16, segments = 24;
    // Both loops include their end. The last column lies on the first in space but has u = 1
    // instead of 0, so a texture closes at the seam without running backwards.
    for (int y = 0; y <= rings; ++y)
        for (int x = 0; x <= segments; ++x) {
            float v = static_cast<float>(y) / rings, u = static_cast<float>(x) / segments;
            float theta = v * std::numbers::pi_v<float>, phi = u * 2.f * std::numbers::pi_v<float>;
            glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // On a sphere around the origin the normal is the position's direction, so it serves
            // for both. The texture's v is 1 at the top pole.
            m.Vertex(n * 0.5f, n, {u, 1.f - v});
        }
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < segments; ++x) {
            auto i = static_cast<uint16_t>(y * (segments + 1) + x);
            // A ring holds segments + 1 = 25 vertices, so j lies directly below i on the next
            // ring.
            auto j = static_cast<uint16_t>(i + segments + 1);
            m.indices.insert(m.indices.end(), {i, j, uint16_t(i + 1), uint16_t(i + 1), j, uint16_t(j + 1)});
        }
    return m;
}

glm::vec3 G(Vector3 v) { return {v.x, v.y, v.z}; }
// glm's quaternion constructor takes w first.
glm::quat G(Quaternion q) { return {q.w, q.x, q.y, q.z}; }

// The engine's view: +z forward, +x right, +y up (left-handed), as Camera::WorldToScreenPoint
// projects it; OpenGL's clip space is left-handed too, so nothing is mirrored.
glm::mat4 ViewMatrix(const Camera& camera) {
    // The inverse of the camera's placement: move the world by minus the position, then turn it
    // back. The conjugate is the inverse only for a unit quaternion, and the transform's scale is
    // left out.
    const Transform* t = camera.transform();
    return glm::mat4_cast(glm::conjugate(G(t->rotation()))) * glm::translate(glm::mat4(1.f), -G(t->position()));
}

glm::mat4 ProjectionMatrix(const Camera& camera) {
    // Worked out in doubles and narrowed at the end, since far and near planes can differ by
    // orders of magnitude. The indices of m are column first, then row.
    const double n = camera.nearClipPlane, f = camera.farClipPlane;
    const double aspect = camera.aspect();
    glm::mat4 m(0.f);
    if (camera.orthographic) {
        // orthographicSize is half the height of the view in world units. Depth maps linearly, n
        // to -1 and f to 1.
        const double halfH = camera.orthographicSize, halfW = halfH * aspect;
        m[0][0] = static_cast<float>(1.0 / halfW);
        m[1][1] = static_cast<float>(1.0 / halfH);
        m[2][2] = static_cast<float>(2.0 / (f - n));
        m[3][2] = static_cast<float>(-(f + n) / (f - n));
        m[3][3] = 1.f;
    } else {
        // The field of view is the vertical one, in degrees; the width follows from the aspect.
        const double t = std::tan(camera.fieldOfView * 0.5 * std::numbers::pi / 180.0);
        m[0][0] = static_cast<float>(1.0 / (aspect * t));
        m[1][1] = static_cast<float>(1.0 / t);
        // These two terms, divided by w, take the near plane to -1 and the far one to 1. With n =
        // 1 and f = 3 they are 2 and -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3
        // = 1.
        m[2][2] = static_cast<float>((f + n) / (f - n));
        m[3][2] = static_cast<float>(-2.0 * f * n / (f - n));
        // Makes w the distance along +z, positive in front of the camera, which is what shrinks
        // far things.
        m[2][3] = 1.f;
    }
    return m;
}

// The camera the sky is seen through: the world's, i.e. the first perspective camera that draws
// (the board's camera is orthographic and shows no sky of its own). Without one the sky is seen
// level, as from a phone held upright.
const Camera* SkyCamera(const std::vector<Camera*>& cameras) {
    // "First" means the order of the list handed in; Draw sorts it by depth before it asks, so the
    // lowest perspective camera wins.
    for (const Camera* camera : cameras)
        if (camera->isActiveAndEnabled() && !camera->orthographic) return camera;
    return nullptr;
}

// Where the canvases of the screen sort: by order, then by creation.
bool OverlayBefore(const Canvas* a, const Canvas* b) {
    // Breaking ties by instance id matters because the lists are sorted with std::sort, which is
    // not stable: without it, canvases of equal order could swap places between frames.
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace

// ---------------------------------------------------------------- texts

// Texts set once per text and size, white with a dark edge (the colour tints the white), kept while
// they are drawn and dropped a while after they were last used.
class TextCache {
public:
    // A texture of 0 means that no picture could be made; Get does not store such an entry.
    struct Entry {
        unsigned texture = 0;
        int width = 0, height = 0;  // pixels, edge included
        uint64_t lastUsed = 0;
    };

    explicit TextCache(std::string fontPath) : path_(std::move(fontPath)) {
        // Fonts are opened later, on demand, so a missing font file shows up at the first text
        // rather than here.
        if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    }
    ~TextCache() {
        // Needs the GL context, and the fonts have to be closed before TTF_Quit ends the library
        // they belong to.
        for (auto& [key, e] : entries_)
            glDeleteTextures(1, &e.texture);
        for (auto& [size, face] : fonts_) {
            TTF_CloseFont(face.fill);
            TTF_CloseFont(face.edge);
        }
        TTF_Quit();
    }

    // The width in pixels of the text set at `pixels`.
    // The width in pixels of the text's longest line set at `pixels`.
    int Measure(const std::string& text, int pixels) {
        // The width leaves out the dark edge; callers add 2 * Edge(pixels) before comparing it
        // with a box. Widths are remembered apart from the pictures because a text is often
        // measured at one size and then drawn at a smaller one.
        auto key = std::make_pair(text, pixels);
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int widest = 0;
        for (const std::string& line : Lines(text)) {
            int w = 0, h = 0;
            TTF_SizeUTF8(Font(pixels).first, line.c_str(), &w, &h);
            widest = std::max(widest, w);
        }
        return widths_[key] = widest;
    }
    // The distance in pixels from one line to the next at `pixels`.
    int LineStep(int pixels) { return TTF_FontLineSkip(Font(pixels).first); }

    // A text's lines: it breaks at each newline, as a label of the engine does.
    static std::vector<std::string> Lines(const std::string& text) {
        // The result has at least one line, even for an empty text. "a\n\nb" gives "a", "" and
        // "b", and a newline at the end adds an empty last line, so that places are counted as
        // written.
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        lines.push_back(text.substr(from));
        return lines;
    }

    // `frame` is the number of the frame being drawn, framesDrawn_ + 1, which is the number Sweep
    // gets at its end. The pointer stays good until a Sweep drops the entry; map nodes do not move
    // when others are added. Null means that there is no picture, and the next call tries again.
    const Entry* Get(const std::string& text, int pixels, uint64_t frame) {
        auto key = std::make_pair(text, pixels);
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            Entry e = Make(text, pixels);
            if (!e.texture) return nullptr;
            it = entries_.emplace(key, e).first;
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    void Sweep(uint64_t frame) {
        // Set on every call, before the early return, because Font stamps the faces it hands out
        // with it.
        frame_ = frame;
        // The tables are looked through on every 60th frame. A text last used in frame 100 is 80
        // frames old at frame 180 and stays; at 240 it is 140 frames old and goes.
        if (frame % 60 != 0) return;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (frame - it->second.lastUsed > 120) {
                glDeleteTextures(1, &it->second.texture);
                // erase returns the following entry, so the loop steps forward by itself in the
                // other branch only.
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        // A label coming up to the camera is set at a new size nearly every frame, and each size is
        // a font of its own (about 180 kB with its glyphs): the sizes no longer in use are closed.
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            // Only a call of Font renews this stamp, not a width or picture found in its table. A
            // label that stands still may therefore lose its font while its texture lives on; Font
            // opens the size again when it is needed.
            if (frame - it->second.lastUsed > 120) {
                TTF_CloseFont(it->second.fill);
                TTF_CloseFont(it->second.edge);
                it = fonts_.erase(it);
            } else {
                ++it;
            }
        }
        // Widths carry no time of use, so the table is emptied as a whole when it grows past the
        // limit and fills again from the texts still measured.
        if (widths_.size() > 4096) widths_.clear();
    }

    // Counts sizes; each holds two open font handles.
    std::size_t openFonts() const { return fonts_.size(); }

    // The thickness of the dark edge: a twelfth of the size, at least one pixel (48 gives 4, 10
    // gives 1). The outline, the offset of the white face and the widths added by callers have to
    // agree on it.
    static int Edge(int pixels) { return std::max(1, pixels / 12); }

private:
    // Two handles of the same file at the same size, since SDL_ttf keeps the outline as a setting
    // of the handle: one draws the plain letters, the other the thickened ones.
    struct Face {
        TTF_Font* fill = nullptr;
        TTF_Font* edge = nullptr;
        uint64_t lastUsed = 0;
    };

    // Opens the size on first use and throws if that fails, after closing whichever of the two
    // handles did open. Callers must not close the handles or keep them past a Sweep.
    std::pair<TTF_Font*, TTF_Font*> Font(int pixels) {
        auto it = fonts_.find(pixels);
        if (it == fonts_.end()) {
            TTF_Font* fill = TTF_OpenFont(path_.c_str(), pixels);
            TTF_Font* edge = TTF_OpenFont(path_.c_str(), pixels);
            if (!fill || !edge) {
                if (fill) TTF_CloseFont(fill);
                if (edge) TTF_CloseFont(edge);
                throw std::runtime_error("cannot open the font " + path_ + ": " + TTF_GetError());
            }
            TTF_SetFontOutline(edge, Edge(pixels));
            it = fonts_.emplace(pixels, Face{fill, edge, 0}).first;
        }
        it->second.lastUsed = frame_;
        return {it->second.fill, it->second.edge};
    }

    // One line: its white face over its dark edge, on a surface of the edge's size.
    SDL_Surface* RenderLine(const std::string& line, int pixels) {
        // The result belongs to the caller, who frees it; null when either of the two pictures
        // could not be rendered or converted.
        auto [fill, edge] = Font(pixels);
        SDL_Surface* front = TTF_RenderUTF8_Blended(fill, line.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* back = TTF_RenderUTF8_Blended(edge, line.c_str(), SDL_Color{20, 20, 30, 230});
        SDL_Surface* canvas = nullptr;
        if (front && back) {
            // Converted to bytes in the order R, G, B, A, which is how Make hands them to GL_RGBA
            // with unsigned bytes.
            canvas = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
            // The outlined text reaches the edge's thickness further out on each side, so the
            // white one is moved in by that much to sit in its middle.
            SDL_Rect at{Edge(pixels), Edge(pixels), front->w, front->h};
            if (canvas) SDL_BlitSurface(front, nullptr, canvas, &at);
        }
        if (front) SDL_FreeSurface(front);
        if (back) SDL_FreeSurface(back);
        return canvas;
    }

    // The text's picture: a line as it is, more lines each centred under the one before.
    SDL_Surface* Render(const std::string& text, int pixels) {
        const std::vector<std::string> lines = Lines(text);
        if (lines.size() == 1) return RenderLine(text, pixels);
        std::vector<SDL_Surface*> rendered;
        int width = 0, height = 0;
        // Lines advance by the font's own line step, not by the height of their pictures, which
        // include the edge and may overlap a little.
        const int step = LineStep(pixels);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // An empty line has no picture, only its place.
            SDL_Surface* line = lines[i].empty() ? nullptr : RenderLine(lines[i], pixels);
            // A null is kept for an empty line too, so that the index in `rendered` remains the
            // line's number and gives its height below.
            rendered.push_back(line);
            if (!line) continue;
            width = std::max(width, line->w);
            // The bottom of the lowest picture: with a step of 30 and pictures 34 high, three
            // lines need 2 * 30 + 34 = 94.
            height = std::max(height, static_cast<int>(i) * step + line->h);
        }
        // A text of nothing but newlines has width 0 and ends as null, hence without a texture. A
        // new SDL surface starts zeroed, so what no line covers is transparent.
        SDL_Surface* canvas =
            width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            if (!rendered[i]) continue;
            if (canvas) {
                // Blended rather than copied, so the transparent margin of one line does not wipe
                // out the lower edge of the line above where they overlap.
                SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_BLEND);
                SDL_Rect at{(width - rendered[i]->w) / 2, static_cast<int>(i) * step, rendered[i]->w, rendered[i]->h};
                SDL_BlitSurface(rendered[i], nullptr, canvas, &at);
            }
            // Freed whether or not there was a canvas to copy it to.
            SDL_FreeSurface(rendered[i]);
        }
        return canvas;
    }

    Entry Make(const std::string& text, int pixels) {
        Entry e;
        // Without a surface the entry goes back with texture 0, which Get takes as no picture.
        if (SDL_Surface* canvas = Render(text, pixels)) {
            e.width = canvas->w;
            e.height = canvas->h;
            // A surface's rows may be padded to a pitch wider than their pixels, while the upload
            // expects them packed; hence the copy row by row.
            std::vector<uint8_t> rows(static_cast<std::size_t>(e.width) * e.height * 4);
            SDL_LockSurface(canvas);
            for (int y = 0; y < e.height; ++y)
                std::memcpy(&rows[static_cast<std::size_t>(y) * e.width * 4],
                            static_cast<uint8_t*>(canvas->pixels) + static_cast<std::ptrdiff_t>(y) * canvas->pitch,
                            static_cast<std::size_t>(e.width) * 4);
            SDL_UnlockSurface(canvas);
            SDL_FreeSurface(canvas);
            glGenTextures(1, &e.texture);
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            // The default minifying filter wants mipmaps, and a texture without them would count
            // as incomplete. Clamping keeps the opposite border from bleeding in at the edges.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return e;
    }

    std::string path_;
    uint64_t frame_ = 0;  // the last frame drawn
    // By size in pixels.
    std::map<int, Face> fonts_;
    // By text and size; the colour is no part of the key, as it is applied when the quad is drawn.
    std::map<std::pair<std::string, int>, Entry> entries_;
    std::map<std::pair<std::string, int>, int> widths_;
};

// ---------------------------------------------------------------- set-up

GlRenderer::GlRenderer(const std::string& fontPath) {
    // The define selects the vertex half of the source; without it, the bare newline leaves the
    // fragment half.
    unsigned vs = Compile(GL_VERTEX_SHADER, "#define VERTEX_STAGE 1\n");
    unsigned fs = Compile(GL_FRAGMENT_SHADER, "\n");
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting only marks the shaders: GL keeps them as long as the program they are attached to
    // lives.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader program did not link");
    // The names have to match the shader source. A name GL does not find gives -1, and setting a
    // uniform at -1 is silently ignored, so a misspelling shows as a wrong picture and not as an
    // error.
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uNormalMatrix_ = glGetUniformLocation(program_, "uNormalMatrix");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLit_ = glGetUniformLocation(program_, "uLit");
    uFillMode_ = glGetUniformLocation(program_, "uFillMode");
    uFill_ = glGetUniformLocation(program_, "uFill");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uTexture_ = glGetUniformLocation(program_, "uTexture");

    // The sky has a program of its own; DrawSky switches to it and back to program_, which the
    // other drawing code expects to be in use.
    unsigned skyVs = Compile(GL_VERTEX_SHADER, "#define VERTEX_STAGE 1\n", kSkySource);
    unsigned skyFs = Compile(GL_FRAGMENT_SHADER, "\n", kSkySource);
    sky_.program = glCreateProgram();
    glAttachShader(sky_.program, skyVs);
    glAttachShader(sky_.program, skyFs);
    glLinkProgram(sky_.program);
    glDeleteShader(skyVs);
    glDeleteShader(skyFs);
    glGetProgramiv(sky_.program, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("sky shader program did not link");
    sky_.turn = glGetUniformLocation(sky_.program, "uTurn");
    sky_.lens = glGetUniformLocation(sky_.program, "uLens");
    sky_.zenith = glGetUniformLocation(sky_.program, "uZenith");
    sky_.horizon = glGetUniformLocation(sky_.program, "uHorizon");
    sky_.ground = glGetUniformLocation(sky_.program, "uGround");
    sky_.sunDirection = glGetUniformLocation(sky_.program, "uSunDirection");
    sky_.sun = glGetUniformLocation(sky_.program, "uSun");
    sky_.sunCos = glGetUniformLocation(sky_.program, "uSunCos");
    sky_.cover = glGetUniformLocation(sky_.program, "uCover");
    sky_.clouds = glGetUniformLocation(sky_.program, "uClouds");
    sky_.drift = glGetUniformLocation(sky_.program, "uDrift");
    sky_.stars = glGetUniformLocation(sky_.program, "uStars");

    // Puts a mesh into buffers of its own behind a vertex array object. Attribute 3, the colour,
    // is not enabled, so these meshes read the constant white set further down.
    auto upload = [](const MeshData& data, bool dynamic) {
        Mesh mesh;
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.ibo);
        // The index buffer's binding is recorded in the vertex array, unlike that of the vertex
        // buffer, so it has to be bound while mesh.vao is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // 32 bytes per vertex: the position at byte 0, the normal at 12, the uv at 24.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        mesh.indexCount = static_cast<int>(data.indices.size());
        return mesh;
    };
    // The slot is the enum's value, the same index that DrawCamera looks a renderer's mesh up
    // with.
    meshes_[static_cast<int>(PrimitiveType::Box)] = upload(BoxData(), false);
    meshes_[static_cast<int>(PrimitiveType::HexagonalPrism)] = upload(PrismData(6, false), false);
    meshes_[static_cast<int>(PrimitiveType::Cylinder)] = upload(PrismData(32, true), false);
    meshes_[static_cast<int>(PrimitiveType::Sphere)] = upload(SphereData(), false);
    meshes_[static_cast<int>(PrimitiveType::Plane)] = upload(PlaneData(), false);
    // Just the index order of this quad matters later: DrawQuad and DrawSky replace its vertices
    // each time and keep the two triangles.
    MeshData quad;
    quad.Quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, -1});
    quad_ = upload(quad, true);
    // The world's particles in one draw per camera: corners with their own colours (the other meshes
    // take the attribute's constant white, set again after each batch).
    glGenVertexArrays(1, &batch_.vao);
    glBindVertexArray(batch_.vao);
    glGenBuffers(1, &batch_.vbo);
    glGenBuffers(1, &batch_.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, batch_.vbo);
    // Recorded in batch_.vao, so DrawWorldParticles can refill the indices once it has bound that
    // vertex array. Both buffers are still empty here, with indexCount telling how many indices
    // have been stored.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch_.ibo);
    const GLsizei batchStride = kBatchFloats * sizeof(float);
    for (unsigned attribute = 0; attribute < 4; ++attribute)
        glEnableVertexAttribArray(attribute);
    // Offsets of 0, 3, 6 and 8 floats for position, normal, uv and colour, in the order in which
    // DrawWorldParticles appends them.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, batchStride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, batchStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, batchStride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, batchStride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    // A constant attribute value belongs to the context and not to a vertex array, so one call
    // serves the meshes that have no colour array.
    glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);

    // Lets plain coloured shapes use the same shader as pictures: sampling white leaves the
    // uniform colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_.width = white_.height = 1;
    glGenTextures(1, &white_.id);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    texts_ = std::make_unique<TextCache>(fontPath);
}

std::size_t GlRenderer::openFonts() const { return texts_ ? texts_->openFonts() : 0; }

GlRenderer::~GlRenderer() {
    // Dropped first, by hand, while the GL context it deletes its textures from is still in use.
    texts_.reset();
    // Sprites without a picture share the id of white_, so that id can be deleted more than once;
    // GL ignores names that no longer exist.
    for (auto& [name, t] : sprites_)
        glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_.id);
    for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &meshes_[4], &quad_, &batch_}) {
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
        glDeleteVertexArrays(1, &m->vao);
    }
    // An fbo of 0 means that the target was never made.
    if (target_.fbo) {
        glDeleteFramebuffers(1, &target_.fbo);
        glDeleteRenderbuffers(1, &target_.colour);
        glDeleteRenderbuffers(1, &target_.depth);
    }
    if (skyTarget_.fbo) {
        glDeleteFramebuffers(1, &skyTarget_.fbo);
        glDeleteRenderbuffers(1, &skyTarget_.colour);
    }
    glDeleteProgram(program_);
    glDeleteProgram(sky_.program);
}

void GlRenderer::EnsureTarget(int width, int height) {
    // Called on each Draw and does work only when the size changed. New storage has no defined
    // contents, so the last picture is lost until the frame is drawn again.
    if (target_.fbo && target_.width == width && target_.height == height) return;
    if (target_.fbo) {
        glDeleteFramebuffers(1, &target_.fbo);
        glDeleteRenderbuffers(1, &target_.colour);
        glDeleteRenderbuffers(1, &target_.depth);
    }
    target_.width = width;
    target_.height = height;
    glGenFramebuffers(1, &target_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    // Renderbuffers are enough, as the frame is copied and read back but not sampled as a texture.
    glGenRenderbuffers(1, &target_.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.colour);
    glGenRenderbuffers(1, &target_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the offscreen frame is incomplete");
}

void GlRenderer::EnsureSkyTarget(int width, int height) {
    // Like EnsureTarget, but without a depth buffer: the sky is drawn with the depth test off. It
    // leaves its framebuffer bound, which DrawSky has to undo.
    if (skyTarget_.fbo && skyTarget_.width == width && skyTarget_.height == height) return;
    if (skyTarget_.fbo) {
        glDeleteFramebuffers(1, &skyTarget_.fbo);
        glDeleteRenderbuffers(1, &skyTarget_.colour);
    }
    skyTarget_.width = width;
    skyTarget_.height = height;
    glGenFramebuffers(1, &skyTarget_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, skyTarget_.fbo);
    glGenRenderbuffers(1, &skyTarget_.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, skyTarget_.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, skyTarget_.colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the sky's frame is incomplete");
}

const GlRenderer::Texture& GlRenderer::SpriteTexture(const std::string& sprite) {
    // An image without a sprite is a plain coloured rectangle.
    if (sprite.empty()) return white_;
    auto it = sprites_.find(sprite);
    if (it != sprites_.end()) return it->second;
    const PictureSource* source = Resources::Load<PictureSource>(sprite);
    // A missing or empty picture is remembered as white too, so that the search is not repeated
    // each frame. A name's picture is drawn once and kept for the renderer's life.
    if (!source || !source->draw) return sprites_[sprite] = white_;
    Picture picture = source->draw();
    if (picture.width <= 0 || picture.height <= 0) return sprites_[sprite] = white_;
    Texture t;
    t.width = picture.width;
    t.height = picture.height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    // Large pictures are often shown small, and averaging them through mipmaps keeps them from
    // flickering and showing jagged edges.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sprites_[sprite] = t;
}

// ---------------------------------------------------------------- the host's overlays

class GlRenderer::ScreenPainter : public OverlayPainter {
public:
    // Borrows Draw's projection matrix, so a painter must not outlive the overlay call it was made
    // for.
    ScreenPainter(GlRenderer& renderer, const float* screen) : r_(renderer), screen_(screen) {}

    void Fill(const Rect& a, Color c) override {
        const float quad[4][3] = {
            {a.xMin(), a.yMin(), 0}, {a.xMin(), a.yMax(), 0}, {a.xMax(), a.yMax(), 0}, {a.xMax(), a.yMin(), 0}};
        const float colour[4] = {c.r, c.g, c.b, c.a};
        r_.DrawQuad(quad, r_.white_.id, colour, 0, 1.f, screen_);
    }

    void Label(const std::string& text, const Rect& a, Color c, bool centred) override {
        // Boxes under two pixels are too small to show a text.
        if (text.empty() || a.width < 2.f || a.height < 2.f) return;
        // Letters are set at four fifths of the box's height and shrunk in proportion when too
        // wide. A height of 40 gives size 32 with an edge of 2; a text 300 wide then measures 304,
        // and in a box of 152 it is set at 32 * 152 / 304 = 16.
        int size = std::max(6, static_cast<int>(a.height * 0.8f));
        const int measured = r_.texts_->Measure(text, size) + 2 * TextCache::Edge(size);
        if (static_cast<float>(measured) > a.width) size = std::max(6, static_cast<int>(size * a.width / measured));
        const TextCache::Entry* e = r_.texts_->Get(text, size, r_.framesDrawn_ + 1);
        if (!e) return;
        const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
        // A text that is not centred starts at the left side; vertically it sits in the middle
        // either way.
        const float x0 = centred ? a.center().x - w * 0.5f : a.xMin();
        const float y0 = a.center().y - h * 0.5f;
        const float quad[4][3] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
        const float colour[4] = {c.r, c.g, c.b, c.a};
        r_.DrawQuad(quad, e->texture, colour, 0, 1.f, screen_);
    }

    float Measure(const std::string& text, float height) override {
        // Follows Label's rule for the size before shrinking, so a box of the returned width and
        // the same height shows the text without shrinking it.
        const int size = std::max(6, static_cast<int>(height * 0.8f));
        return static_cast<float>(r_.texts_->Measure(text, size) + 2 * TextCache::Edge(size));
    }

private:
    GlRenderer& r_;
    const float* screen_;
};

// ---------------------------------------------------------------- the frame

void GlRenderer::Draw(Runtime& runtime) {
    // A window of no size still gets a 1 by 1 target, since a framebuffer with a zero side is not
    // complete.
    const int width = std::max(runtime.screenWidth, 1), height = std::max(runtime.screenHeight, 1);
    EnsureTarget(width, height);
    // The largest size in pixels at which DrawGraphic sets a font; bigger labels are stretched
    // from it.
    largestText_ = std::min(std::max(width, height), 2048);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the depth mask, so both are reset before it; otherwise part of
    // the last frame could stay.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.14f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The alpha has factors of its own so that it adds up as coverage, instead of being multiplied
    // by itself where something transparent is drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Points towards the light, in world space, as the normals are after uNormalMatrix.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.4f));
    glUniform3f(uLight_, light.x, light.y, light.z);

    // Cameras from the lowest depth up; equal depths in creation order.
    std::vector<Camera*> cameras = Camera::AllCameras(runtime);
    // Stable, so that cameras of equal depth keep the order in which they were listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    DrawSky(runtime, SkyCamera(cameras));
    // Taken from the whole list before the check for enabled cameras: the tree of a listed camera
    // that is switched off stays out of the other cameras' views too. DrawCamera and
    // DrawWorldParticles read it.
    cameraRoots_.clear();
    for (Camera* camera : cameras)
        cameraRoots_.push_back(camera->transform()->root());
    bool first = true;
    for (Camera* camera : cameras) {
        if (!camera->isActiveAndEnabled()) continue;
        DrawCamera(runtime, *camera, first);
        first = false;
    }

    // The screen's own canvases over everything, in screen pixels.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // Root canvases only: a nested one is reached through its root's tree and would otherwise be
    // drawn twice.
    std::vector<Canvas*> overlays;
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() &&
            canvas->renderMode == RenderMode::ScreenSpaceOverlay)
            overlays.push_back(canvas);
    std::sort(overlays.begin(), overlays.end(), OverlayBefore);
    // One unit is one pixel, with y from the bottom. The wide depth range keeps elements moved
    // along z from being clipped away.
    const glm::mat4 screen =
        glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -100000.f, 100000.f);
    for (Canvas* canvas : overlays)
        DrawCanvasTree(runtime, *canvas->transform(), glm::value_ptr(screen), nullptr, 1.f);
    if (edgeFlash_ > 0.f) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // A fortieth of the shorter side, at least 6 pixels: 13.5 on a 540 by 960 screen.
        const float band = std::max(6.f, 0.025f * std::min(w, h));
        const float colour[4] = {1.f, 0.85f, 0.55f, 0.6f * std::min(edgeFlash_, 1.f)};
        // As x0, y0, x1, y1. The bands overlap in the corners, where the added light is therefore
        // doubled.
        const float bands[4][4] = {{0, 0, w, band}, {0, h - band, w, h}, {0, 0, band, h}, {w - band, 0, w, h}};
        // A glow adds light to what is under it, so that it shows over a bright sky as well.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        for (const auto& b : bands) {
            const float quad[4][3] = {{b[0], b[1], 0}, {b[0], b[3], 0}, {b[2], b[3], 0}, {b[2], b[1], 0}};
            DrawQuad(quad, white_.id, colour, 0, 1.f, glm::value_ptr(screen));
        }
        // Back to the usual blending for the overlay; Draw would set it again only at the next
        // frame.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    if (overlay_) {
        // Drawn last, so it covers the game and the flash.
        ScreenPainter painter(*this, glm::value_ptr(screen));
        overlay_(painter, width, height);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Counted before the sweep: texts used in this frame were stamped framesDrawn_ + 1, which now
    // equals the number passed on, so their age is 0.
    ++framesDrawn_;
    texts_->Sweep(framesDrawn_);
}

void GlRenderer::DrawSky(Runtime& runtime, const Camera* camera) {
    const std::string& name = RenderSettings::skybox();
    // Without a skybox the clear colour remains the background.
    if (name.empty()) return;
    glDisable(GL_DEPTH_TEST);
    // The corners of clip space, so they cover the viewport without a projection; the order is the
    // one the quad's indices expect.
    const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const SkyMaterial* sky = Resources::Load<SkyMaterial>(name);
    if (!sky) {
        // A sky given as a picture is a backdrop over the whole screen.
        if (!Resources::Load<PictureSource>(name)) return;
        const float colour[4] = {1, 1, 1, 1};
        // The corners are in clip space already, so the matrix must leave them as they are.
        const glm::mat4 identity(1.f);
        DrawQuad(corners, SpriteTexture(name).id, colour, 0, 1.f, glm::value_ptr(identity));
        return;
    }
    // The camera's turn and lens over the whole screen (the sky is behind every viewport), without
    // its place: the sky is infinitely far.
    const float aspect =
        static_cast<float>(runtime.screenWidth) / static_cast<float>(std::max(runtime.screenHeight, 1));
    // Half the height of the view at distance 1. At 60 degrees it is tan(30°) = 0.577, and the
    // width then follows from the aspect: 0.325 on a 540 by 960 screen.
    const float halfHeight = std::tan(glm::radians((camera ? camera->fieldOfView : 60.f) * 0.5f));
    const glm::mat3 turn = camera ? glm::mat3_cast(G(camera->transform()->rotation())) : glm::mat3(1.f);
    // The tiny lift keeps a direction of zero from being normalised into invalid numbers; it
    // becomes straight up.
    const glm::vec3 sun = glm::normalize(G(sky->sunDirection) + glm::vec3(0.f, 1e-6f, 0.f));
    const float seconds = static_cast<float>(runtime.clock.time);
    // The sky changes slowly across the screen: it is worked out at half the size in each direction
    // and spread over the frame, a quarter of the cost per frame (the noise is the costly part).
    const int skyW = std::max(1, (runtime.screenWidth + 1) / 2), skyH = std::max(1, (runtime.screenHeight + 1) / 2);
    EnsureSkyTarget(skyW, skyH);
    glBindFramebuffer(GL_FRAMEBUFFER, skyTarget_.fbo);
    glViewport(0, 0, skyW, skyH);
    glUseProgram(sky_.program);
    glUniformMatrix3fv(sky_.turn, 1, GL_FALSE, glm::value_ptr(turn));
    glUniform2f(sky_.lens, halfHeight * aspect, halfHeight);
    glUniform3f(sky_.zenith, sky->zenith.r, sky->zenith.g, sky->zenith.b);
    glUniform3f(sky_.horizon, sky->horizon.r, sky->horizon.g, sky->horizon.b);
    glUniform3f(sky_.ground, sky->ground.r, sky->ground.g, sky->ground.b);
    glUniform3f(sky_.sunDirection, sun.x, sun.y, sun.z);
    glUniform3f(sky_.sun, sky->sun.r, sky->sun.g, sky->sun.b);
    // The shader compares the cosine between a pixel's direction and the sun's with this one, so
    // sunSize is the angle in degrees from the disc's centre to its rim.
    glUniform1f(sky_.sunCos, std::cos(glm::radians(sky->sunSize)));
    glUniform1f(sky_.cover, std::clamp(sky->cloudCover, 0.f, 1.f));
    glUniform3f(sky_.clouds, sky->clouds.r, sky->clouds.g, sky->clouds.b);
    // Drifting with the game's time, wrapped so that the noise keeps its precision in a long run.
    glUniform2f(sky_.drift, std::fmod(seconds * sky->cloudSpeed, 97.f),
                std::fmod(seconds * sky->cloudSpeed * 0.3f, 89.f));
    glUniform1f(sky_.stars, std::clamp(sky->stars, 0.f, 1.f));
    glBindVertexArray(quad_.vao);
    // Laid out like the other quads' vertices, but the sky's vertex stage reads just the position,
    // so the rest stays zero.
    float vertices[4 * 8] = {};
    for (int i = 0; i < 4; ++i) {
        vertices[i * 8] = corners[i][0];
        vertices[i * 8 + 1] = corners[i][1];
    }
    glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    // DrawQuad and DrawCamera set their uniforms on the program in use, so the shared one has to
    // be back before they run.
    glUseProgram(program_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, skyTarget_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.fbo);
    // Stretches the small sky over the frame with linear filtering. A blit obeys the scissor of
    // the target, which Draw has turned off by now.
    glBlitFramebuffer(0, 0, skyW, skyH, 0, 0, target_.width, target_.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The cameras draw next, so both the frame's framebuffer and its full viewport are restored.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(0, 0, target_.width, target_.height);
}

void GlRenderer::DrawCamera(Runtime& runtime, Camera& camera, bool first) {
    (void)first;
    Rect r = camera.pixelRect();
    // A viewport without area shows nothing.
    if (r.width <= 0.f || r.height <= 0.f) return;
    const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
    glViewport(x, y, w, h);
    // The viewport alone does not limit glClear; the scissor keeps the depth clear within this
    // camera's part of the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Each camera draws over the ones below it: its own depth starts afresh.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so elements lying in one plane cover each other in drawing order.
    glDepthFunc(GL_LEQUAL);

    const glm::mat4 viewProjection = ProjectionMatrix(camera) * ViewMatrix(camera);
    // Light applies to the models only; it goes off again before particles and canvases, which
    // show their colours as given.
    glUniform1i(uLit_, 1);
    glUniform1i(uFillMode_, 0);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    // The engine has no layers: a tree of objects that holds a camera (the board with its own
    // camera) is seen through that camera only, the way a culling mask keeps it out of the others.
    const Transform* ownRoot = camera.transform()->root();
    for (MeshRenderer* renderer : MeshRenderer::All(runtime)) {
        Transform* t = renderer->transform();
        const Transform* root = t->root();
        // Skips objects under another camera's root, while a tree without a camera is seen by
        // every camera that is drawn.
        if (root != ownRoot && std::find(cameraRoots_.begin(), cameraRoots_.end(), root) != cameraRoots_.end())
            continue;
        // Scale first, then turn, then move, from the transform's world values.
        const glm::mat4 model = glm::translate(glm::mat4(1.f), G(t->position())) * glm::mat4_cast(G(t->rotation())) *
                                glm::scale(glm::mat4(1.f), G(t->lossyScale()));
        const glm::mat4 mvp = viewProjection * model;
        // The inverse transpose keeps normals at right angles to their surface when the scale
        // differs between axes; the shader brings them back to length 1.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, glm::value_ptr(normals));
        const Color c = renderer->color;
        glUniform4f(uColor_, c.r, c.g, c.b, c.a);
        const Mesh& mesh = meshes_[static_cast<int>(renderer->mesh)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glUniform1i(uLit_, 0);
    DrawWorldParticles(runtime, camera, viewProjection);

    // The world-space canvases seen through this camera: tested against the meshes' depth, each
    // element over the earlier ones of the same plane.
    glDepthMask(GL_FALSE);
    std::vector<Canvas*> canvases;
    // A world canvas belongs to the one camera it names as its event camera, whatever root it
    // hangs under.
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() && canvas->renderMode == RenderMode::WorldSpace &&
            canvas->eventCamera() == &camera)
            canvases.push_back(canvas);
    std::sort(canvases.begin(), canvases.end(), OverlayBefore);
    for (Canvas* canvas : canvases)
        DrawCanvasTree(runtime, *canvas->transform(), glm::value_ptr(viewProjection), &camera, 1.f);
    // Needed before the next camera's depth clear, which would have no effect with the mask off.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Walks the tree parent first and children in order, so a child covers its parent and a later
// sibling an earlier one. `alpha` carries the opacity gathered on the way down.
void GlRenderer::DrawCanvasTree(Runtime& runtime, Transform& node, const float* matrix, const Camera* camera,
                                float alpha) {
    GameObject* object = node.gameObject();
    if (!object->activeInHierarchy()) return;
    // Groups multiply: 0.5 inside 0.5 shows at 0.25. One that ignores its parents starts again
    // from its own alpha.
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled())
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    if (alpha <= 0.f) return;
    for (Graphic* graphic : object->GetComponents<Graphic>())
        if (graphic->isActiveAndEnabled()) DrawGraphic(*graphic, matrix, camera, alpha);
    if (auto* particles = object->GetComponent<ParticleSystem>(); particles && particles->isActiveAndEnabled())
        DrawParticles(*particles, matrix, alpha);
    for (Transform* child : node.children())
        if (child) DrawCanvasTree(runtime, *child, matrix, camera, alpha);
}

void GlRenderer::DrawGraphic(Graphic& graphic, const float* matrix, const Camera* camera, float alpha) {
    // Draws one image or one text; another kind of graphic, an empty rectangle or a fully
    // transparent colour draws nothing.
    RectTransform* rect = graphic.rectTransform();
    if (!rect) return;
    const Rect local = rect->rect();
    if (local.width <= 0.f || local.height <= 0.f) return;
    const Transform* t = graphic.transform();
    const float colour[4] = {graphic.color.r, graphic.color.g, graphic.color.b, graphic.color.a * alpha};
    if (colour[3] <= 0.f) return;

    // Takes a rectangle in the element's own units to world positions, in the corner order for
    // which DrawQuad assigns its uv: bottom left, top left, top right, bottom right.
    auto corners = [&](float x0, float y0, float x1, float y1, float out[4][3]) {
        const Vector3 points[4] = {t->TransformPoint({x0, y0, 0.f}), t->TransformPoint({x0, y1, 0.f}),
                                   t->TransformPoint({x1, y1, 0.f}), t->TransformPoint({x1, y0, 0.f})};
        for (int i = 0; i < 4; ++i) {
            out[i][0] = points[i].x;
            out[i][1] = points[i].y;
            out[i][2] = points[i].z;
        }
    };

    if (auto* image = dynamic_cast<Image*>(&graphic)) {
        float quad[4][3];
        corners(local.xMin(), local.yMin(), local.xMax(), local.yMax(), quad);
        int fillMode = 0;
        // The shape picks the way it fills: 200 by 40 is at least twice as wide as high and fills
        // from the left, 60 by 60 fills around.
        if (image->type == ImageType::Filled)
            fillMode = local.width >= 2.f * local.height ? 1 : 2;  // bars fill across, rings around
        // The shader discards what lies beyond the fill, so at 0 a line of pixels exactly at the
        // start could still remain.
        if (fillMode != 0 && image->fillAmount() <= 0.f) return;
        DrawQuad(quad, SpriteTexture(image->sprite).id, colour, fillMode, image->fillAmount(), matrix);
        return;
    }
    auto* text = dynamic_cast<Text*>(&graphic);
    if (!text || text->text.empty()) return;

    // The rectangle's size on the screen gives the pixels per canvas unit. A label in the world
    // that reaches behind the camera's near plane (a number on the track the carrier drives past)
    // has no size on the screen and is not seen whole: it is left out.
    bool inFront = true;
    // For a canvas of the screen a position is a pixel already; for one in the world it is
    // projected, and a corner not beyond the near plane clears inFront. Written with a negation so
    // that an invalid depth counts as behind.
    auto toScreen = [&](Vector3 world) -> Vector2 {
        if (!camera) return {world.x, world.y};
        Vector3 s = camera->WorldToScreenPoint(world);
        if (!camera->orthographic && !(s.z > camera->nearClipPlane)) inFront = false;
        return {s.x, s.y};
    };
    const Vector2 bl = toScreen(t->TransformPoint({local.xMin(), local.yMin(), 0.f}));
    const Vector2 tl = toScreen(t->TransformPoint({local.xMin(), local.yMax(), 0.f}));
    const Vector2 br = toScreen(t->TransformPoint({local.xMax(), local.yMin(), 0.f}));
    // The fourth corner is not needed for the size, but it too has to lie in front of the camera.
    toScreen(t->TransformPoint({local.xMax(), local.yMax(), 0.f}));
    if (!inFront) return;
    // Measured along the rectangle's edges, so a turned label gets its true height and width on
    // the screen.
    const float pxHeight = (tl - bl).Magnitude(), pxWidth = (br - bl).Magnitude();
    if (!(pxHeight >= 2.f && pxWidth >= 2.f)) return;
    // A rectangle 100 units high that covers 50 pixels gives 0.5 pixels per unit, so a font size
    // of 40 is set at 20 pixels, within the limit of 46.
    const float perUnitY = pxHeight / local.height, perUnitX = pxWidth / local.width;
    // The font size in canvas units, kept within the rectangle (a label never spills out of its box).
    float pixels = std::min(static_cast<float>(text->fontSize) * perUnitY, pxHeight * 0.92f);
    // A label right in front of the camera is set no larger than the frame and stretched to its
    // size: the font cannot be set at any size at all, and more pixels than the frame's show nothing.
    float stretch = 1.f;
    if (pixels > static_cast<float>(largestText_)) {
        // For a limit of 960 and a wanted size of 1920 the text is set at 960 and drawn twice as
        // large; the fits below compare sizes after this stretch.
        stretch = pixels / static_cast<float>(largestText_);
        pixels = static_cast<float>(largestText_);
    }
    int size = std::max(6, static_cast<int>(pixels));
    const int measured = texts_->Measure(text->text, size) + 2 * TextCache::Edge(size);
    // Shrinks in proportion: size 20 measuring 400 pixels in a width of 200 becomes 10. The size
    // does not go below 6, where a long text may still be wider than its box.
    if (static_cast<float>(measured) * stretch > pxWidth)
        size = std::max(6, static_cast<int>(size * pxWidth / (static_cast<float>(measured) * stretch)));
    // Lines one under the other fit the rectangle's height together.
    if (const auto lines = static_cast<int>(std::count(text->text.begin(), text->text.end(), '\n')) + 1; lines > 1) {
        const int tall = lines * texts_->LineStep(size) + 2 * TextCache::Edge(size);
        if (static_cast<float>(tall) * stretch > pxHeight)
            size = std::max(6, static_cast<int>(size * pxHeight / (static_cast<float>(tall) * stretch)));
    }
    const TextCache::Entry* entry = texts_->Get(text->text, size, framesDrawn_ + 1);
    if (!entry) return;
    // Back from pixels to canvas units, so that without a stretch one texel covers about one
    // pixel: 100 pixels at 0.5 per unit are 200 units, half of them on each side of the centre.
    const float halfW = static_cast<float>(entry->width) * stretch / perUnitX * 0.5f;
    const float halfH = static_cast<float>(entry->height) * stretch / perUnitY * 0.5f;
    const Vector2 centre = local.center();
    float quad[4][3];
    corners(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH, quad);
    // A label in the world (a bullet's level on its cell) reads over the models in front of it.
    GLboolean depthTested = glIsEnabled(GL_DEPTH_TEST);
    if (depthTested) glDisable(GL_DEPTH_TEST);
    DrawQuad(quad, entry->texture, colour, 0, 1.f, matrix);
    if (depthTested) glEnable(GL_DEPTH_TEST);
}

// A burst in the plane of its interface: sparkles fly out from the object and fade, as far as the
// size of the element it belongs to (a cell, the bin), drawn with the "particle" picture.
void GlRenderer::DrawParticles(ParticleSystem& particles, const float* matrix, float alpha) {
    if (!particles.isPlaying() || particles.duration <= 0.f) return;
    // The part of the burst that has passed, 0 to 1. A looping one keeps the fraction only, so 2.3
    // becomes 0.3, and one that does not loop draws nothing from 1 on.
    float t = particles.time() / particles.duration;
    if (particles.loop) t -= std::floor(t);
    if (t < 0.f || t >= 1.f) return;
    const Transform* t0 = particles.transform();
    // The height of the nearest ancestor with a rectangle, or 1 where there is none.
    float reach = 1.f;
    for (const Transform* up = t0->parent(); up; up = up->parent())
        if (auto* rect = up->gameObject()->GetComponent<RectTransform>()) {
            reach = rect->rect().height;
            break;
        }
    const unsigned texture = SpriteTexture("particle").id;
    constexpr int kSparkles = 14;
    for (int i = 0; i < kSparkles; ++i) {
        // The golden angle in radians: successive sparkles spread evenly around without lining up
        // in spokes.
        const float angle = 2.39996f * static_cast<float>(i);
        // Between 0.45 and 1, worked out from the index instead of at random, so a sparkle keeps
        // its speed from frame to frame without being stored.
        const float speed = 0.45f + 0.55f * std::fmod(0.618034f * static_cast<float>(i + 1), 1.f);
        // Fast at first and slowing down: halfway through the time, three quarters of the way is
        // covered.
        const float eased = 1.f - (1.f - t) * (1.f - t);
        const float r = reach * 0.8f * speed * eased, half = reach * 0.12f * (1.f - 0.5f * t);
        const float cx = std::cos(angle) * r, cy = std::sin(angle) * r;
        float quad[4][3];
        const Vector3 corners[4] = {
            t0->TransformPoint({cx - half, cy - half, 0.f}), t0->TransformPoint({cx - half, cy + half, 0.f}),
            t0->TransformPoint({cx + half, cy + half, 0.f}), t0->TransformPoint({cx + half, cy - half, 0.f})};
        for (int k = 0; k < 4; ++k) {
            quad[k][0] = corners[k].x;
            quad[k][1] = corners[k].y;
            quad[k][2] = corners[k].z;
        }
        // Warm shades that vary with the index. The fade is slow at first, with 0.75 of the
        // opacity left at half time.
        const float colour[4] = {1.f, i % 3 == 0 ? 0.95f : 0.82f, i % 2 == 0 ? 0.3f : 0.6f, alpha * (1.f - t * t)};
        DrawQuad(quad, texture, colour, 0, 1.f, matrix);
    }
}

// Effects out in the world (a brick breaking, cash picked up, a gun loaded): each live particle is a
// soft dot facing the camera, tested against the models' depth but leaving it alone, so that the
// dots of one burst blend over each other in any order. The same rule as for models decides which
// camera sees them; an effect inside a canvas is its interface's (DrawParticles).
void GlRenderer::DrawWorldParticles(Runtime& runtime, const Camera& camera, const glm::mat4& viewProjection) {
    const Transform* ownRoot = camera.transform()->root();
    const glm::quat turn = G(camera.transform()->rotation());
    // The camera's own right and up in the world; corners built along them make each dot face the
    // screen.
    const glm::vec3 right = turn * glm::vec3(1.f, 0.f, 0.f), up = turn * glm::vec3(0.f, 1.f, 0.f);
    // The buffer is a member so that its memory is reused from camera to camera and frame to
    // frame.
    batchVertices_.clear();
    for (ParticleSystem* system : ParticleSystem::All(runtime)) {
        if (!system->isPlaying()) continue;
        Transform* t = system->transform();
        const Transform* root = t->root();
        if (root != ownRoot && std::find(cameraRoots_.begin(), cameraRoots_.end(), root) != cameraRoots_.end())
            continue;
        bool inCanvas = false;
        // Starts at the object itself and stops at the first canvas found above it.
        for (Transform* above = t; above && !inCanvas; above = above->parent())
            inCanvas = above->gameObject()->GetComponent<Canvas>() != nullptr;
        if (inCanvas) continue;
        system->Particles(particles_);
        for (const Particle& p : particles_) {
            const glm::vec3 centre = G(p.position);
            // Half the size to each side of the centre, so p.size is the dot's full width in world
            // units.
            const glm::vec3 r = right * (0.5f * p.size), u = up * (0.5f * p.size);
            const glm::vec3 corners[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
            const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k)
                batchVertices_.insert(batchVertices_.end(),
                                      {corners[k].x, corners[k].y, corners[k].z, 0.f, 0.f, -1.f, uv[k][0], uv[k][1],
                                       p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
    if (batchVertices_.empty()) return;
    // Four vertices of kBatchFloats floats make a quad.
    const std::size_t quads = batchVertices_.size() / (4 * kBatchFloats);
    glBindVertexArray(batch_.vao);
    // The index pattern is the same for any number of quads, so the buffer only grows: after 10
    // quads (60 indices) a batch of 4 uses the first 24, while one of 12 rebuilds it with 72.
    if (static_cast<std::size_t>(batch_.indexCount) < quads * 6) {
        std::vector<uint32_t> indices;
        indices.reserve(quads * 6);
        // Quad 1 becomes 4, 5, 6 and 4, 6, 7. The indices are 32 bits wide because a batch has no
        // fixed limit on its dots.
        for (uint32_t q = 0; q < quads; ++q)
            indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        batch_.indexCount = static_cast<int>(indices.size());
    }
    glBindBuffer(GL_ARRAY_BUFFER, batch_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(float)), batchVertices_.data(),
                 GL_STREAM_DRAW);
    glDepthMask(GL_FALSE);
    // The corners are in world space already, so no model matrix comes in; the colours come from
    // the vertices and the uniform stays white.
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform4f(uColor_, 1.f, 1.f, 1.f, 1.f);
    glUniform1i(uFillMode_, 0);
    glBindTexture(GL_TEXTURE_2D, SpriteTexture("particle").id);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // After a draw with the colour array enabled the attribute's constant value is not guaranteed,
    // and the other meshes would be tinted by whatever was left.
    glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
    glDepthMask(GL_TRUE);
}

// Expects program_ in use and its light off. Blending, depth test and framebuffer are the
// caller's; the corners go around from the bottom left, in whatever space `matrix` takes to clip
// space.
void GlRenderer::DrawQuad(const float corners[4][3], unsigned texture, const float colour[4], int fillMode, float fill,
                          const float* matrix) {
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    float vertices[4 * 8];
    for (int i = 0; i < 4; ++i) {
        float* v = vertices + i * 8;
        v[0] = corners[i][0];
        v[1] = corners[i][1];
        v[2] = corners[i][2];
        v[3] = 0.f;
        v[4] = 0.f;
        // A normal that is not used while the light is off; it only fills its place in the layout
        // shared with the meshes.
        v[5] = -1.f;
        v[6] = uv[i][0];
        v[7] = uv[i][1];
    }
    glBindVertexArray(quad_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
    // A fresh store for every quad: the driver may still be drawing from the previous one
    // (rewriting it in place showed as tiles drawn with another quad's corners under load).
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, matrix);
    glUniform4f(uColor_, colour[0], colour[1], colour[2], colour[3]);
    glUniform1i(uFillMode_, fillMode);
    glUniform1f(uFill_, fill);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    // Mode 0 is what the models expect; a mode left over would cut them by their uv.
    glUniform1i(uFillMode_, 0);
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
    // Before the first Draw there is nothing to show, and the window is left as it was.
    if (!target_.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Stretches the frame to the drawable's size, each direction by its own factor, so a frame of
    // another shape is distorted rather than cropped. Swapping the window's buffers is left to the
    // caller.
    glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Picture GlRenderer::ReadBack() const {
    // An empty picture before the first frame.
    if (!target_.fbo || framesDrawn_ == 0) return {};
    Picture picture(target_.width, target_.height);
    std::vector<uint8_t> rows(picture.rgba.size());
    // Every command drawn and shown before the pixels are taken: a read that overlapped the copy to
    // the window gave tiles that were never drawn, under load, with Mesa's software driver.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target_.width, target_.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t stride = static_cast<std::size_t>(target_.width) * 4;
    // GL hands rows over from the bottom up and a Picture starts at the top: with 3 rows, row 0 is
    // taken from row 2.
    for (int y = 0; y < target_.height; ++y)
        std::memcpy(picture.At(0, y), &rows[static_cast<std::size_t>(target_.height - 1 - y) * stride], stride);
    // The alpha bytes are at 3, 7, 11 and so on; blending may have left them below full.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;  // a frame on the screen is opaque
    return picture;
}

}  // namespace Engine::Desktop

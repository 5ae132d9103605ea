/*
 * Builds the game's sprites from arithmetic: shapes are distance functions, and a Painter turns
 * them into pixels, one layer over another from back to front. Each drawing function works on a
 * Painter of its own and hands the finished Picture out with Take. RegisterPictures stores those
 * functions under sprite names through Add without running them, then registers the three skies as
 * plain values. The colour and shape of a level or gun model come from small functions of that
 * number alone, so a badge or icon agrees with whatever else asks them. No state is shared between
 * drawings, so they can run in any order and be repeated with the same result.
 */
#include "scenes/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/GlobalValues.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SkyMaterial.h"

namespace Tesslin::Scenes {

using namespace Engine;

namespace {

// ---- a small painter: shapes as signed distances in pixels (y up), filled with one pixel of
// antialiasing and composited over what is there ----

struct P {
    // Serves as a point, an offset and a box's half size alike; y grows upwards, unlike the
    // picture's rows.
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

float Circle(P p, P c, float r) { return Length(p - c) - r; }

// The half size includes the rounding: the box is shrunk by r, measured with sharp corners, then
// grown by r again. With half {46, 46} and r 14 the centre gives q = -32 on both axes, so the
// result is -32 - 14 = -46, the depth below the nearest side. r should not exceed the smaller half
// side.
float RoundedBox(P p, P c, P half, float r) {
    P q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A line from a to b with round ends, r being half its thickness; the ends reach r beyond both
// points.
float Segment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    // Position of the nearest point along the line, 0 at a and 1 at b. The lower bound on the
    // divisor keeps a line of zero length from dividing by zero; it then acts as a circle around
    // a.
    float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.f, 1.f);
    return Length(pa - ba * h) - r;
}

// Any simple polygon, by its corners.
float Polygon(P p, const std::vector<P>& v) {
    // Distances stay squared until the return, which saves a root per edge. The first corner is
    // read before the loop, so the list must not be empty.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.f;
    // j trails i by one and starts at the last corner, so the edge that closes the outline is
    // included and callers need not repeat the first corner.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.f, 1.f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // The sign flips for each edge that a ray from p towards larger x crosses, whether the
        // edge runs up or down, so an odd count means inside and either winding works. Pairing >=
        // with < counts a corner shared by two edges once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Corners run anticlockwise from the angle turnDegrees, measured from the right; 90 puts the first
// one at the top.
std::vector<P> RegularPolygon(P c, float r, int corners, float turnDegrees) {
    std::vector<P> v;
    for (int i = 0; i < corners; ++i) {
        float a = (turnDegrees + 360.f * static_cast<float>(i) / static_cast<float>(corners)) *
                  std::numbers::pi_v<float> / 180.f;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// t is not clamped, so a value outside 0 to 1 runs past the two colours. Alpha is mixed too.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// A factor below 1 darkens; one above 1 brightens until a channel is held at 1. Alpha is kept, so
// a rim is as opaque as its fill.
Color Shade(Color c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
Color Lighten(Color c, float t) { return Mix(c, Color::white(), t); }

// Owns one picture and paints on it in call order, each Fill lying over the earlier ones. Every
// Fill visits all the pixels, so its cost follows the picture's size and not the shape's.
class Painter {
public:
    Painter(int width, int height) : picture_(width, height) {}

    int width() const { return picture_.width; }
    int height() const { return picture_.height; }
    P centre() const { return {picture_.width * 0.5f, picture_.height * 0.5f}; }

    // Fills where `distance` is negative with the colour `paint` gives for the point.
    template <typename Distance, typename Paint>
    void Fill(Distance&& distance, Paint&& paint) {
        for (int y = 0; y < picture_.height; ++y)
            for (int x = 0; x < picture_.width; ++x) {
                // Samples the middle of the pixel and turns the rows over, since row 0 is the top
                // while shapes count y from the bottom. In a picture 96 tall, row 0 is sampled at
                // y 95.5 and row 95 at 0.5.
                P p{static_cast<float>(x) + 0.5f, static_cast<float>(picture_.height - 1 - y) + 0.5f};
                // The one-pixel soft edge: a distance of -0.5 or less covers fully, 0 covers half
                // and 0.5 or more nothing. This needs distances in true pixels; a scaled distance
                // would make the edge blurred or jagged.
                float coverage = std::clamp(0.5f - distance(p), 0.f, 1.f);
                if (coverage <= 0.f) continue;
                Over(picture_.At(x, y), paint(p), coverage);
            }
    }
    template <typename Distance>
    void Fill(Distance&& distance, Color colour) {
        Fill(std::forward<Distance>(distance), [colour](P) { return colour; });
    }
    // A top-to-bottom gradient between two colours over the shape.
    template <typename Distance>
    void FillGradient(Distance&& distance, Color top, Color bottom) {
        float h = static_cast<float>(picture_.height);
        // The gradient spans the whole picture, not the shape, so a small shape shows just a part
        // of it. The gift's box front ends at y 65 of 96 and gets no further than 0.68 of the way
        // to the top colour.
        Fill(std::forward<Distance>(distance), [=](P p) { return Mix(bottom, top, p.y / h); });
    }

    // Moves the picture out, so it has to be the last call on a painter.
    Picture Take() { return std::move(picture_); }

private:
    // Source-over blending with straight alpha: the stored channels are not multiplied by their
    // alpha. Opaque white at half coverage over an empty pixel gives alpha 128 and still full
    // white, so soft edges do not darken.
    static void Over(uint8_t* px, Color c, float coverage) {
        float sa = c.a * coverage;
        float da = px[3] / 255.f;
        float oa = sa + da * (1.f - sa);
        // With both layers fully transparent there is no colour to weigh, and the division by oa
        // below would be by zero.
        if (oa <= 0.f) return;
        auto channel = [&](float s, uint8_t d) {
            float v = (s * sa + d / 255.f * da * (1.f - sa)) / oa;
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        };
        px[0] = channel(c.r, px[0]);
        px[1] = channel(c.g, px[1]);
        px[2] = channel(c.b, px[2]);
        px[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
    }

    Picture picture_;
};

// ---- numbers: thick seven-segment strokes, white with a dark edge ----

constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Distance to one digit whose strokes run along a w by h frame with its bottom left corner at
// origin; the strokes stick out of the frame by their half thickness. The digit indexes the table
// directly, so it must be 0 to 9.
float DigitDistance(P p, int digit, P origin, float w, float h, float stroke) {
    const P a{origin.x, origin.y + h}, b{origin.x + w, origin.y + h}, m0{origin.x, origin.y + h / 2},
        m1{origin.x + w, origin.y + h / 2}, c{origin.x + w, origin.y}, d{origin.x, origin.y};
    // The order matters: bit s of a digit's table entry switches on entry s here, from the top
    // stroke clockwise round to the upper left, with the middle one last. Reordering either alone
    // would garble the numbers.
    const std::array<std::pair<P, P>, 7> segments = {{{a, b}, {b, m1}, {m1, c}, {d, c}, {d, m0}, {m0, a}, {m0, m1}}};
    float best = 1e9f;
    for (int s = 0; s < 7; ++s)
        if (kSegments[static_cast<std::size_t>(digit)] & (1 << s))
            best = std::min(best, Segment(p, segments[static_cast<std::size_t>(s)].first,
                                          segments[static_cast<std::size_t>(s)].second, stroke));
    return best;
}

// Writes `number` centred at `at`, `height` pixels tall.
void DrawNumber(Painter& painter, int number, P at, float height, Color fill, Color edge) {
    // Each character is taken for a digit below, so the number must not be negative.
    const std::string digits = std::to_string(number);
    const float h = height, w = height * 0.5f, stroke = height * 0.09f, gap = height * 0.28f;
    // There is one gap fewer than digits. At height 100 a digit is 50 wide and a gap 28, so two
    // digits take 128 and start 64 left of the centre.
    const float total = static_cast<float>(digits.size()) * w + static_cast<float>(digits.size() - 1) * gap;
    auto distance = [&](P p) {
        float best = 1e9f;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            P origin{at.x - total / 2 + static_cast<float>(i) * (w + gap), at.y - h / 2};
            best = std::min(best, DigitDistance(p, digits[i] - '0', origin, w, h, stroke));
        }
        return best;
    };
    // The edge goes first, as the same shape grown by 0.8 of a stroke, and the fill covers its
    // middle. All digits are joined into one distance before filling, so a translucent edge is not
    // laid down twice where neighbouring digits' edges overlap.
    painter.Fill([&](P p) { return distance(p) - stroke * 0.8f; }, edge);
    painter.Fill(distance, fill);
}

// ---- the pictures ----

Picture BulletBadge(int32_t level, int size) {
    // All measures below are fractions of the size, so the badge keeps its proportions. At 128 the
    // radius is 58.9 and the rim 7.7 pixels.
    Painter painter(size, size);
    const float s = static_cast<float>(size);
    const P c = painter.centre();
    const Color colour = BulletColor(level);
    const Color rim = Shade(colour, 0.55f);
    const float r = s * 0.46f;
    std::function<float(P)> outline;
    switch (BulletMesh(level)) {
        case PrimitiveType::HexagonalPrism: {
            // A corner points up, which leaves the left and right sides upright.
            auto hex = RegularPolygon(c, r, 6, 90.f);
            outline = [hex](P p) { return Polygon(p, hex); };
            break;
        }
        case PrimitiveType::Box:
            // The half side is a little under the radius, because a full square would look larger
            // than the circle and hexagon beside it.
            outline = [c, r, s](P p) { return RoundedBox(p, c, {r * 0.9f, r * 0.9f}, s * 0.12f); };
            break;
        default:
            // Cylinder and Sphere share this circle; the shading further down tells them apart.
            outline = [c, r](P p) { return Circle(p, c, r); };
            break;
    }
    painter.Fill(outline, rim);
    const float rimWidth = s * 0.06f;
    if (BulletMesh(level) == PrimitiveType::Sphere) {
        // A ball: lit from the top left.
        const P light{c.x - r * 0.35f, c.y + r * 0.35f};
        // Colour runs outwards from the light. The point farthest from it inside the rim is about
        // 1.37 r away, so the mix reaches about 0.85 and never runs past its darker end.
        painter.Fill(
            [&](P p) { return outline(p) + rimWidth; },
            [&](P p) { return Mix(Lighten(colour, 0.45f), Shade(colour, 0.8f), Length(p - light) / (1.6f * r)); });
    } else {
        painter.FillGradient([&](P p) { return outline(p) + rimWidth; }, Lighten(colour, 0.3f), Shade(colour, 0.85f));
        // A soft shine across the top.
        painter.Fill([&](P p) { return std::max(outline(p) + rimWidth * 2.f, -(p.y - (c.y + r * 0.25f))); },
                     Color{1.f, 1.f, 1.f, 0.18f});
    }
    DrawNumber(painter, level, c, s * 0.36f, Color::white(), Color{0.08f, 0.08f, 0.12f, 0.9f});
    return painter.Take();
}

Picture GridCell() {
    Painter painter(96, 96);
    const P c = painter.centre();
    // The backing reaches 5 pixels beyond the face on each side and shows as the cell's border.
    painter.Fill([&](P p) { return RoundedBox(p, c, {46.f, 46.f}, 14.f); }, Color{0.10f, 0.14f, 0.26f, 0.92f});
    painter.FillGradient(
        [&](P p) {
            return RoundedBox(p, c, {41.f, 41.f}, 11.f);
        },
        Color{0.26f, 0.33f, 0.52f, 1.f}, Color{0.19f, 0.25f, 0.42f, 1.f});
    return painter.Take();
}

Picture GiftBox() {
    Painter painter(96, 96);
    const Color box{0.90f, 0.22f, 0.36f, 1.f}, ribbon{1.f, 0.84f, 0.25f, 1.f};
    // Painted back to front: box, lid, upright ribbon, the band across the lid, then the two loops
    // of the bow. The ribbon has to follow the lid or the lid would hide its upper part.
    painter.Fill([](P p) { return RoundedBox(p, {48.f, 38.f}, {34.f, 30.f}, 6.f); }, Shade(box, 0.7f));
    painter.FillGradient([](P p) { return RoundedBox(p, {48.f, 38.f}, {31.f, 27.f}, 5.f); }, Lighten(box, 0.15f), box);
    painter.Fill([](P p) { return RoundedBox(p, {48.f, 68.f}, {40.f, 10.f}, 5.f); }, Shade(box, 0.85f));
    painter.Fill([](P p) { return RoundedBox(p, {48.f, 46.f}, {8.f, 40.f}, 2.f); }, ribbon);
    painter.Fill([](P p) { return RoundedBox(p, {48.f, 68.f}, {40.f, 5.f}, 2.f); }, ribbon);
    // A ring 6 pixels wide along a circle of radius 9; its top touches the picture's upper edge at
    // y 96.
    painter.Fill([](P p) { return std::fabs(Circle(p, {36.f, 84.f}, 9.f)) - 3.f; }, ribbon);
    painter.Fill([](P p) { return std::fabs(Circle(p, {60.f, 84.f}, 9.f)) - 3.f; }, ribbon);
    return painter.Take();
}

Picture TimerRing() {
    Painter painter(128, 128);
    const P c = painter.centre();
    // The ring covers radii 50 to 62 of the 64 available, leaving room for its soft edge.
    painter.Fill([&](P p) { return std::fabs(Circle(p, c, 56.f)) - 6.f; }, Color{1.f, 0.86f, 0.3f, 0.95f});
    return painter.Take();
}

Picture Coin() {
    Painter painter(96, 96);
    const P c = painter.centre();
    const Color gold{1.f, 0.78f, 0.16f, 1.f};
    painter.Fill([&](P p) { return Circle(p, c, 45.f); }, Shade(gold, 0.62f));
    painter.FillGradient([&](P p) { return Circle(p, c, 40.f); }, Lighten(gold, 0.35f), gold);
    painter.Fill([&](P p) { return std::fabs(Circle(p, c, 30.f)) - 2.5f; }, Shade(gold, 0.75f));
    auto star = RegularPolygon(c, 20.f, 5, 90.f);
    std::vector<P> points;
    for (int i = 0; i < 5; ++i) {
        points.push_back(star[static_cast<std::size_t>(i)]);
        // Inner corners sit halfway between tips, 36 degrees on from each. Tips and inner corners
        // must alternate in the list, as the polygon follows its order: 90, 126, 162 degrees and
        // so on.
        float a = (90.f + 36.f + 72.f * static_cast<float>(i)) * std::numbers::pi_v<float> / 180.f;
        points.push_back({c.x + 8.5f * std::cos(a), c.y + 8.5f * std::sin(a)});
    }
    painter.Fill([&](P p) { return Polygon(p, points); }, Lighten(gold, 0.5f));
    return painter.Take();
}

// A square icon button: a coloured tile with a white symbol on it.
template <typename Symbol>
Picture IconButton(Color tile, Symbol&& symbol) {
    // The dark slab spans y 1 to 105 and the face over it 6 to 110, which leaves a 5 pixel lip at
    // the bottom. Symbols are given in the coordinates of this 112 pixel tile, with the face
    // centred at (56, 58).
    Painter painter(112, 112);
    const P c = painter.centre();
    painter.Fill([&](P p) { return RoundedBox(p, {c.x, c.y - 3.f}, {54.f, 52.f}, 22.f); }, Shade(tile, 0.6f));
    painter.FillGradient(
        [&](P p) {
            return RoundedBox(p, {c.x, c.y + 2.f}, {52.f, 52.f}, 20.f);
        },
        Lighten(tile, 0.2f), tile);
    painter.Fill(std::forward<Symbol>(symbol), Color::white());
    return painter.Take();
}

// A five-pointed star of the rate-us panel, lit or unlit.
Picture Star(Color colour) {
    Painter painter(128, 128);
    const P c = painter.centre();
    auto tips = RegularPolygon(c, 58.f, 5, 90.f);
    std::vector<P> points;
    for (int i = 0; i < 5; ++i) {
        points.push_back(tips[static_cast<std::size_t>(i)]);
        float a = (90.f + 36.f + 72.f * static_cast<float>(i)) * std::numbers::pi_v<float> / 180.f;
        points.push_back({c.x + 25.f * std::cos(a), c.y + 25.f * std::sin(a)});
    }
    painter.Fill([&](P p) { return Polygon(p, points); }, Shade(colour, 0.7f));
    // Drawing the same star in by 5 pixels leaves the darker one showing as a rim.
    painter.FillGradient([&](P p) { return Polygon(p, points) + 5.f; }, Lighten(colour, 0.3f), colour);
    return painter.Take();
}

Picture Gear() {
    return IconButton(Color{0.45f, 0.36f, 0.85f, 1.f}, [](P p) {
        const P c{56.f, 58.f};
        P d = p - c;
        float angle = std::atan2(d.y, d.x);
        // Eight periods around the circle make eight teeth. Multiplying by 3 before clamping
        // flattens the tops and the gaps, so the radius holds at 33 and 21 with short slopes
        // between.
        float teeth = std::clamp(std::cos(angle * 8.f) * 3.f, -1.f, 1.f);  // flat-topped teeth
        float body = Length(d) - (27.f + 6.f * teeth);
        // Cuts the hole of radius 11 through the middle, where the tile shows.
        return std::max(body, -(Length(d) - 11.f));
    });
}

Picture GunUpgrade() {
    return IconButton(Color{0.18f, 0.72f, 0.42f, 1.f}, [](P p) {
        std::vector<P> arrow{{56.f, 92.f}, {86.f, 60.f}, {68.f, 60.f}, {68.f, 26.f},
                             {44.f, 26.f}, {44.f, 60.f}, {26.f, 60.f}};
        // Growing the arrow by 2 pixels also rounds its outward corners.
        return Polygon(p, arrow) - 2.f;
    });
}

// A gun model's icon on the upgrade panel: its silhouette on a tile of its colour, with as many
// barrels as the model has.
Picture GunIcon(int model) {
    // These three tables run in step, one entry per model from 1 to 5; a new model needs an entry
    // in each, a colour in GunColor, and the clamp here and the loop in RegisterPictures extended.
    static constexpr int kBarrels[] = {1, 2, 1, 3, 1};
    static constexpr float kBarrelWidth[] = {7.f, 5.f, 11.f, 4.5f, 6.f};
    static constexpr float kBarrelEnd[] = {88.f, 90.f, 86.f, 92.f, 100.f};
    const int i = std::clamp(model - 1, 0, 4);
    return IconButton(GunColor(model), [i](P p) {
        // The body, the grip below its back and the barrels from its front.
        float d = RoundedBox(p, {44.f, 62.f}, {22.f, 12.f}, 5.f);
        d = std::min(d, RoundedBox(p, {32.f, 40.f}, {7.f, 14.f}, 4.f));
        const int n = kBarrels[i];
        for (int b = 0; b < n; ++b) {
            // Spreads the barrels evenly about y 62, 2.2 widths apart. Model 2 has two of width 5,
            // so they lie at 56.5 and 67.5; a single barrel stays at 62.
            const float y = 62.f + (static_cast<float>(b) - static_cast<float>(n - 1) / 2.f) * kBarrelWidth[i] * 2.2f;
            d = std::min(d, Segment(p, {60.f, y}, {kBarrelEnd[i], y}, kBarrelWidth[i] / 2.f + 1.f));
        }
        return d;
    });
}

// A wide button: a rounded slab with a darker lip at the bottom.
Picture WideButton(Color colour) {
    Painter painter(210, 100);
    // The slab starts at y 2 and the face at 12, so 10 pixels of the dark colour remain as the
    // lip.
    painter.Fill([](P p) { return RoundedBox(p, {105.f, 47.f}, {102.f, 45.f}, 26.f); }, Shade(colour, 0.55f));
    painter.FillGradient(
        [](P p) {
            return RoundedBox(p, {105.f, 54.f}, {100.f, 42.f}, 24.f);
        },
        Lighten(colour, 0.25f), colour);
    painter.Fill(
        [](P p) {
            // Keeps the part of the inset face above y 64, a sheen over its upper half.
            return std::max(RoundedBox(p, {105.f, 54.f}, {92.f, 36.f}, 20.f), -(p.y - 64.f));
        },
        Color{1.f, 1.f, 1.f, 0.16f});
    return painter.Take();
}

Picture BarFill() {
    Painter painter(256, 32);
    const Color green{0.30f, 0.85f, 0.35f, 1.f};
    // The rounding equals the half height, which makes the ends half circles.
    painter.Fill([](P p) { return RoundedBox(p, {128.f, 16.f}, {127.f, 15.f}, 15.f); }, Shade(green, 0.6f));
    painter.FillGradient(
        [](P p) {
            return RoundedBox(p, {128.f, 16.f}, {124.f, 12.f}, 12.f);
        },
        Lighten(green, 0.35f), green);
    return painter.Take();
}

Picture BinBody() {
    Painter painter(128, 128);
    const Color steel{0.55f, 0.62f, 0.72f, 1.f};
    std::vector<P> body{{22.f, 100.f}, {106.f, 100.f}, {96.f, 8.f}, {32.f, 8.f}};
    painter.Fill([&](P p) { return Polygon(p, body) - 3.f; }, Shade(steel, 0.5f));
    painter.FillGradient([&](P p) { return Polygon(p, body) + 2.f; }, Lighten(steel, 0.25f), steel);
    // Three ribs that lean inwards with the tapering sides: the one at x 46 on top ends at 48.2,
    // the middle one stays upright at 64 and the one at 82 ends at 79.8.
    for (float x : {46.f, 64.f, 82.f})
        painter.Fill(
            [x](P p) {
                return Segment(p, {x, 88.f}, {x - (x - 64.f) * 0.12f, 20.f}, 4.f);
            },
            Shade(steel, 0.7f));
    return painter.Take();
}

Picture BinLid() {
    Painter painter(200, 60);
    const Color steel{0.55f, 0.62f, 0.72f, 1.f};
    painter.Fill([](P p) { return RoundedBox(p, {100.f, 44.f}, {24.f, 12.f}, 8.f); }, Shade(steel, 0.5f));
    painter.Fill([](P p) { return RoundedBox(p, {100.f, 44.f}, {16.f, 6.f}, 4.f); }, Color::clear());
    // This slab, y 8 to 36, reaches over the lower end of the piece above it, which starts at y
    // 32, so no gap shows between them.
    painter.Fill([](P p) { return RoundedBox(p, {100.f, 22.f}, {84.f, 14.f}, 10.f); }, Shade(steel, 0.5f));
    painter.FillGradient(
        [](P p) {
            return RoundedBox(p, {100.f, 23.f}, {80.f, 10.f}, 8.f);
        },
        Lighten(steel, 0.35f), steel);
    return painter.Take();
}

Picture HintHand() {
    Painter painter(128, 128);
    auto hand = [](P p) {
        float palm = RoundedBox(p, {64.f, 40.f}, {28.f, 26.f}, 14.f);
        float finger = Segment(p, {54.f, 60.f}, {54.f, 112.f}, 10.f);
        float knuckles =
            std::min(Segment(p, {74.f, 56.f}, {74.f, 72.f}, 9.f), Segment(p, {88.f, 50.f}, {88.f, 64.f}, 8.f));
        return std::min({palm, finger, knuckles});
    };
    // The dark outline is the joined hand grown by 5 pixels. The fingertip ends at y 122, so the
    // outline reaches 127 and just fits the picture.
    painter.Fill([&](P p) { return hand(p) - 5.f; }, Color{0.1f, 0.1f, 0.15f, 0.9f});
    painter.Fill(hand, Color{1.f, 0.93f, 0.85f, 1.f});
    return painter.Take();
}

Picture Needle() {
    Painter painter(16, 96);
    painter.Fill([](P p) { return RoundedBox(p, {8.f, 48.f}, {7.f, 47.f}, 5.f); }, Color{0.1f, 0.1f, 0.15f, 1.f});
    painter.Fill([](P p) { return RoundedBox(p, {8.f, 48.f}, {4.f, 44.f}, 3.f); }, Color::white());
    return painter.Take();
}

// A wide switch of the settings panel: a tile with a white symbol in its middle.
template <typename Symbol>
Picture Switch(Color tile, Symbol&& symbol) {
    // Built like IconButton but wide and flat. The face is centred at (75, 37), and the symbols
    // below are laid out around that height.
    Painter painter(150, 70);
    painter.Fill([](P p) { return RoundedBox(p, {75.f, 33.f}, {73.f, 32.f}, 18.f); }, Shade(tile, 0.55f));
    painter.FillGradient(
        [](P p) {
            return RoundedBox(p, {75.f, 37.f}, {72.f, 30.f}, 16.f);
        },
        Lighten(tile, 0.25f), tile);
    painter.Fill(std::forward<Symbol>(symbol), Color::white());
    return painter.Take();
}

float Speaker(P p) {
    std::vector<P> cone{{58.f, 30.f}, {66.f, 30.f}, {80.f, 18.f}, {80.f, 56.f}, {66.f, 44.f}, {58.f, 44.f}};
    return Polygon(p, cone);
}
// Two arcs, 5 pixels thick at radii 9 and 17, centred on the wide end of the speaker's cone.
float Waves(P p) {
    P d = p - P{80.f, 37.f};
    float arcs = std::min(std::fabs(Length(d) - 9.f) - 2.5f, std::fabs(Length(d) - 17.f) - 2.5f);
    // A point passes when |d.y| is under 0.9 d.x, a wedge of about 42 degrees above and below the
    // horizontal; to the left d.x is negative and nothing passes.
    return std::max(arcs, std::fabs(d.y) - d.x * 0.9f);  // only the right-hand parts
}
// The body is drawn as a hollow outline, with a short upright stroke 19 pixels to either side of
// its middle.
float Phone(P p) {
    float body = std::fabs(RoundedBox(p, {75.f, 37.f}, {9.f, 17.f}, 3.f)) - 2.5f;
    float buzz = std::min(Segment(p, {56.f, 30.f}, {56.f, 44.f}, 2.5f), Segment(p, {94.f, 30.f}, {94.f, 44.f}, 2.5f));
    return std::min(body, buzz);
}
float Cross(P p, P c, float r) {
    return std::min(Segment(p, {c.x - r, c.y - r}, {c.x + r, c.y + r}, 3.5f),
                    Segment(p, {c.x - r, c.y + r}, {c.x + r, c.y - r}, 3.5f));
}

Picture Plain() {
    Painter painter(4, 4);
    // A constant distance of -1 counts as deep inside everywhere, so all the pixels become solid
    // white with no soft border.
    painter.Fill([](P) { return -1.f; }, Color::white());
    return painter.Take();
}

// Stores the drawing function and does not call it. Whatever the function uses must therefore
// outlive the registration, which is why the lambdas below capture by value.
void Add(const std::string& sprite, std::function<Picture()> draw) {
    Resources::Register<PictureSource>(sprite, PictureSource{std::move(draw)});
}

// The skies the level chooses from: a low morning sun behind a scattering of clouds, a high noon
// sun in a clear deep blue, and a dusk with the sun on the horizon and the first stars.
void RegisterSkies() {
    // Each sun direction is roughly of unit length, and its y sets the height: 0.22 here is about
    // 13 degrees above the horizon, noon's 0.9 about 65 and dusk's 0.04 about 2.
    SkyMaterial morning;
    morning.zenith = {0.36f, 0.58f, 0.92f};
    morning.horizon = {0.98f, 0.80f, 0.64f};
    morning.ground = {0.55f, 0.50f, 0.48f};
    morning.sunDirection = {-0.6f, 0.22f, 0.75f};
    morning.sun = {1.f, 0.80f, 0.55f};
    morning.sunSize = 2.2f;
    morning.cloudCover = 0.45f;
    morning.clouds = {1.f, 0.94f, 0.90f};
    Resources::Register<SkyMaterial>("Sky_Morning", morning);

    SkyMaterial noon;
    noon.zenith = {0.12f, 0.36f, 0.82f};
    noon.horizon = {0.66f, 0.84f, 0.98f};
    noon.ground = {0.42f, 0.48f, 0.52f};
    noon.sunDirection = {0.25f, 0.9f, 0.35f};
    noon.sun = {1.f, 0.97f, 0.88f};
    noon.sunSize = 2.f;
    noon.cloudCover = 0.3f;
    noon.clouds = {1.f, 1.f, 1.f};
    Resources::Register<SkyMaterial>("Sky_Noon", noon);

    SkyMaterial dusk;
    dusk.zenith = {0.10f, 0.08f, 0.28f};
    dusk.horizon = {0.96f, 0.50f, 0.36f};
    dusk.ground = {0.24f, 0.18f, 0.26f};
    dusk.sunDirection = {0.55f, 0.04f, 0.83f};
    dusk.sun = {1.f, 0.55f, 0.30f};
    dusk.sunSize = 3.f;
    dusk.cloudCover = 0.35f;
    dusk.clouds = {0.85f, 0.55f, 0.55f};
    // Set for dusk alone; the other two skies keep the material's own default.
    dusk.stars = 0.8f;
    Resources::Register<SkyMaterial>("Sky_Dusk", dusk);
}

}  // namespace

// Hue to red, green and blue at full strength, then softened. Level 1 has hue 0.58, so h is 3.48,
// sector 3, and x is 0.52: {0, 0.52, 1}, which the last step turns into {0.18, 0.61, 1}. Levels
// are expected to start at 1; far enough below that the hue turns negative and the sectors no
// longer fit.
Color BulletColor(int32_t level) {
    // Steps of the golden angle around the wheel: no two nearby levels look alike.
    float hue = std::fmod(0.58f + 0.381966f * static_cast<float>(level - 1), 1.f);
    float h = hue * 6.f;
    float x = 1.f - std::fabs(std::fmod(h, 2.f) - 1.f);
    Color c;
    switch (static_cast<int>(h) % 6) {
        case 0:
            c = {1.f, x, 0.f};
            break;
        case 1:
            c = {x, 1.f, 0.f};
            break;
        case 2:
            c = {0.f, 1.f, x};
            break;
        case 3:
            c = {0.f, x, 1.f};
            break;
        case 4:
            c = {x, 0.f, 1.f};
            break;
        default:
            c = {1.f, 0.f, x};
            break;
    }
    // Not the full saturation: bright, but easy on the eye.
    return Mix(c, Color::white(), 0.18f);
}

Color GunColor(int model) {
    static constexpr Color kColors[] = {{0.35f, 0.75f, 0.40f, 1.f},
                                        {0.30f, 0.55f, 0.95f, 1.f},
                                        {0.95f, 0.55f, 0.20f, 1.f},
                                        {0.65f, 0.40f, 0.90f, 1.f},
                                        {0.92f, 0.25f, 0.30f, 1.f}};
    // A model outside 1 to 5 takes the nearest end's colour, in step with the clamp in GunIcon.
    return kColors[std::clamp(model - 1, 0, 4)];
}

PrimitiveType BulletMesh(int32_t level) {
    static constexpr PrimitiveType kCycle[] = {PrimitiveType::Cylinder, PrimitiveType::HexagonalPrism,
                                               PrimitiveType::Box, PrimitiveType::Sphere};
    // Repeats every four levels: 1 is a cylinder, 4 a sphere, 5 a cylinder again. Levels below 1
    // count as 1, which keeps the index from going negative.
    return kCycle[static_cast<std::size_t>(std::max(level - 1, 0)) % 4];
}

// Gives other code the badge at a size of its choice; the registered sprites use the same drawing
// at 128.
Picture DrawBulletBadge(int32_t level, int size) { return BulletBadge(level, size); }

// The names are the contract with the scenes, which find a picture by this exact text, so a rename
// has to be made on both sides.
void RegisterPictures() {
    for (int32_t level = 1; level <= GlobalValues::MAX_BULLET_LEVEL; ++level)
        Add("bullet_" + std::to_string(level), [level] { return BulletBadge(level, 128); });
    Add("grid_cell", GridCell);
    Add("gift_box", GiftBox);
    Add("gift", GiftBox);
    Add("timer_ring", TimerRing);
    Add("coin", Coin);
    Add("gear", Gear);
    Add("gun_upgrade", GunUpgrade);
    for (int model = 1; model <= 5; ++model)
        Add("gun_" + std::to_string(model), [model] { return GunIcon(model); });
    Add("star_gold", [] { return Star({1.f, 0.78f, 0.16f, 1.f}); });
    Add("star_grey", [] { return Star({0.55f, 0.57f, 0.62f, 1.f}); });
    Add("button_spawn", [] { return WideButton({1.f, 0.62f, 0.12f, 1.f}); });
    Add("button_shoot", [] { return WideButton({0.95f, 0.25f, 0.38f, 1.f}); });
    Add("bar_fill", BarFill);
    Add("bullets_bin", BinBody);
    Add("bullets_bin_lid", BinLid);
    Add("hint_hand", HintHand);
    Add("needle", Needle);
    Add("panel_dim", Plain);
    // A soft dot for the renderer's sparkles.
    Add("particle", [] {
        Painter painter(32, 32);
        painter.Fill(
            [](P p) {
                return Circle(p, {16.f, 16.f}, 14.f);
            },
            [](P p) {
                // Opacity falls from 1 in the middle to about 0.07 at the circle's edge, radius
                // 14, so the dot fades out without a visible rim.
                return Color{1.f, 1.f, 1.f, std::clamp(1.f - Length(p - P{16.f, 16.f}) / 15.f, 0.f, 1.f)};
            });
        return painter.Take();
    });
    const Color on{0.22f, 0.74f, 0.40f, 1.f}, off{0.52f, 0.55f, 0.62f, 1.f}, closing{0.92f, 0.30f, 0.36f, 1.f};
    Add("sound_on", [on] {
        // Subtracting from the point moves the shape the other way: p - {8, 0} draws the speaker
        // and its waves 8 pixels further right. Both need the same shift to stay together.
        return Switch(on, [](P p) { return std::min(Speaker(p - P{8.f, 0.f}), Waves(p - P{8.f, 0.f})); });
    });
    Add("sound_off", [off] {
        return Switch(off, [](P p) { return std::min(Speaker(p - P{8.f, 0.f}), Cross(p, {96.f, 37.f}, 8.f)); });
    });
    Add("haptics_on", [on] { return Switch(on, Phone); });
    Add("haptics_off", [off] {
        return Switch(off, [](P p) { return std::min(Phone(p - P{10.f, 0.f}), Cross(p, {104.f, 37.f}, 7.f)); });
    });
    Add("button_close", [closing] { return Switch(closing, [](P p) { return Cross(p, {75.f, 37.f}, 12.f); }); });
    Add("button_claim", [] { return WideButton({0.22f, 0.74f, 0.40f, 1.f}); });
    Add("button_plain", [] { return WideButton({0.45f, 0.36f, 0.85f, 1.f}); });
    RegisterSkies();
}

}  // namespace Tesslin::Scenes

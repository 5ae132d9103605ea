// The renderer puts things where the engine's own projection says they are: boxes drawn through
// perspective and orthographic cameras, turned and with partial viewports, land on the pixels that
// Camera::WorldToScreenPoint gives (the world is left-handed: +z forward, +x right, +y up). And the
// mouse lands on the engine's pointer with y from the bottom.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desktop/DesktopFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/desktop/DesktopApp.h"

namespace DesktopTest {
namespace {

using namespace Engine;

struct View {
    const char* name;
    bool orthographic;
    Vector3 position, angles;
    Rect viewport;
    float orthographicSize = 8.f;
};

const View kViews[] = {
    {"perspective straight ahead", false, {0.f, 0.f, -10.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 1.f}},
    {"perspective turned and tilted", false, {3.f, 4.f, -9.f}, {20.f, -15.f, 5.f}, {0.f, 0.f, 1.f, 1.f}},
    {"perspective in the upper right quarter", false, {0.f, 2.f, -10.f}, {10.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"orthographic from above", true, {0.f, 10.f, 0.f}, {90.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 1.f}},
    {"orthographic in the left half", true, {1.f, 0.f, -10.f}, {0.f, -10.f, 0.f}, {0.f, 0.f, 0.5f, 1.f}, 14.f},
};

// Pure colours survive the lighting as the only lit channel, so each box is found on its own.
struct Marker {
    Vector3 at;
    int channel;  // 0 red, 1 green, 2 blue
};
const Marker kMarkers[] = {{{0.f, 0.f, 0.f}, 0}, {{2.5f, 1.f, 1.f}, 1}, {{-2.f, -1.5f, 2.f}, 2}};

class Projection : public ::testing::TestWithParam<View> {};

TEST_P(Projection, BoxesLandWhereTheCameraProjectsThem) {
    const View view = GetParam();
    auto window = OpenOffscreen(360, 640);
    if (!window) return;
    SceneRegistry scenes;
    Camera* camera = nullptr;
    scenes.Add(0, "markers", [&] {
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->localPosition = view.position;
        eye->transform()->SetLocalEulerAngles(view.angles);
        camera = eye->AddComponent<Camera>();
        camera->orthographic = view.orthographic;
        camera->orthographicSize = view.orthographicSize;
        camera->rect = view.viewport;
        for (const Marker& m : kMarkers) {
            GameObject* box = GameObject::Create("Box");
            box->transform()->localPosition = m.at;
            box->transform()->localScale = Vector3::One() * 0.3f;
            auto* look = box->AddComponent<MeshRenderer>();
            look->mesh = PrimitiveType::Box;
            look->color = Color{m.channel == 0 ? 1.f : 0.f, m.channel == 1 ? 1.f : 0.f, m.channel == 2 ? 1.f : 0.f};
        }
    });
    Runtime runtime(scenes);
    window->Attach(runtime);
    runtime.LoadScene(0);
    runtime.Frame(1.f / 60.f);
    const Picture frame = window->renderer().ReadBack();
    ASSERT_EQ(frame.width, 360);
    ASSERT_EQ(frame.height, 640);

    for (const Marker& m : kMarkers) {
        const Vector3 expected = camera->WorldToScreenPoint(m.at);
        ASSERT_TRUE(camera->pixelRect().Contains({expected.x, expected.y})) << view.name << ": a marker off the view";
        double sx = 0, sy = 0;
        long count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* px = frame.At(x, y);
                bool lit = px[m.channel] > 60;
                for (int c = 0; c < 3; ++c)
                    if (c != m.channel && px[c] > 40) lit = false;
                if (!lit) continue;
                sx += x + 0.5;
                sy += (frame.height - 1 - y) + 0.5;  // rows of the picture run from the top
                ++count;
            }
        ASSERT_GT(count, 4) << view.name << ": the box at channel " << m.channel << " is not on the screen";
        // The centre of a small box's image is its centre's image, to within a pixel or two of
        // perspective and rasterizing.
        EXPECT_NEAR(sx / count, expected.x, 2.0) << view.name << ", channel " << m.channel;
        EXPECT_NEAR(sy / count, expected.y, 2.0) << view.name << ", channel " << m.channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, Projection, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(MousePointer, YRunsFromTheBottomInFramebufferPixels) {
    struct Case {
        int mx, my, ww, wh, pw, ph;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 0, 540, 960, 540, 960, {0.5f, 959.5f}},        // the top left pixel
        {539, 959, 540, 960, 540, 960, {539.5f, 0.5f}},    // the bottom right pixel
        {270, 480, 540, 960, 1080, 1920, {541.f, 959.f}},  // a window of twice the pixels
        {100, 900, 540, 960, 540, 960, {100.5f, 59.5f}},   // near the bottom: small y
    };
    for (const Case& c : cases) {
        Vector2 p = Desktop::PointerFromMouse(c.mx, c.my, c.ww, c.wh, c.pw, c.ph);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.mx << "," << c.my;
    }
}

}  // namespace
}  // namespace DesktopTest

// Labels out in the world (the numbers on the track's bricks and hexagons) as the carrier drives up
// to them and past them: one far ahead reads at its place, one right in front of the camera fills
// the screen, and one that reaches behind the camera is left out instead of being set at a size no
// font has.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "desktop/DesktopFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace DesktopTest {
namespace {

using namespace Engine;

// The white pixels of a label's face (the clear colour is dark).
long WhitePixels(const Picture& frame) {
    long n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* px = frame.At(x, y);
            if (px[0] > 200 && px[1] > 200 && px[2] > 200) ++n;
        }
    return n;
}

struct LabelCase {
    const char* name;
    Vector3 at;         // the canvas's place; the camera sits at the origin looking along +z
    Vector3 turn;       // its Euler angles
    Vector2 size;       // its rectangle, world units
    long fewest, most;  // white pixels expected on the 360 x 640 frame
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class WorldLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(WorldLabels, AreDrawnAsFarAsTheCameraSeesThem) {
    const LabelCase& c = GetParam();
    auto window = OpenOffscreen(360, 640);
    if (!window) return;
    SceneRegistry scenes;
    scenes.Add(0, "labels", [&] {
        GameObject* eye = GameObject::Create("Camera");
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>();
        GameObject* board = GameObject::Create("LabelCanvas");
        board->transform()->localPosition = c.at;
        board->transform()->SetLocalEulerAngles(c.turn);
        board->AddComponent<RectTransform>()->sizeDelta = c.size;
        board->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        GameObject* label = GameObject::Create("Label", board->transform());
        label->AddComponent<RectTransform>()->sizeDelta = c.size;
        auto* text = label->AddComponent<Text>();
        text->text = "6";
        text->fontSize = static_cast<int>(c.size.y * 100.f);
    });
    Runtime runtime(scenes);
    window->Attach(runtime);
    runtime.LoadScene(0);
    ASSERT_NO_THROW(runtime.Frame(1.f / 60.f));
    ASSERT_NO_THROW(runtime.Frame(1.f / 60.f));
    const long white = WhitePixels(window->renderer().ReadBack());
    EXPECT_GE(white, c.fewest) << c.name;
    EXPECT_LE(white, c.most) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldLabels,
    ::testing::Values(
        // A number ten metres ahead: a small glyph in the middle of the screen.
        LabelCase{"far ahead", {0.f, 0.f, 10.f}, {0.f, 0.f, 0.f}, {1.f, 1.f}, 200, 20000},
        // Just beyond the near plane: larger than the screen, its glyph's face covers much of it.
        LabelCase{"in front of the lens", {0.f, 0.f, 0.35f}, {0.f, 0.f, 0.f}, {2.f, 2.f}, 40000, 360 * 640},
        // Lying along the track, its far edge ahead and its near edge behind the camera (the
        // carrier driving over a hexagon's number): not seen whole, so not drawn.
        LabelCase{"reaching behind the camera", {0.f, -0.2f, 0.5f}, {90.f, 0.f, 0.f}, {1.f, 4.f}, 0, 0},
        // The same with its near edge between the camera and its near plane: on the screen it would
        // be a glyph of a million pixels.
        LabelCase{"reaching into the lens", {0.f, -0.2f, 2.001f}, {90.f, 0.f, 0.f}, {1.f, 4.f}, 0, 0},
        // Wholly behind the camera.
        LabelCase{"behind the camera", {0.f, 0.f, -3.f}, {0.f, 0.f, 0.f}, {1.f, 1.f}, 0, 0}),
    [](const ::testing::TestParamInfo<LabelCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// A number the carrier drives up to is set at a new size nearly every frame; the fonts of the sizes
// it has left behind are closed a couple of seconds later, so a long run does not pile them up.
TEST(WorldLabelFonts, SizesNoLongerDrawnAreClosed) {
    auto window = OpenOffscreen(360, 640);
    if (!window) return;
    SceneRegistry scenes;
    GameObject* board = nullptr;
    scenes.Add(0, "approach", [&] {
        GameObject* eye = GameObject::Create("Camera");
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>();
        board = GameObject::Create("LabelCanvas");
        board->transform()->localPosition = {0.f, 0.f, 40.f};
        board->AddComponent<RectTransform>()->sizeDelta = {1.f, 1.f};
        board->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        GameObject* label = GameObject::Create("Label", board->transform());
        label->AddComponent<RectTransform>()->sizeDelta = {1.f, 1.f};
        label->AddComponent<Text>()->text = "12";
        label->GetComponent<Text>()->fontSize = 100;
    });
    Runtime runtime(scenes);
    window->Attach(runtime);
    runtime.LoadScene(0);
    runtime.Frame(1.f / 60.f);
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 120; ++i) {
        board->transform()->localPosition = {0.f, 0.f, 40.f - 0.32f * static_cast<float>(i)};
        runtime.Frame(1.f / 60.f);
    }
    const std::size_t approaching = window->renderer().openFonts();
    EXPECT_GT(approaching, 60u) << "the label was not drawn at its growing sizes";
    // Driven past: out of sight from now on.
    board->transform()->localPosition = {0.f, 0.f, -5.f};
    for (int i = 0; i < 240; ++i)
        runtime.Frame(1.f / 60.f);
    EXPECT_LT(window->renderer().openFonts(), 4u);
}

}  // namespace
}  // namespace DesktopTest

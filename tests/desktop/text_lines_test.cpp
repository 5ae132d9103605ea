// A label's newlines break it into lines, one centred under the other, all of them within its
// rectangle (the ad test panel's status lists are such labels).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop/DesktopFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace DesktopTest {
namespace {

using namespace Engine;

struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;  // rows from the top
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where the white face of the label's glyphs lies on the dark frame.
Ink InkOf(const Picture& frame) {
    Ink ink;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* px = frame.At(x, y);
            if (px[0] < 200 || px[1] < 200 || px[2] < 200) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// A label of that text in the middle of a 360 x 640 screen, in a rectangle of that many pixels.
Ink Drawn(const std::string& words, Vector2 box) {
    auto window = OpenOffscreen(360, 640);
    if (!window) return {};
    SceneRegistry scenes;
    scenes.Add(0, "label", [&] {
        GameObject* screen = GameObject::Create("Canvas");
        screen->AddComponent<RectTransform>();
        auto* canvas = screen->AddComponent<Canvas>();
        canvas->scaleMode = ScaleMode::ConstantPixelSize;
        GameObject* label = GameObject::Create("Label", screen->transform());
        label->AddComponent<RectTransform>()->sizeDelta = box;
        auto* text = label->AddComponent<Text>();
        text->text = words;
        text->fontSize = 40;
    });
    Runtime runtime(scenes);
    window->Attach(runtime);
    runtime.LoadScene(0);
    runtime.Frame(1.f / 60.f);
    return InkOf(window->renderer().ReadBack());
}

TEST(TextLines, ANewlineBreaksTheLabelIntoLinesOneUnderTheOther) {
    const Ink one = Drawn("WWWW", {300.f, 300.f});
    const Ink two = Drawn("WWWW\nWWWW", {300.f, 300.f});
    ASSERT_GT(one.width(), 40) << "nothing drawn";
    ASSERT_GT(two.width(), 40) << "nothing drawn";
    EXPECT_NEAR(two.width(), one.width(), 3) << "the lines are not the same line's width";
    EXPECT_GT(two.height(), one.height() * 2) << "the second line is not under the first";
    // Both centred on the rectangle's middle (180, 320).
    EXPECT_NEAR((two.left + two.right) / 2.0, 180.0, 3.0);
    EXPECT_NEAR((two.top + two.bottom) / 2.0, 320.0, 6.0);
}

TEST(TextLines, ManyLinesStayWithinTheirRectangle) {
    const Ink ink = Drawn("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight", {300.f, 120.f});
    ASSERT_GT(ink.width(), 10) << "nothing drawn";
    EXPECT_GE(ink.top, 320 - 60);
    EXPECT_LE(ink.bottom, 320 + 60);
}

}  // namespace
}  // namespace DesktopTest

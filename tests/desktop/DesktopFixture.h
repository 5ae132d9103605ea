#pragma once
// A window drawn offscreen (SDL_VIDEODRIVER=offscreen: the same pixels without a display), and
// comparisons of its read-back frames with the checked-in golden images.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Picture.h"
#include "platform/host/desktop/Png.h"
#include "platform/host/desktop/Window.h"

namespace DesktopTest {

inline std::filesystem::path GoldenDir() { return std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests" / "golden"; }

// Opens an offscreen window, or fails the test with SDL's reason.
inline std::unique_ptr<Engine::Desktop::Window> OpenOffscreen(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
        return std::make_unique<Engine::Desktop::Window>(width, height, "tesslin test");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "no offscreen window: " << e.what();
        return nullptr;
    }
}

struct Difference {
    int width = 0, height = 0;
    long long pixelsOff = 0;  // pixels with a channel further off than the tolerance
    int largest = 0;          // the largest channel difference
};

inline Difference Compare(const Engine::Picture& a, const Engine::Picture& b, int tolerance) {
    Difference d{a.width, a.height, 0, 0};
    if (a.width != b.width || a.height != b.height) {
        d.pixelsOff = -1;
        return d;
    }
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.pixelsOff;
    }
    return d;
}

// Checks the frame against tests/golden/NAME.png: each channel within `tolerance`, except for at
// most `outliers` of the pixels (edges of text and shapes that another rasterizer places a little
// differently). With TESSLIN_UPDATE_GOLDEN=1 the frame becomes the golden image instead
// (scripts/update-golden-images). A failing frame is kept beside the test as NAME.actual.png.
inline void ExpectMatchesGolden(const Engine::Picture& frame, const std::string& name, int tolerance = 12,
                                double outliers = 0.002) {
    ASSERT_GT(frame.width, 0) << "nothing was drawn";
    const std::filesystem::path golden = GoldenDir() / (name + ".png");
    std::string error;
    if (const char* update = std::getenv("TESSLIN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(Engine::Desktop::WritePng(golden, frame, error)) << error;
        return;
    }
    auto expected = Engine::Desktop::ReadPng(golden);
    ASSERT_TRUE(expected) << golden << " is missing: run scripts/update-golden-images";
    Difference d = Compare(frame, *expected, tolerance);
    const long long allowed = static_cast<long long>(outliers * frame.width * frame.height);
    if (d.pixelsOff < 0 || d.pixelsOff > allowed) {
        const std::filesystem::path actual = std::filesystem::current_path() / (name + ".actual.png");
        Engine::Desktop::WritePng(actual, frame, error);
        ADD_FAILURE() << name << ": "
                      << (d.pixelsOff < 0
                              ? std::string("the size differs")
                              : std::to_string(d.pixelsOff) + " pixels off (at most " + std::to_string(allowed) +
                                    " allowed), largest channel " + "difference " + std::to_string(d.largest))
                      << "; the frame drawn is " << actual;
    }
}

}  // namespace DesktopTest

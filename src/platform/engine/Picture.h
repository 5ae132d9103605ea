#pragma once
// A picture the interface names by its sprite name ("coin", "bullet_7"), as render-agnostic data:
// straight-alpha RGBA8 pixels, rows from the top. Scenes register a PictureSource under the sprite
// name (Resources::Register<PictureSource>("coin", …)); the source draws the pixels when a renderer
// first asks for them, so the headless host, which never draws, pays nothing for them.

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

struct PictureSource {
    std::function<Picture()> draw;
};

}  // namespace Engine

#pragma once
// Pictures to and from PNG files (libpng), for screenshots and golden images.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Picture.h"

namespace Engine::Desktop {

// Writes the picture as 8-bit RGBA; false with `error` set when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& error);
// Reads any PNG as 8-bit RGBA; none when the file is missing or not a PNG.
std::optional<Picture> ReadPng(const std::filesystem::path& file);

}  // namespace Engine::Desktop

/*
 * Converts between the in-memory RGBA picture and PNG files through libpng's simplified interface,
 * in which one zeroed png_image with its version set carries the size, the format and any error
 * text from call to call.
 */
#include "platform/host/desktop/Png.h"

#include <png.h>

#include <cstring>

namespace Engine::Desktop {

bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        error = "cannot write " + file.string() + ": " + image.message;
        return false;
    }
    return true;
}

std::optional<Picture> ReadPng(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) return std::nullopt;
    // Set between the two read calls: the first fills in the file's own format, and replacing it
    // here makes the second convert to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

}  // namespace Engine::Desktop

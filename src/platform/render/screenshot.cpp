// Framebuffer read-back and PNG writing.
#include "platform/render/screenshot.h"

#include <cerrno>
#include <cstring>

#include <stb_image_write.h>

#include "platform/render/gl.h"

namespace kv {

Pixels::Rgba Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows have no padding, so in a 10-pixel-wide image (3, 2) starts at byte (2 * 10 + 3) * 4 =
    // 92. Casting y first keeps the product out of int range limits.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Pixels readFramebuffer(int width, int height) {
    Pixels image;
    // The 0x0 result is refused by writePng with a message, so callers can pass it straight on.
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // The buffer holds exactly width * 4 bytes per row; an alignment of 8 left set in the context
    // would pad odd widths and write past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom; pictures start at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> swapRow(row);
    // Stops halfway, since going on would swap the rows back. With 5 rows, 0 and 4 then 1 and 3
    // trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = image.rgba.data() + row * y;
        uint8_t* b = image.rgba.data() + row * (height - 1 - y);
        std::memcpy(swapRow.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swapRow.data(), row);
    }
    // The window's alpha channel means nothing on screen; a PNG viewer would show it as holes.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool writePng(const Pixels& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "screenshot '" + path + "': there is no picture to write";
        return false;
    }
    // Cleared so that an error left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "screenshot '" + path + "': cannot write the file";
        if (errno) error += std::string(" (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace kv

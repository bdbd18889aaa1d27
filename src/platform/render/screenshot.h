// Reads back the framebuffer of the current GL context and writes it as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// An RGBA picture held on the CPU: a framebuffer read back, or art drawn before upload.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top of the picture
    // Pixel at (x, y) with y from the top; {0,0,0,0} outside the image.
    struct Rgba {
        uint8_t r, g, b, a;
    };
    Rgba at(int x, int y) const;
};

// The back buffer (or the bound framebuffer) of the current context, top row first.
Pixels readFramebuffer(int width, int height);
// False with a reason naming the file when it cannot be written.
bool writePng(const Pixels& image, const std::string& path, std::string& error);

}  // namespace kv

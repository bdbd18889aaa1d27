// The size of the drawable screen in pixels: the window's when there is one, 1280x720 headless.
#pragma once

namespace kv {

class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float aspect() {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    }
    // Set by the window on creation and on every resize; tests may set it too.
    static void setSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

  private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace kv

// The window shapes the layout tests lay every screen out at, and a guard that sets one for the
// screen and the input layer and puts the default back afterwards.
#pragma once

#include <array>

#include "app/support/game_session.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace app_test {

struct Shape {
    int width, height;
};

// 16:9, a tall phone, a wide phone and a tablet's 4:3.
inline constexpr std::array<Shape, 4> kPhoneShapes{{{1280, 720}, {2340, 1080}, {1600, 720}, {1024, 768}}};

struct ScreenGuard {
    ScreenGuard(Game& g, Shape s) {
        kv::Screen::setSize(s.width, s.height);
        kv::InputSystem::of(g.engine).setScreenSize(s.width, s.height);
    }
    ~ScreenGuard() { kv::Screen::setSize(1280, 720); }
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;
};

}  // namespace app_test

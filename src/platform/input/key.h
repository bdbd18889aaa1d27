// Keyboard keys the game and the desktop mapping know, with the names the input files use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

enum class Key : uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Left,
    Right,
    Up,
    Down,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The phone's back key (SDL's AC_BACK); Escape is mapped to the back key as well.
    Back,
    Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "A", "Num1", "Left", "Escape", "F1", "Back"...; "Unknown" for Key::Unknown.
std::string_view keyName(Key key);
// The key with that exact name; nullopt for any other text (Unknown and Count included).
std::optional<Key> keyFromName(std::string_view name);

}  // namespace kv

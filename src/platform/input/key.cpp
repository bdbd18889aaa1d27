// Key names as input files and logs spell them.
#include "platform/input/key.h"

#include <array>

namespace kv {
namespace {

// Translates between Key values and their spellings through one table indexed by the enumerator's
// number. The entries must therefore follow the order of Key exactly; a list that is too short
// still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Unknown",  "A",         "B",       "C",        "D",         "E",    "F",         "G",
    "H",        "I",         "J",       "K",        "L",         "M",    "N",         "O",
    "P",        "Q",         "R",       "S",        "T",         "U",    "V",         "W",
    "X",        "Y",         "Z",       "Num0",     "Num1",      "Num2", "Num3",      "Num4",
    "Num5",     "Num6",      "Num7",    "Num8",     "Num9",      "Left", "Right",     "Up",
    "Down",     "Escape",    "Space",   "Return",   "Backspace", "Tab",  "LeftShift", "RightShift",
    "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1",        "F2",   "F3",        "F4",
    "F5",       "F6",        "F7",      "F8",       "F9",        "F10",  "F11",       "F12",
    "Back",
};

}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // Key::Count, one past the last entry, also reads as "Unknown".
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<Key> keyFromName(std::string_view name) {
    // Index 0 is skipped so that the text "Unknown" gives nullopt; "Left" matches at 37, the value
    // of Key::Left.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace kv

// The frame-rate label.
#include "diagnostics/FPSDisplay.h"

#include <cmath>
#include <cstring>

#include "platform/core/float_text.h"

// Turns the last frame's duration into a rate and draws it as text. Start sets the rectangle and
// style that OnGUI passes to the label; OnGUI writes the digits straight after the prefix in a
// fixed buffer and records the length labelText depends on.
size_t FPSDisplay::formatFloat(float value, char* out, size_t capacity) {
    const char* special = nullptr;
    if (std::isnan(value))
        special = "NaN";
    else if (std::isinf(value))
        special = value > 0.0f ? "Infinity" : "-Infinity";
    if (special) {
        const size_t n = std::min(std::strlen(special), capacity);
        std::memcpy(out, special, n);
        return n;
    }
    const size_t n = kv::formatFloatText(value, out, capacity);
    for (size_t i = 0; i < n; ++i)
        if (out[i] == 'e') out[i] = 'E';
    return n;
}

void FPSDisplay::Start() {
    engine().setTargetFrameRate(60);
    FpsRect = {200.0f, 200.0f, 400.0f, 200.0f};
    style = kv::gui::Style{};
    style.fontSize = 80.0f;
}

void FPSDisplay::OnGUI() {
    // Scaled time on purpose: a slowed game reads faster, a frozen one reads Infinity.
    fps = 1.0f / time().deltaTime();
    std::memcpy(text_.data(), "FPS", 3);
    // The prefix leaves 29 of the 32 characters, above the 24 formatFloat needs.
    length_ = 3 + formatFloat(fps, text_.data() + 3, text_.size() - 3);
    kv::gui::label(FpsRect, labelText(), style);
}

// FPSDisplay: asks for 60 frames per second and shows the frame rate as a large label over the game.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/gui.h"

class FPSDisplay : public kv::Component {
  public:
    kv::gui::Rect FpsRect;
    float deltaTime = 0.0f;
    kv::gui::Style style;
    float fps = 0.0f;

    void Start() override;
    void OnGUI() override;

    // The text of the last label: "FPS" and the rate with no space between.
    std::string_view labelText() const { return {text_.data(), length_}; }

    // Writes a float in the game's default text form: the shortest digits that read back as the same
    // float ("60", "59.999996", "1E+20"), "Infinity", "-Infinity" or "NaN". Returns the length
    // written (out must hold at least 24 characters).
    static size_t formatFloat(float value, char* out, size_t capacity);

  private:
    std::array<char, 32> text_{};
    size_t length_ = 0;
};

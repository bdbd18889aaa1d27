// What an Image shows: a region of a GL texture, or a shape or icon that the widget layer draws itself.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace kv {

enum class SpriteShape : uint8_t {
    Rect,         // a filled rectangle (also what a texture sprite falls back to without GL)
    RoundedRect,  // rectangle with cornerRadius
    Circle,       // ellipse inscribed in the widget's rect
    Icon,         // a glyph drawn in code, see SpriteIcon
    Texture,      // texture region uvMin..uvMax of the GL texture `texture`
};

// Icon glyphs drawn with lines and fills in the widget's colour, centred in its rect.
enum class SpriteIcon : uint8_t {
    None,
    Pause,
    Play,
    Home,
    Replay,
    Settings,
    Close,
    Check,
    ArrowLeft,
    ArrowRight,
    Star,
    Heart,
    Coin,
    SoundOn,
    SoundOff,
    Music,
    Lock,
    Plus,
    Video,
    Cart,
    Trophy,
    Shield,
    Magnet,
    Rocket,
    FirstAid,
    Swipe,
    Tilt,
    Mail,
    Car,
    Calm,
    Lively,
    Hand,  // a hand pointing up, its finger on the screen
};

// A small value: copying or comparing one never allocates, so widgets can be re-skinned every frame.
struct Sprite {
    SpriteShape shape = SpriteShape::Rect;
    SpriteIcon icon = SpriteIcon::None;
    // RoundedRect corner radius, in canvas units (it scales with the canvas).
    float cornerRadius = 0.0f;
    // When above 0 the shape is stroked with this width (canvas units) instead of filled.
    float outline = 0.0f;
    // Multiplied with the Image's colour; lets one shape serve as "green pip" and "grey pip".
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // Texture sprites: GL texture name and the region in 0..1 texture coordinates (v down).
    uint32_t texture = 0;
    glm::vec2 uvMin{0.0f, 0.0f};
    glm::vec2 uvMax{1.0f, 1.0f};
    // Free for the content layer to tell sprites apart in tests and logs.
    uint32_t id = 0;

    bool operator==(const Sprite&) const = default;

    static Sprite rect(glm::vec4 tint = {1, 1, 1, 1}) {
        Sprite s;
        s.tint = tint;
        return s;
    }
    static Sprite roundedRect(float radius, glm::vec4 tint = {1, 1, 1, 1}) {
        Sprite s;
        s.shape = SpriteShape::RoundedRect;
        s.cornerRadius = radius;
        s.tint = tint;
        return s;
    }
    static Sprite circle(glm::vec4 tint = {1, 1, 1, 1}) {
        Sprite s;
        s.shape = SpriteShape::Circle;
        s.tint = tint;
        return s;
    }
    static Sprite glyph(SpriteIcon icon, glm::vec4 tint = {1, 1, 1, 1}) {
        Sprite s;
        s.shape = SpriteShape::Icon;
        s.icon = icon;
        s.tint = tint;
        return s;
    }
    static Sprite region(uint32_t glTexture, glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1}) {
        Sprite s;
        s.shape = SpriteShape::Texture;
        s.texture = glTexture;
        s.uvMin = uvMin;
        s.uvMax = uvMax;
        return s;
    }
};

}  // namespace kv

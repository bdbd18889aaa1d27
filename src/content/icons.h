// Icons and button faces drawn in code as RGBA pictures, singly or packed in one atlas for a texture.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/screenshot.h"

namespace content {

// White glyphs (pause ... exit) are meant to sit on a coloured button face and carry a soft shadow;
// the others (coin ... trophy) are full-colour items for counters, bars and shop cards.
enum class Icon {
    Pause,
    Play,
    Home,
    Replay,
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
    Settings,
    Close,
    Check,
    Plus,
    ArrowLeft,
    ArrowRight,
    Swipe,
    Tilt,
    Video,
    Cart,
    Exit,
    Coin,
    RedCoin,
    Heart,
    FirstAid,
    Magnet,
    Jetpack,
    Shield,
    Star,
    Lock,
    Trophy,
};
inline constexpr int kIconCount = 29;
std::string_view iconName(Icon icon);

// The icon in a square picture `size` pixels wide (clamped to 8..1024), transparent around it.
kv::Pixels renderIcon(Icon icon, int size);

struct AtlasRegion {
    Icon icon;
    int x = 0, y = 0, size = 0;          // pixels, from the top-left corner of the atlas
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // 0..1 texture coordinates, v downwards (rows from the top)
};
// Every icon in one picture, each in a cell of `cell` pixels with a 2-pixel transparent gutter.
struct IconAtlas {
    kv::Pixels image;
    std::vector<AtlasRegion> regions;  // in Icon order
    const AtlasRegion* find(Icon icon) const;
};
IconAtlas buildIconAtlas(int cell);

enum class ButtonColour { Green, Blue, Orange, Red, Purple, Yellow, Grey };
// A glossy rounded button: a darker lip below, a top-lit body and a highlight; width x height pixels.
kv::Pixels renderButtonFace(ButtonColour colour, int width, int height);
// A cream panel with a rim and a header band, for pause, game-over and shop cards.
kv::Pixels renderPanel(int width, int height);

}  // namespace content

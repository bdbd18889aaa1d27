/*
 * Paints icons, button faces and panels from vector shapes into pixel images. An icon is a list of
 * layers in the unit square with y pointing down: glyph() gives the white symbols, item() the
 * coloured pictures, and paintIcon picks between them and lays the layers on a Canvas in list
 * order. renderIcon does this for one square image, and buildIconAtlas packs the images into a
 * grid with a region for each icon. Buttons and panels skip the layers and paint directly in pixel
 * units. The order of the Icon enum splits glyphs from items, indexes the names and places the
 * atlas cells.
 */
#include "content/icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/palette.h"
#include "content/raster.h"

namespace content {
namespace {

using namespace raster;
using glm::vec2;
using glm::vec4;

const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kShadow{0.05f, 0.08f, 0.15f, 0.35f};

// One painted layer of an icon.
struct Layer {
    Shape shape;
    vec4 colour;
    // When set, the shape cuts into what is already painted and colour is not used. The default
    // lets a plain layer be written as {shape, colour}.
    bool erase = false;
};

// Stops at x = 0.52, which leaves the right side free for the sound waves or the cross. Box and
// cone overlap from 0.28 to 0.32 and are united, so no seam shows between them.
std::vector<Layer> speaker() {
    return {{unite(roundRect({0.14f, 0.38f}, {0.32f, 0.62f}, 0.03f),
                   polygon({{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}})),
             kWhite}};
}

std::vector<Layer> note() {
    Shape heads = unite(ellipse({0.3f, 0.74f}, {0.12f, 0.09f}).rotated(-20.0f, {0.3f, 0.74f}),
                        ellipse({0.68f, 0.66f}, {0.12f, 0.09f}).rotated(-20.0f, {0.68f, 0.66f}));
    Shape stems =
        unite(capsule({0.4f, 0.72f}, {0.4f, 0.24f}, 0.035f), capsule({0.78f, 0.64f}, {0.78f, 0.16f}, 0.035f));
    // The ends match the outer edges of the stems, 0.4 - 0.035 = 0.365 and 0.78 + 0.035 = 0.815,
    // and the beam is thick enough to swallow their round tops.
    Shape beam = polygon({{0.365f, 0.2f}, {0.815f, 0.1f}, {0.815f, 0.24f}, {0.365f, 0.34f}});
    return {{unite(unite(heads, stems), beam), kWhite}};
}

std::vector<Layer> glyph(Icon icon) {
    switch (icon) {
        case Icon::Pause:
            return {{unite(roundRect({0.27f, 0.2f}, {0.43f, 0.8f}, 0.05f),
                           roundRect({0.57f, 0.2f}, {0.73f, 0.8f}, 0.05f)),
                     kWhite}};
        case Icon::Play:
            return {{polygon({{0.32f, 0.18f}, {0.82f, 0.5f}, {0.32f, 0.82f}}), kWhite}};
        case Icon::Home: {
            Shape house = unite(polygon({{0.5f, 0.13f},
                                         {0.9f, 0.5f},
                                         {0.78f, 0.5f},
                                         {0.78f, 0.86f},
                                         {0.22f, 0.86f},
                                         {0.22f, 0.5f},
                                         {0.1f, 0.5f}}),
                                roundRect({0.66f, 0.18f}, {0.78f, 0.42f}, 0.02f));
            // The cut runs to 0.87, past the base of the wall at 0.86, so that no sliver is left
            // under the door.
            return {{subtract(house, roundRect({0.42f, 0.6f}, {0.58f, 0.87f}, 0.03f)), kWhite}};
        }
        case Icon::Replay:
            // Arc angles are degrees from +X and grow towards +Y, so clockwise on screen. -50 to
            // 230 covers 280 degrees and leaves a gap of 80 centred on the top. The arrowhead is
            // drawn at the top, then turned by half the gap, 40, onto an end of the arc.
            return {
                {unite(arc({0.5f, 0.52f}, 0.2f, 0.31f, -50.0f, 230.0f),
                       polygon({{0.5f, 0.06f}, {0.5f, 0.36f}, {0.3f, 0.21f}}).rotated(-40.0f, {0.5f, 0.52f})),
                 kWhite}};
        case Icon::SoundOn: {
            auto l = speaker();
            l.push_back({unite(arc({0.5f, 0.5f}, 0.14f, 0.21f, -50.0f, 50.0f),
                               arc({0.5f, 0.5f}, 0.28f, 0.35f, -50.0f, 50.0f)),
                         kWhite});
            return l;
        }
        case Icon::SoundOff: {
            auto l = speaker();
            l.push_back({unite(capsule({0.62f, 0.36f}, {0.86f, 0.64f}, 0.045f),
                               capsule({0.86f, 0.36f}, {0.62f, 0.64f}, 0.045f)),
                         kWhite});
            return l;
        }
        case Icon::MusicOn:
            return note();
        case Icon::MusicOff: {
            auto l = note();
            const Shape slash = capsule({0.14f, 0.14f}, {0.86f, 0.86f}, 0.05f);
            // This cut is twice as wide as the white slash that follows, leaving a clear gap of
            // 0.05 along both sides. The order note, cut, slash is needed, or the cut would remove
            // the slash as well.
            l.push_back({capsule({0.14f, 0.14f}, {0.86f, 0.86f}, 0.1f), {}, true});
            l.push_back({slash, kWhite});
            return l;
        }
        case Icon::Settings: {
            // The disc's edge is at 0.5 - 0.28 = 0.22 and a tooth reaches down to 0.3, so the
            // teeth are rooted 0.08 deep. The hole is cut last; its radius of 0.12 stays short of
            // the teeth, which end 0.2 from the centre.
            Shape gear = circle({0.5f, 0.5f}, 0.28f);
            for (int i = 0; i < 8; ++i)
                gear = unite(
                    gear, roundRect({0.43f, 0.1f}, {0.57f, 0.3f}, 0.025f).rotated(45.0f * i, {0.5f, 0.5f}));
            return {{subtract(gear, circle({0.5f, 0.5f}, 0.12f)), kWhite}};
        }
        case Icon::Close:
            return {{unite(capsule({0.26f, 0.26f}, {0.74f, 0.74f}, 0.075f),
                           capsule({0.74f, 0.26f}, {0.26f, 0.74f}, 0.075f)),
                     kWhite}};
        case Icon::Check:
            return {{unite(capsule({0.2f, 0.52f}, {0.42f, 0.74f}, 0.075f),
                           capsule({0.42f, 0.74f}, {0.82f, 0.28f}, 0.075f)),
                     kWhite}};
        case Icon::Plus:
            return {{unite(capsule({0.5f, 0.2f}, {0.5f, 0.8f}, 0.08f),
                           capsule({0.2f, 0.5f}, {0.8f, 0.5f}, 0.08f)),
                     kWhite}};
        case Icon::ArrowLeft:
            return {{unite(capsule({0.62f, 0.18f}, {0.32f, 0.5f}, 0.085f),
                           capsule({0.32f, 0.5f}, {0.62f, 0.82f}, 0.085f)),
                     kWhite}};
        case Icon::ArrowRight:
            return {{unite(capsule({0.38f, 0.18f}, {0.68f, 0.5f}, 0.085f),
                           capsule({0.68f, 0.5f}, {0.38f, 0.82f}, 0.085f)),
                     kWhite}};
        case Icon::Swipe: {
            Shape arrows = unite(capsule({0.22f, 0.3f}, {0.78f, 0.3f}, 0.04f),
                                 unite(polygon({{0.08f, 0.3f}, {0.26f, 0.17f}, {0.26f, 0.43f}}),
                                       polygon({{0.92f, 0.3f}, {0.74f, 0.17f}, {0.74f, 0.43f}})));
            // A fingertip pressing below the arrows.
            Shape finger = unite(capsule({0.5f, 0.56f}, {0.5f, 0.9f}, 0.09f), circle({0.5f, 0.56f}, 0.09f));
            return {{arrows, kWhite}, {finger, kWhite}};
        }
        case Icon::Tilt: {
            // The screen is cut out before the turn, so that frame and opening tilt together.
            Shape phone = subtract(roundRect({0.36f, 0.18f}, {0.64f, 0.82f}, 0.06f),
                                   roundRect({0.4f, 0.25f}, {0.6f, 0.72f}, 0.02f))
                              .rotated(-25.0f, {0.5f, 0.5f});
            Shape arrows = unite(arc({0.5f, 0.5f}, 0.38f, 0.43f, 200.0f, 250.0f),
                                 arc({0.5f, 0.5f}, 0.38f, 0.43f, 20.0f, 70.0f));
            return {{phone, kWhite}, {arrows, kWhite}};
        }
        case Icon::Video: {
            Shape body = roundRect({0.12f, 0.3f}, {0.66f, 0.7f}, 0.08f);
            Shape lens = polygon({{0.66f, 0.46f}, {0.9f, 0.32f}, {0.9f, 0.68f}, {0.66f, 0.54f}});
            return {{subtract(unite(body, lens), polygon({{0.32f, 0.39f}, {0.5f, 0.5f}, {0.32f, 0.61f}})),
                     kWhite}};
        }
        case Icon::Cart: {
            Shape basket = polygon({{0.2f, 0.3f}, {0.86f, 0.3f}, {0.76f, 0.62f}, {0.3f, 0.62f}});
            Shape handle = capsule({0.08f, 0.2f}, {0.22f, 0.2f}, 0.04f);
            Shape post = capsule({0.2f, 0.2f}, {0.3f, 0.62f}, 0.04f);
            return {{unite(unite(basket, handle), post), kWhite},
                    {unite(circle({0.36f, 0.78f}, 0.07f), circle({0.72f, 0.78f}, 0.07f)), kWhite}};
        }
        case Icon::Exit: {
            Shape door = subtract(roundRect({0.14f, 0.14f}, {0.56f, 0.86f}, 0.04f),
                                  roundRect({0.22f, 0.22f}, {0.48f, 0.78f}, 0.02f));
            // The shaft starts inside the door at 0.4 and crosses the frame's right side, 0.48 to
            // 0.56, so it reads as a way out.
            Shape arrow = unite(capsule({0.4f, 0.5f}, {0.74f, 0.5f}, 0.05f),
                                polygon({{0.92f, 0.5f}, {0.7f, 0.32f}, {0.7f, 0.68f}}));
            return {{door, kWhite}, {arrow, kWhite}};
        }
        // An icon that is not a glyph gives an empty list, which paints nothing.
        default:
            return {};
    }
}

std::vector<Layer> item(Icon icon) {
    switch (icon) {
        case Icon::Coin:
            // The gold face is smaller and sits 0.03 higher than the dark disc, which makes the
            // coin look thick: the rim shows 0.09 - 0.08 = 0.01 at the top and 0.92 - 0.85 = 0.07
            // at the bottom.
            return {{circle({0.5f, 0.5f}, 0.42f), pal::goldDark},
                    {circle({0.5f, 0.47f}, 0.38f), pal::gold},
                    {arc({0.5f, 0.47f}, 0.3f, 0.33f), pal::goldDark},
                    {star({0.5f, 0.48f}, 0.2f, 0.085f), pal::goldLight},
                    {arc({0.5f, 0.47f}, 0.34f, 0.37f, 200.0f, 260.0f), vec4(1, 1, 1, 0.7f)}};
        case Icon::RedCoin:
            // The dark outline goes first and shows around the facets. The gap between the upper
            // facet, ending at 0.4, and the lower ones, starting at 0.43, is covered by the gold
            // band.
            return {{polygon({{0.3f, 0.2f}, {0.7f, 0.2f}, {0.9f, 0.4f}, {0.5f, 0.88f}, {0.1f, 0.4f}}),
                     pal::rubyDark},
                    {polygon({{0.32f, 0.24f}, {0.68f, 0.24f}, {0.84f, 0.4f}, {0.16f, 0.4f}}), pal::rubyLight},
                    {polygon({{0.16f, 0.43f}, {0.84f, 0.43f}, {0.5f, 0.82f}}), pal::ruby},
                    {polygon({{0.36f, 0.43f}, {0.64f, 0.43f}, {0.5f, 0.82f}}), shade(pal::ruby, 1.15f)},
                    {roundRect({0.14f, 0.39f}, {0.86f, 0.445f}, 0.01f), pal::gold},
                    {polygon({{0.36f, 0.27f}, {0.48f, 0.27f}, {0.42f, 0.36f}}), vec4(1, 1, 1, 0.8f)}};
        case Icon::Heart: {
            Shape heart = unite(unite(circle({0.34f, 0.38f}, 0.2f), circle({0.66f, 0.38f}, 0.2f)),
                                polygon({{0.15f, 0.45f}, {0.85f, 0.45f}, {0.5f, 0.86f}}));
            // A darker copy 0.02 lower peeps out as the bottom edge.
            return {{heart.moved({0.0f, 0.02f}), shade(pal::hazardRed, 0.7f)},
                    {heart, pal::hazardRed},
                    {ellipse({0.3f, 0.32f}, {0.08f, 0.05f}).rotated(-35.0f, {0.3f, 0.32f}),
                     vec4(1, 1, 1, 0.75f)}};
        }
        case Icon::FirstAid:
            return {{arc({0.5f, 0.26f}, 0.09f, 0.14f, 180.0f, 360.0f), pal::metalDark},
                    {roundRect({0.12f, 0.24f}, {0.88f, 0.84f}, 0.1f), pal::metalLight},
                    {roundRect({0.15f, 0.27f}, {0.85f, 0.81f}, 0.08f), kWhite},
                    {unite(roundRect({0.42f, 0.34f}, {0.58f, 0.74f}, 0.02f),
                           roundRect({0.3f, 0.46f}, {0.7f, 0.62f}, 0.02f)),
                     pal::hazardRed}};
        case Icon::Magnet: {
            // The radii of the arch fix the legs: 0.5 - 0.33 = 0.17 to 0.5 - 0.13 = 0.37 on the
            // left, mirrored on the right. The legs start 0.01 above the arch's centre, so the
            // pieces overlap without a seam. The lock's shackle is joined the same way.
            Shape u = unite(arc({0.5f, 0.45f}, 0.13f, 0.33f, 180.0f, 360.0f),
                            unite(roundRect({0.17f, 0.44f}, {0.37f, 0.7f}, 0.0f),
                                  roundRect({0.63f, 0.44f}, {0.83f, 0.7f}, 0.0f)));
            return {{u, pal::magnetRed},
                    {unite(roundRect({0.17f, 0.7f}, {0.37f, 0.86f}, 0.02f),
                           roundRect({0.63f, 0.7f}, {0.83f, 0.86f}, 0.02f)),
                     pal::steel},
                    {arc({0.5f, 0.45f}, 0.26f, 0.3f, 200.0f, 250.0f), vec4(1, 1, 1, 0.6f)}};
        }
        case Icon::Jetpack: {
            Shape flames =
                unite(ellipse({0.34f, 0.8f}, {0.07f, 0.13f}), ellipse({0.66f, 0.8f}, {0.07f, 0.13f}));
            Shape cores =
                unite(ellipse({0.34f, 0.76f}, {0.035f, 0.07f}), ellipse({0.66f, 0.76f}, {0.035f, 0.07f}));
            Shape tanks = unite(capsule({0.34f, 0.26f}, {0.34f, 0.56f}, 0.13f),
                                capsule({0.66f, 0.26f}, {0.66f, 0.56f}, 0.13f));
            // An intersection made of two subtractions: the full square minus the tanks is
            // everything outside them, and taking that from the bar leaves the bar where it
            // crosses a tank. It works because the square contains the whole bar.
            Shape bands = subtract(roundRect({0.1f, 0.38f}, {0.9f, 0.45f}, 0.0f),
                                   subtract(roundRect({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f), tanks));
            return {{flames, pal::flame},
                    {cores, pal::flameCore},
                    {roundRect({0.28f, 0.6f}, {0.72f, 0.7f}, 0.02f), pal::metalDark},
                    {tanks, pal::magnetRed},
                    {bands, kWhite},
                    {ellipse({0.3f, 0.24f}, {0.03f, 0.07f}), vec4(1, 1, 1, 0.6f)},
                    {ellipse({0.62f, 0.24f}, {0.03f, 0.07f}), vec4(1, 1, 1, 0.6f)}};
        }
        case Icon::Shield: {
            // Scales an outline given around the origin before moving it to the middle, so the
            // three sizes share a centre and the larger ones show as borders.
            auto shieldShape = [](float s) {
                std::vector<vec2> pts = {{-0.37f, -0.36f}, {0.0f, -0.42f}, {0.37f, -0.36f}, {0.36f, 0.0f},
                                         {0.28f, 0.2f},    {0.0f, 0.42f},  {-0.28f, 0.2f},  {-0.36f, 0.0f}};
                for (vec2& p : pts) p = vec2(0.5f, 0.5f) + p * s;
                return polygon(pts);
            };
            return {{shieldShape(1.0f), pal::goldDark},
                    {shieldShape(0.9f), pal::gold},
                    {shieldShape(0.76f), pal::shieldBlue},
                    {star({0.5f, 0.47f}, 0.17f, 0.07f), kWhite}};
        }
        case Icon::Star:
            return {{star({0.5f, 0.54f}, 0.44f, 0.2f), pal::goldDark},
                    {star({0.5f, 0.52f}, 0.38f, 0.17f), pal::gold},
                    {star({0.46f, 0.46f}, 0.14f, 0.06f), vec4(1, 1, 1, 0.45f)}};
        case Icon::Lock:
            return {{unite(arc({0.5f, 0.4f}, 0.14f, 0.24f, 180.0f, 360.0f),
                           unite(roundRect({0.26f, 0.39f}, {0.36f, 0.5f}, 0.0f),
                                 roundRect({0.64f, 0.39f}, {0.74f, 0.5f}, 0.0f))),
                     pal::steel},
                    {roundRect({0.2f, 0.45f}, {0.8f, 0.88f}, 0.08f), pal::goldDark},
                    {roundRect({0.22f, 0.47f}, {0.78f, 0.84f}, 0.07f), pal::gold},
                    {unite(circle({0.5f, 0.61f}, 0.06f),
                           polygon({{0.47f, 0.62f}, {0.53f, 0.62f}, {0.55f, 0.76f}, {0.45f, 0.76f}})),
                     rgb(0x5b3a12)}};
        case Icon::Trophy:
            return {{unite(arc({0.25f, 0.36f}, 0.07f, 0.12f, 90.0f, 270.0f),
                           arc({0.75f, 0.36f}, 0.07f, 0.12f, -90.0f, 90.0f)),
                     pal::goldDark},
                    {polygon({{0.24f, 0.16f},
                              {0.76f, 0.16f},
                              {0.7f, 0.46f},
                              {0.56f, 0.58f},
                              {0.44f, 0.58f},
                              {0.3f, 0.46f}}),
                     pal::gold},
                    {roundRect({0.45f, 0.56f}, {0.55f, 0.72f}, 0.0f), pal::goldDark},
                    {roundRect({0.3f, 0.72f}, {0.7f, 0.86f}, 0.03f), pal::woodPlank},
                    {star({0.5f, 0.34f}, 0.09f, 0.04f), pal::goldLight}};
        default:
            return {};
    }
}

// Relies on the enum listing the glyphs before Coin and the items from Coin on. An icon added on
// the wrong side is looked up in the wrong function, gets no layers and comes out blank.
bool isGlyph(Icon icon) {
    return static_cast<int>(icon) < static_cast<int>(Icon::Coin);
}

void paintIcon(Canvas& canvas, Icon icon) {
    if (isGlyph(icon)) {
        const auto layers = glyph(icon);
        // A soft shadow below and to the right keeps the white glyph readable on any button.
        for (const Layer& l : layers)
            if (!l.erase) canvas.fill(l.shape.moved({0.015f, 0.03f}), kShadow);
        // A second pass, so that the shadows lie beneath the whole glyph and one layer's shadow
        // cannot darken another. Erasing here takes out the shadow along with the white.
        for (const Layer& l : layers) l.erase ? canvas.erase(l.shape) : canvas.fill(l.shape, l.colour);
        return;
    }
    for (const Layer& l : item(icon)) l.erase ? canvas.erase(l.shape) : canvas.fill(l.shape, l.colour);
}

vec4 buttonBase(ButtonColour c) {
    switch (c) {
        case ButtonColour::Green:
            return rgb(0x4cbb5e);
        case ButtonColour::Blue:
            return rgb(0x3d8bfd);
        case ButtonColour::Orange:
            return rgb(0xff9a3c);
        case ButtonColour::Red:
            return rgb(0xe8534a);
        case ButtonColour::Purple:
            return rgb(0x9b6ad6);
        case ButtonColour::Yellow:
            return rgb(0xf7c948);
        case ButtonColour::Grey:
            return rgb(0x9aa3ad);
    }
    // Reached for a value outside the enum. With no default in the switch, a compiler can warn
    // about a colour left unhandled.
    return rgb(0x9aa3ad);
}

}  // namespace

std::string_view iconName(Icon icon) {
    // Listed in the order of the enum, since the value is the index; a new icon needs its name at
    // the same place. The views point at literals, so they stay valid for the whole run.
    static constexpr std::string_view names[kIconCount] = {
        "pause",    "play",   "home",  "replay", "sound_on",   "sound_off",   "music_on",  "music_off",
        "settings", "close",  "check", "plus",   "arrow_left", "arrow_right", "swipe",     "tilt",
        "video",    "cart",   "exit",  "coin",   "red_coin",   "heart",       "first_aid", "magnet",
        "jetpack",  "shield", "star",  "lock",   "trophy"};
    const int i = static_cast<int>(icon);
    return i >= 0 && i < kIconCount ? names[i] : "unknown";
}

kv::Pixels renderIcon(Icon icon, int size) {
    size = std::clamp(size, 8, 1024);
    // The last argument is the scale from shape units to pixels: at size 64 the point 0.5 lands on
    // pixel 32. The image has the clamped size, which may differ from the one asked for.
    Canvas canvas(size, size, glm::vec2(static_cast<float>(size)));
    paintIcon(canvas, icon);
    return canvas.image();
}

const AtlasRegion* IconAtlas::find(Icon icon) const {
    // The result points into regions, so it lasts until that vector is changed or the atlas goes
    // away. An icon without a region gives null.
    for (const AtlasRegion& r : regions)
        if (r.icon == icon) return &r;
    return nullptr;
}

IconAtlas buildIconAtlas(int cell) {
    cell = std::clamp(cell, 8, 512);
    // Empty pixels on every side of a cell, so two icons are 4 apart and filtered sampling at an
    // edge does not pick up the neighbour.
    constexpr int kGutter = 2;
    const int columns = 8, rows = (kIconCount + columns - 1) / columns;
    const int stride = cell + 2 * kGutter;
    IconAtlas atlas;
    atlas.image.width = columns * stride;
    atlas.image.height = rows * stride;
    // Zero alpha makes the gutters and unused cells transparent.
    atlas.image.rgba.assign(static_cast<size_t>(atlas.image.width) * atlas.image.height * 4, 0);
    for (int i = 0; i < kIconCount; ++i) {
        const Icon icon = static_cast<Icon>(i);
        const kv::Pixels one = renderIcon(icon, cell);
        AtlasRegion r;
        r.icon = icon;
        r.size = cell;
        // With cell = 64 the stride is 68 and the image 544 wide. Icon 10 is in column 2, row 1,
        // so x = 2 * 68 + 2 = 138 and y = 70, and its u runs from 138 / 544 = 0.254 to 202 / 544 =
        // 0.371.
        r.x = (i % columns) * stride + kGutter;
        r.y = (i / columns) * stride + kGutter;
        r.uvMin = {static_cast<float>(r.x) / atlas.image.width, static_cast<float>(r.y) / atlas.image.height};
        r.uvMax = {static_cast<float>(r.x + cell) / atlas.image.width,
                   static_cast<float>(r.y + cell) / atlas.image.height};
        // Copied row by row, because the atlas rows are longer than the icon's. The copy needs the
        // icon to be exactly cell pixels wide; the clamp to 8 to 512 above ensures it, as
        // renderIcon leaves sizes in that range alone.
        for (int row = 0; row < cell; ++row)
            std::memcpy(&atlas.image.rgba[(static_cast<size_t>(r.y + row) * atlas.image.width + r.x) * 4],
                        &one.rgba[static_cast<size_t>(row) * cell * 4], static_cast<size_t>(cell) * 4);
        atlas.regions.push_back(r);
    }
    return atlas;
}

kv::Pixels renderButtonFace(ButtonColour colour, int width, int height) {
    width = std::clamp(width, 8, 2048);
    height = std::clamp(height, 8, 2048);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A 200 by 100 button gets corners of 28 and a lip of 8 pixels. The dark slab spans y 8 to 100
    // and the face 0 to 92, so the last 8 rows show the slab as a raised edge.
    const float r = std::min(w, h) * 0.28f, lip = h * 0.08f;
    const vec4 base = buttonBase(colour);
    Canvas canvas(width, height, glm::vec2(1.0f));
    canvas.fill(roundRect({0.0f, lip}, {w, h}, r), shade(base, 0.62f));
    canvas.fill(roundRect({0.0f, 0.0f}, {w, h - lip}, r), shade(base, 0.78f));
    canvas.fillGradient(roundRect({h * 0.04f, h * 0.04f}, {w - h * 0.04f, h - lip - h * 0.04f}, r * 0.85f),
                        shade(base, 1.18f), base);
    // The gloss is 0.27 h tall with corners of 0.13 h, just under half its height, so its ends are
    // nearly round.
    canvas.fill(roundRect({r * 0.6f, h * 0.09f}, {w - r * 0.6f, h * 0.36f}, h * 0.13f), vec4(1, 1, 1, 0.28f));
    return canvas.image();
}

kv::Pixels renderPanel(int width, int height) {
    width = std::clamp(width, 16, 2048);
    height = std::clamp(height, 16, 2048);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // For 400 by 300 the corners are 24 and the rim 7.5 pixels. The brown fill covers the whole
    // panel and stays visible as the rim around the inset cream one.
    const float r = std::min(w, h) * 0.08f, rim = std::min(w, h) * 0.025f;
    Canvas canvas(width, height, glm::vec2(1.0f));
    canvas.fill(roundRect({0.0f, 0.0f}, {w, h}, r), rgb(0x7a4f2a));
    canvas.fillGradient(roundRect({rim, rim}, {w - rim, h - rim}, r - rim * 0.5f), rgb(0xfff6e0),
                        rgb(0xf4dfb4));
    // Header band: round at the top like the panel, square where it meets the body.
    const float band = std::min(h * 0.22f, h - rim);
    // The second, square-cornered piece starts below the upper curves and fills in the band's
    // rounded lower corners. At 400 by 300 the band ends at 66 and the square piece covers 31.5 to
    // 66.
    canvas.fill(unite(roundRect({rim, rim}, {w - rim, band}, r - rim * 0.5f),
                      roundRect({rim, std::min(rim + r, band)}, {w - rim, band}, 0.0f)),
                rgb(0xf29e38));
    canvas.fill(roundRect({rim * 2.0f, rim * 1.6f}, {w - rim * 2.0f, std::min(h * 0.1f, h - rim)}, r * 0.5f),
                vec4(1, 1, 1, 0.25f));
    return canvas.image();
}

}  // namespace content

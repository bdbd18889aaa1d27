// Icons and button faces: each icon a distinct, centred picture in its style; the atlas holds them all.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "content/icons.h"

namespace {

using content::Icon;

// Renders icons, the icon atlas and button faces into pixel buffers and judges them by counting
// and comparing pixels, with no stored reference images. Single icons are reduced to a few shares
// by measure() and also compared pair by pair. The atlas test then renders each icon again by
// itself and expects the same bytes inside its cell, so both sides must use this one size.
constexpr int kSize = 64;

struct Coverage {
    float opaque = 0.0f;      // share of pixels with alpha above one half
    float whiteShare = 0.0f;  // of those, share that are near white
    float colourful = 0.0f;   // of those, share with a clearly saturated colour
    bool cornersClear = true;
};

Coverage measure(const kv::Pixels& img) {
    Coverage c;
    int opaque = 0, white = 0, saturated = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const kv::Pixels::Rgba p = img.at(x, y);
            // Soft edge pixels of half alpha or less are left out of all three counts.
            if (p.a <= 127) continue;
            ++opaque;
            // The gap between the strongest and weakest channel stands for saturation: (255, 200,
            // 40) has a gap of 215 and counts as colourful. White needs its weakest channel above
            // 225, which keeps the gap to 30 at most, so no pixel is counted as both.
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (lo > 225) ++white;
            if (hi - lo > 80) ++saturated;
        }
    for (auto [x, y] :
         {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
        if (img.at(x, y).a != 0) c.cornersClear = false;
    const float n = static_cast<float>(img.width * img.height);
    c.opaque = opaque / n;
    // The white and colour shares are taken of the opaque pixels, not of the whole image. A fully
    // clear image gives 0 and avoids dividing by zero.
    c.whiteShare = opaque ? static_cast<float>(white) / opaque : 0.0f;
    c.colourful = opaque ? static_cast<float>(saturated) / opaque : 0.0f;
    return c;
}

std::vector<Icon> allIcons() {
    std::vector<Icon> icons;
    // Relies on the Icon values running from 0 to kIconCount - 1 without gaps.
    for (int i = 0; i < content::kIconCount; ++i) icons.push_back(static_cast<Icon>(i));
    return icons;
}

}  // namespace

namespace content {
// GoogleTest finds this by argument-dependent lookup, so it has to live in Icon's own namespace.
// With it, failure messages show the icon's name.
void PrintTo(Icon icon, std::ostream* os) {
    *os << iconName(icon);
}
}  // namespace content

namespace {

class EveryIcon : public ::testing::TestWithParam<Icon> {};

TEST_P(EveryIcon, IsACentredPictureInItsStyle) {
    const kv::Pixels img = content::renderIcon(GetParam(), kSize);
    ASSERT_EQ(img.width, kSize);
    ASSERT_EQ(img.height, kSize);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(kSize * kSize * 4));
    const Coverage c = measure(img);
    EXPECT_GT(c.opaque, 0.08f) << "too faint to read";
    EXPECT_LT(c.opaque, 0.75f) << "fills its square like a block";
    EXPECT_TRUE(c.cornersClear);
    // The order of the enum decides the style: icons before Coin must be white glyphs, and Coin
    // and those after it coloured items. A new icon has to go on the right side of Coin.
    const bool glyph = static_cast<int>(GetParam()) < static_cast<int>(Icon::Coin);
    if (glyph)
        EXPECT_GT(c.whiteShare, 0.8f) << "glyphs are white, to sit on any button";
    else
        EXPECT_GT(c.colourful, 0.15f) << "items are drawn in colour";
    // Drawn the same way every time.
    EXPECT_EQ(content::renderIcon(GetParam(), kSize).rgba, img.rgba);
}

INSTANTIATE_TEST_SUITE_P(Icons, EveryIcon, ::testing::ValuesIn(allIcons()),
                         [](const ::testing::TestParamInfo<Icon>& info) {
                             // GoogleTest wants each name unique, so two icon names must not
                             // become equal once underscores turn into X.
                             std::string n(content::iconName(info.param));
                             for (char& ch : n)
                                 if (ch == '_') ch = 'X';
                             return n;
                         });

TEST(Icons, NoTwoIconsLookAlike) {
    std::vector<kv::Pixels> images;
    for (Icon i : allIcons()) images.push_back(content::renderIcon(i, kSize));
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b) {
            int differing = 0;
            for (size_t p = 0; p < images[a].rgba.size(); p += 4) {
                int d = 0;
                // Adds the differences of all four channels, so a pixel can score up to 1020 and
                // counts as different above 120. A pair needs more than 4096 / 20 = 204 such
                // pixels, by whole-number division.
                for (int k = 0; k < 4; ++k) d += std::abs(images[a].rgba[p + k] - images[b].rgba[p + k]);
                if (d > 120) ++differing;
            }
            EXPECT_GT(differing, kSize * kSize / 20) << content::iconName(static_cast<Icon>(a)) << " vs "
                                                     << content::iconName(static_cast<Icon>(b));
        }
}

TEST(Icons, NamesAreUniqueAndSizesAreClamped) {
    std::set<std::string_view> names;
    for (Icon i : allIcons()) EXPECT_TRUE(names.insert(content::iconName(i)).second);
    EXPECT_EQ(content::iconName(static_cast<Icon>(content::kIconCount)), "unknown");
    // Sizes out of range are pulled to the nearest limit, 8 or 1024, and still give an image.
    EXPECT_EQ(content::renderIcon(Icon::Star, 0).width, 8);
    EXPECT_EQ(content::renderIcon(Icon::Star, 100000).width, 1024);
}

TEST(IconAtlas, HoldsEveryIconInItsOwnCellWithMatchingTextureCoordinates) {
    const content::IconAtlas atlas = content::buildIconAtlas(kSize);
    ASSERT_EQ(atlas.regions.size(), static_cast<size_t>(content::kIconCount));
    ASSERT_EQ(atlas.image.rgba.size(), static_cast<size_t>(atlas.image.width) * atlas.image.height * 4);
    for (size_t i = 0; i < atlas.regions.size(); ++i) {
        const content::AtlasRegion& r = atlas.regions[i];
        // Compares addresses: find() must return the entry in the list itself, which also rules
        // out an earlier entry for the same icon.
        EXPECT_EQ(atlas.find(r.icon), &r);
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.size, atlas.image.width);
        ASSERT_LE(r.y + r.size, atlas.image.height);
        EXPECT_FLOAT_EQ(r.uvMin.x * atlas.image.width, static_cast<float>(r.x));
        EXPECT_FLOAT_EQ(r.uvMax.y * atlas.image.height, static_cast<float>(r.y + r.size));
        for (size_t j = i + 1; j < atlas.regions.size(); ++j) {
            const content::AtlasRegion& o = atlas.regions[j];
            // Two squares are apart if one ends before the other begins on either axis. Touching
            // is allowed: with size 64, cells at x = 0 and x = 64 pass because 0 + 64 <= 64.
            const bool apart =
                r.x + r.size <= o.x || o.x + o.size <= r.x || r.y + r.size <= o.y || o.y + o.size <= r.y;
            EXPECT_TRUE(apart) << content::iconName(r.icon) << " overlaps " << content::iconName(o.icon);
        }
        // The cell holds exactly the single picture.
        const kv::Pixels one = content::renderIcon(r.icon, kSize);
        // Rows are compared one at a time because an atlas row is as wide as the whole atlas,
        // while the single picture's rows are packed at kSize. For a cell at x = 64, y = 0, the
        // first row starts at byte 64 * 4 = 256.
        for (int row = 0; row < kSize; ++row)
            ASSERT_EQ(
                std::memcmp(&atlas.image.rgba[(static_cast<size_t>(r.y + row) * atlas.image.width + r.x) * 4],
                            &one.rgba[static_cast<size_t>(row) * kSize * 4], kSize * 4),
                0)
                << content::iconName(r.icon) << " row " << row;
    }
}

TEST(ButtonFaces, AreLitFromAboveWithClearCornersAndOneColourEach) {
    std::set<std::tuple<int, int, int>> centres;
    for (auto colour :
         {content::ButtonColour::Green, content::ButtonColour::Blue, content::ButtonColour::Orange,
          content::ButtonColour::Red, content::ButtonColour::Purple, content::ButtonColour::Yellow,
          content::ButtonColour::Grey}) {
        const kv::Pixels img = content::renderButtonFace(colour, 240, 80);
        ASSERT_EQ(img.width, 240);
        ASSERT_EQ(img.height, 80);
        EXPECT_EQ(img.at(0, 0).a, 0);
        EXPECT_EQ(img.at(239, 79).a, 0);
        // All three samples lie in the middle column, so only height differs: near the top, at the
        // centre, and in the lip just above the bottom edge. Brightness is the plain sum of the
        // channels.
        const kv::Pixels::Rgba mid = img.at(120, 40), top = img.at(120, 12), lip = img.at(120, 77);
        EXPECT_EQ(mid.a, 255);
        EXPECT_GT(top.r + top.g + top.b, mid.r + mid.g + mid.b) << "highlight at the top";
        EXPECT_LT(lip.r + lip.g + lip.b, mid.r + mid.g + mid.b) << "darker lip at the bottom";
        centres.insert({mid.r, mid.g, mid.b});
    }
    // Equal centre colours would merge in the set, so a count of 7 means each button colour is
    // distinct.
    EXPECT_EQ(centres.size(), 7u);
    const kv::Pixels panel = content::renderPanel(300, 200);
    EXPECT_EQ(panel.at(150, 100).a, 255);
    EXPECT_EQ(panel.at(0, 0).a, 0);
    const kv::Pixels::Rgba rim = panel.at(150, 1), body = panel.at(150, 150);
    EXPECT_LT(rim.r + rim.g + rim.b, body.r + body.g + body.b);
}

}  // namespace

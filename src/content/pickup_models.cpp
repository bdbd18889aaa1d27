/*
 * Shapes coins, power-ups and effect meshes out of turned profiles, extruded outlines, tubes and
 * cylinders. The magnet and jetpack helpers draw into a builder whose transform the caller has
 * already set, so two models can share one shape and differ in offset, scale or straps. Each
 * public function fills a fresh MeshBuilder and passes the result of take to singlePart.
 */
#include "content/pickup_models.h"

#include <cmath>
#include <vector>

#include "content/mesh_builder.h"
#include "content/palette.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265359f;

// Outer and inner corners alternate counter-clockwise from the top around c. Five points give
// 36-degree steps, so the outer tips sit at 90, 162, 234 degrees and so on. points = 0 gives an
// empty outline.
std::vector<glm::vec2> star(int points, float outer, float inner, const glm::vec2& c = {0, 0}) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi * 0.5f + kPi * i / points;
        const float r = i % 2 ? inner : outer;
        out.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

void magnetShape(MeshBuilder& b) {
    std::vector<glm::vec3> path = {{0.25f, -0.25f, 0}, {0.25f, 0.1f, 0}};
    // The bend runs from 18 to 162 degrees. Its ends at 0 and 180 are left out because the
    // straight legs already supply those points, and a repeated point would make a zero-length
    // segment.
    for (int i = 1; i < 10; ++i) {
        const float a = kPi * i / 10.0f;
        path.push_back({0.25f * std::cos(a), 0.1f + 0.25f * std::sin(a), 0});
    }
    path.push_back({-0.25f, 0.1f, 0});
    path.push_back({-0.25f, -0.25f, 0});
    b.color(pal::magnetRed);
    b.tube(path, 0.1f, 8);
    b.color(pal::white);
    for (float x : {-0.25f, 0.25f}) b.tube({{x, -0.2f, 0.0f}, {x, -0.1f, 0.0f}}, 0.115f, 8, false);
    b.color(pal::steel);
    // The tips end at y = -0.25, where the red tube stops, and their slightly larger radius covers
    // its open edge.
    for (float x : {-0.25f, 0.25f}) b.cylinder({x, -0.43f, 0}, 0.105f, 0.18f, 8);
}

void jetpackShape(MeshBuilder& b, bool straps) {
    b.color(pal::metalDark);
    b.boxMinMax({-0.27f, -0.28f, -0.06f}, {0.27f, 0.3f, 0.03f}, 0.04f);
    for (float x : {-0.15f, 0.15f}) {
        b.color(pal::magnetRed);
        b.cylinder({x, -0.24f, -0.18f}, 0.125f, 0.42f, 10, 0.125f, true);
        // Centred on the tank's top (-0.24 + 0.42 = 0.18) with the same radius, so the upper half
        // forms a dome.
        b.sphere({x, 0.18f, -0.18f}, glm::vec3(0.125f), 1, true);
        b.color(pal::white);
        b.cylinder({x, 0.0f, -0.18f}, 0.132f, 0.07f, 10, 0.132f, true, false, false);
        b.color(pal::steel);
        b.cylinder({x, -0.34f, -0.18f}, 0.1f, 0.1f, 10, 0.07f);
        b.color(pal::metalDark);
        // The bottom of the nozzle at y = -0.4 is repeated in the sockets of buildJetpackWorn;
        // change both together.
        b.cylinder({x, -0.4f, -0.18f}, 0.085f, 0.06f, 10, 0.1f);
    }
    b.color(pal::hazardYellow);
    b.boxMinMax({-0.06f, 0.05f, -0.1f}, {0.06f, 0.17f, -0.05f}, 0.01f);
    if (straps) {
        b.color(rgb(0x33302c));
        // Over the shoulders to the top of the chest, where both bodies are alike enough to meet them.
        for (float x : {-0.16f, 0.16f})
            b.tube({{x, 0.28f, 0.02f}, {x, 0.4f, 0.1f}, {x, 0.38f, 0.26f}, {x, 0.28f, 0.34f}}, 0.03f, 5);
    }
}

}  // namespace

Model buildGoldCoin() {
    MeshBuilder b;
    b.push();
    // The profiles are pairs of radius and height around Y; this tilt stands the coin up with its
    // faces along Z.
    b.rotate(90.0f, {1, 0, 0});
    b.color(pal::gold);
    // Each profile starts where the previous one ends, so the colours meet without a gap. The face
    // at 0.04 lies lower than the rim at 0.058.
    b.lathe({{0.0f, -0.04f}, {0.33f, -0.04f}, {0.35f, -0.058f}}, 20);
    b.color(pal::goldDark);
    b.lathe({{0.35f, -0.058f},
             {0.44f, -0.058f},
             {0.47f, -0.03f},
             {0.47f, 0.03f},
             {0.44f, 0.058f},
             {0.35f, 0.058f}},
            20);
    b.color(pal::gold);
    b.lathe({{0.35f, 0.058f}, {0.33f, 0.04f}, {0.0f, 0.04f}}, 20);
    b.pop();
    b.color(pal::goldLight);
    // Drawn after pop, since extrude already works along Z. The star starts inside the face at
    // 0.032 and rises past the rim to 0.07; the next one mirrors it on the back.
    b.extrude(star(5, 0.22f, 0.095f), 0.032f, 0.07f, 0.01f);
    b.extrude(star(5, 0.22f, 0.095f), -0.07f, -0.032f, 0.01f);
    return singlePart("coin_gold", b.take());
}

Model buildRedCoin() {
    MeshBuilder b;
    b.push();
    // The gem's profile runs from -0.38 to 0.2, so this lift roughly centres it on the origin.
    b.translate({0, 0.08f, 0});
    b.color(pal::rubyDark);
    b.lathe({{0.0f, -0.38f}, {0.34f, -0.03f}}, 8);
    b.color(pal::gold);
    b.lathe({{0.34f, -0.03f}, {0.37f, 0.0f}, {0.37f, 0.06f}, {0.34f, 0.08f}}, 8);
    b.color(pal::ruby);
    b.lathe({{0.34f, 0.08f}, {0.2f, 0.2f}}, 8);
    b.color(pal::rubyLight);
    b.lathe({{0.2f, 0.2f}, {0.0f, 0.2f}}, 8);
    b.pop();
    return singlePart("coin_red", b.take());
}

Model buildMagnet() {
    MeshBuilder b;
    b.translate({0, 0.02f, 0});
    magnetShape(b);
    return singlePart("magnet", b.take());
}

Model buildJetpack() {
    MeshBuilder b;
    b.translate({0, 0.05f, 0.08f});
    jetpackShape(b, false);
    return singlePart("jetpack", b.take());
}

Model buildShield() {
    MeshBuilder b;
    const std::vector<glm::vec2> outline = {{-0.37f, 0.42f},  {0.0f, 0.36f},  {0.37f, 0.42f}, {0.36f, 0.1f},
                                            {0.31f, -0.13f},  {0.2f, -0.31f}, {0.0f, -0.47f}, {-0.2f, -0.31f},
                                            {-0.31f, -0.13f}, {-0.36f, 0.1f}};
    b.color(pal::gold);
    b.extrude(outline, -0.06f, 0.06f, 0.02f);
    std::vector<glm::vec2> inner;
    for (const glm::vec2& p : outline) inner.push_back(p * 0.8f + glm::vec2(0, 0.01f));
    b.color(pal::shieldBlue);
    // Smaller but thicker than the gold (0.078 against 0.06), so it stands out on both sides and
    // leaves a gold border. The star goes further, to 0.095.
    b.extrude(inner, -0.078f, 0.078f, 0.015f);
    b.color(pal::white);
    b.extrude(star(5, 0.18f, 0.075f, {0, 0.02f}), -0.095f, 0.095f, 0.01f);
    return singlePart("shield", b.take());
}

Model buildShieldBubble() {
    MeshBuilder b;
    // With an alpha of 0.3 the bubble needs blending for its contents to show through. It spans y
    // = -0.15 to 2.05.
    b.color(glm::vec4(0.45f, 0.82f, 1.0f, 0.3f));
    b.sphere({0, 0.95f, 0}, {0.85f, 1.1f, 0.85f}, 2, true);
    return singlePart("shield_bubble", b.take());
}

Model buildMagnetHand() {
    MeshBuilder b;
    b.scale(glm::vec3(0.55f));
    // Comes after the scale, so the offset shrinks too: -0.1 becomes -0.055.
    b.translate({0, -0.1f, 0});
    magnetShape(b);
    return singlePart("magnet_hand", b.take());
}

Model buildJetpackWorn() {
    // Shared by mesh and sockets: the socket positions do not pass through the builder and are
    // scaled by hand, -0.4 becoming -0.3.
    constexpr float kScale = 0.75f;
    MeshBuilder b;
    b.scale(glm::vec3(kScale));
    jetpackShape(b, true);
    Model m = singlePart("jetpack_worn", b.take());
    // Where the flames hang from: the bottoms of the two nozzles.
    m.sockets = {{"nozzleL", 0, glm::vec3(-0.15f, -0.4f, -0.18f) * kScale},
                 {"nozzleR", 0, glm::vec3(0.15f, -0.4f, -0.18f) * kScale}};
    return m;
}

Model buildJetFlame() {
    MeshBuilder b;
    b.color(pal::flameCore);
    // The three sections hang down from the origin and meet at equal radii, 0.075 at y = -0.14 and
    // 0.035 at -0.42, before closing to a point at -0.56.
    b.cylinder({0, -0.14f, 0}, 0.075f, 0.14f, 8, 0.09f, false, false, true);
    b.color(pal::flame);
    b.cylinder({0, -0.42f, 0}, 0.035f, 0.28f, 8, 0.075f, false, false, false);
    b.color(rgb(0xff6a2b));
    b.cylinder({0, -0.56f, 0}, 0.0f, 0.14f, 8, 0.035f, false, false, false);
    return singlePart("jet_flame", b.take());
}

Model buildCoinFlare() {
    MeshBuilder b;
    b.color(pal::goldLight);
    b.extrude(star(8, 0.6f, 0.16f), -0.01f, 0.01f);
    b.color(pal::white);
    // Twice as thick as the golden star, so the white centre shows on both sides instead of
    // vanishing inside it.
    b.extrude(star(4, 0.3f, 0.1f), -0.02f, 0.02f);
    return singlePart("coin_flare", b.take());
}

}  // namespace content

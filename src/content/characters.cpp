/*
 * Builds a jointed runner as low-poly meshes hung on a tree of pivots, from a table of sizes,
 * colours and style flags. buildCharacter turns the height into a scale k, and each mesh function
 * models one part around its own joint at the origin, so that turning the part about its pivot
 * swings it like a limb. Sizes stay in design units until k is applied, by the builder to vertices
 * and by buildCharacter to pivots and sockets. Parents are appended before children, because a
 * child stores its parent's index.
 */
#include "content/characters.h"

#include <vector>

#include "content/character_pose.h"
#include "content/mesh_builder.h"
#include "content/palette.h"

namespace content {
namespace {

// Design units are for a 1.8 tall body; each look scales them by height / 1.8.
constexpr float kDesignHeight = 1.8f;
// Set so that the soles rest on y = 0: 0.93 - 0.04 to the leg joint, then - 0.42 - 0.38, leaves
// 0.09 at the ankle, and the sole reaches 0.09 below that. Change a leg length or the shoe and
// this has to follow, or the feet float or sink.
constexpr float kHipY = 0.93f;
constexpr float kTorsoOnHips = 0.06f;
constexpr float kNeckOnTorso = 0.48f;
constexpr float kShoulderY = 0.42f;
// Serves both as the length of the mesh and as the drop to the next joint, which keeps the elbow
// at the end of the arm; kUpperLeg does the same for the knee.
constexpr float kUpperArm = 0.27f;
constexpr float kUpperLeg = 0.42f;
constexpr float kLowerLeg = 0.38f;
constexpr float kLegSide = 0.1f;

struct PartBuilder {
    explicit PartBuilder(float k) { b.scale(glm::vec3(k)); }
    MeshBuilder b;
};

// Cross-sections of the body are octagons squashed front to back, turned so a flat face looks ahead.
constexpr float kBodySides = 8;
// The lathe measures its radius to the corners, so a half width is divided by this first. Jan's
// 0.44 chest gives 0.22 / 0.9239 = 0.238 at the corners and 0.22 at the flat faces.
constexpr float kFlat = 0.9238795f;  // cos(22.5 degrees): distance of a flat face over the corner radius

// The turn is issued after the squash and so reaches the points first: the octagon gets its flat
// face to the front, then depth shrinks it along z. Swapped, the squash would run skew to the
// faces.
void bodyLathe(MeshBuilder& b, const std::vector<glm::vec2>& profile, float depth) {
    b.push();
    b.scale({1.0f, 1.0f, depth});
    b.rotate(22.5f, {0, 1, 0});
    b.lathe(profile, static_cast<int>(kBodySides));
    b.pop();
}

// Radius of a (radius, y) profile at height y, by straight pieces.
float profileAt(const std::vector<glm::vec2>& p, float y) {
    // Pieces of no height, like the torso's end caps, fail the last test, which also avoids a
    // division by zero. For Jan's torso at y = 0.2, the piece from 0.12 to 0.3 is 0.444 along:
    // 0.188 + 0.444 * 0.050 = 0.210. A y outside the profile gets the last radius.
    for (size_t i = 0; i + 1 < p.size(); ++i)
        if (y >= p[i].y && y <= p[i + 1].y && p[i + 1].y > p[i].y)
            return glm::mix(p[i].x, p[i + 1].x, (y - p[i].y) / (p[i + 1].y - p[i].y));
    return p.empty() ? 0.0f : p.back().x;
}

// A flat band lying on the front of a body lathe, from y0 to y1, `half` wide, standing `out` proud.
void frontBand(MeshBuilder& b, const std::vector<glm::vec2>& profile, float depth, float x, float half,
               float y0, float y1, float out) {
    // A closed loop of 14 points: seven up the outside, then seven back down, sunk 0.03 into the
    // body so that no gap shows behind the band.
    std::vector<glm::vec2> outline;  // in (z, y), extruded along x
    const int steps = 6;
    for (int i = 0; i <= steps; ++i) {
        const float y = y0 + (y1 - y0) * i / steps;
        outline.push_back({profileAt(profile, y) * depth * kFlat + out, y});
    }
    for (int i = steps; i >= 0; --i) {
        const float y = y0 + (y1 - y0) * i / steps;
        outline.push_back({profileAt(profile, y) * depth * kFlat - 0.03f, y});
    }
    b.push();
    b.translate({x, 0, 0});
    b.rotate(-90.0f, {0, 1, 0});  // local +Z becomes -X, local x (our z) becomes +Z
    std::vector<glm::vec2> local;
    for (const glm::vec2& p : outline) local.push_back({p.x, p.y});
    b.extrude(local, -half, half);
    b.pop();
}

// The first and last points sit on the axis and close the shape. torso() gives the same list to
// the lathe, the bands and the scarf, so they follow the surface when the widths change. Heights
// must not fall along the list, since profileAt skips such pieces.
std::vector<glm::vec2> torsoProfile(const CharacterLook& L) {
    const float w = L.waistWidth * 0.5f / kFlat, c = L.chestWidth * 0.5f / kFlat;
    return {{0.0f, -0.02f},     {w, -0.02f},        {w * 1.02f, 0.12f}, {c, 0.3f},
            {c * 0.97f, 0.42f}, {c * 0.55f, 0.49f}, {0.065f, 0.505f},   {0.0f, 0.505f}};
}
constexpr float kTorsoDepth = 0.56f;

kv::MeshData hips(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const float r = L.hipWidth * 0.5f / kFlat;
    b.color(L.bottoms);
    bodyLathe(b, {{0.0f, -0.14f}, {r * 0.8f, -0.14f}, {r, -0.06f}, {r * 0.98f, 0.1f}, {0.0f, 0.1f}}, 0.66f);
    b.color(shade(L.bottoms, 0.6f));
    // Two points off the axis make an open ring without caps. It is 4 percent wider than the
    // block, so the surfaces do not share a plane and flicker.
    bodyLathe(b, {{r * 1.04f, 0.035f}, {r * 1.04f, 0.085f}}, 0.68f);  // belt
    if (L.longTop) {
        // Tunic hem flaring out over the thighs.
        b.color(L.top);
        b.cylinder({0, -0.2f, 0}, 0.215f, 0.3f, 10, 0.17f, false, true, false);
        b.color(L.topAccent);
        b.cylinder({0, -0.215f, 0}, 0.222f, 0.03f, 10, 0.22f, false, true, true);
    }
    return b.take();
}

kv::MeshData torso(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const auto profile = torsoProfile(L);
    b.color(L.jacket ? L.sleeve : L.top);
    bodyLathe(b, profile, kTorsoDepth);
    if (L.jacket) {
        // The shirt shows between the open fronts of the jacket, with a white zip edge on each side.
        b.color(L.top);
        // The zip edges stand 0.016 out against 0.008 here, so they win where they overlap. Their
        // outer side at 0.067 has to stay on the flat front face, which at Jan's waist is 0.17 *
        // tan(22.5 degrees) = 0.070 to either side; on a narrower waist they could overhang.
        frontBand(b, profile, kTorsoDepth, 0.0f, 0.05f, 0.0f, 0.44f, 0.008f);
        b.color(L.topAccent);
        frontBand(b, profile, kTorsoDepth, -0.058f, 0.009f, 0.0f, 0.44f, 0.016f);
        frontBand(b, profile, kTorsoDepth, 0.058f, 0.009f, 0.0f, 0.44f, 0.016f);
        // Hood resting on the shoulders.
        b.color(shade(L.sleeve, 0.85f));
        b.sphere({0, 0.46f, -0.09f}, {0.15f, 0.065f, 0.075f}, 1);
    } else {
        // Scarf over the left shoulder, across the chest to the right hip and back.
        b.color(L.topAccent);
        // Gives a point on the front (side = 1) or back (side = -1). It ignores x when finding the
        // depth, so it is exact on the flat face alone. The lift of 0.02 is below the tube's
        // radius of 0.026, which beds the scarf into the body.
        auto surf = [&](float x, float y, float side) {
            return glm::vec3(x, y, side * (profileAt(profile, y) * kTorsoDepth * kFlat + 0.02f));
        };
        const float hw = L.chestWidth * 0.5f;
        for (float side : {1.0f, -1.0f})
            b.tube({{-hw + 0.06f, 0.47f, 0.0f},
                    surf(-hw + 0.07f, 0.42f, side),
                    surf(-0.02f, 0.26f, side),
                    surf(hw - 0.05f, 0.08f, side),
                    {hw - 0.01f, 0.03f, 0.0f}},
                   0.026f, 6);
    }
    return b.take();
}

kv::MeshData head(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    b.color(shade(L.skin, 0.92f));
    b.cylinder({0, -0.02f, 0}, 0.05f, 0.12f, 8);
    b.color(L.skin);
    b.sphere({0, 0.2f, 0.01f}, {0.105f, 0.125f, 0.115f}, 2);
    b.sphere({-0.104f, 0.2f, 0.0f}, {0.02f, 0.035f, 0.025f}, 0);
    b.sphere({0.104f, 0.2f, 0.0f}, {0.02f, 0.035f, 0.025f}, 0);
    b.color(shade(L.skin, 0.88f));
    b.box({0, 0.185f, 0.124f}, {0.026f, 0.045f, 0.03f}, 0.008f);  // nose
    // Eyes: dark ovals with a glint.
    for (float s : {-1.0f, 1.0f}) {
        b.color(rgb(0x231814));
        b.sphere({s * 0.04f, 0.214f, 0.119f}, {0.015f, 0.02f, 0.01f}, 1);
        b.color(pal::white);
        // The 0.005 shift is not mirrored by s, so both eyes catch the light from the same side.
        b.sphere({s * 0.04f + 0.005f, 0.221f, 0.127f}, glm::vec3(0.0045f), 0);
        b.color(L.hair);
        b.push();
        b.translate({s * 0.042f, 0.252f, 0.114f});
        b.rotate(-s * 8.0f, {0, 0, 1});
        b.box({0, 0, 0}, {0.045f, 0.011f, 0.016f});
        b.pop();
    }
    b.color(rgb(0xb3474f));
    b.box({0, 0.142f, 0.112f}, {0.042f, 0.01f, 0.014f}, 0.003f);  // mouth
    b.color(L.hair);
    if (L.hairStyle == HairStyle::ShortCrop) {
        b.sphere({0, 0.245f, -0.025f}, {0.116f, 0.1f, 0.13f}, 1);
        // A few tufts pushed up at the front.
        for (int i = 0; i < 3; ++i) {
            b.push();
            b.translate({-0.04f + 0.04f * i, 0.3f, 0.05f - 0.01f * (i % 2)});
            b.rotate(30.0f, {1, 0, 0});
            b.rotate(-15.0f + 15.0f * i, {0, 0, 1});
            b.cone({0, 0, 0}, 0.035f, 0.05f, 5);
            b.pop();
        }
    } else {
        b.sphere({0, 0.24f, -0.03f}, {0.121f, 0.106f, 0.136f}, 1);
        // Long hair down the back of the head to the nape, and a side-swept fringe.
        b.sphere({0, 0.16f, -0.06f}, {0.122f, 0.14f, 0.1f}, 1);
        b.push();
        b.translate({-0.045f, 0.292f, 0.075f});
        b.rotate(-18.0f, {0, 0, 1});
        b.sphere({0, 0, 0}, {0.075f, 0.03f, 0.04f}, 1);
        b.pop();
        // Ponytail: a band high at the back and a tail hanging down to the shoulder blades.
        b.sphere({0, 0.21f, -0.2f}, {0.055f, 0.075f, 0.055f}, 1);
        // The tail is a chain of overlapping balls in the head's mesh; it has no joint and turns
        // with the head.
        b.sphere({0, 0.1f, -0.215f}, {0.048f, 0.075f, 0.048f}, 1);
        b.sphere({0, -0.01f, -0.21f}, {0.04f, 0.07f, 0.04f}, 1);
        b.sphere({0, -0.1f, -0.2f}, {0.028f, 0.05f, 0.028f}, 1);
        b.color(L.topAccent);
        b.sphere({0, 0.272f, -0.17f}, {0.042f, 0.036f, 0.036f}, 1);
        b.color(pal::gold);
        b.sphere({-0.11f, 0.155f, 0.005f}, glm::vec3(0.013f), 0);
        b.sphere({0.11f, 0.155f, 0.005f}, glm::vec3(0.013f), 0);
    }
    return b.take();
}

kv::MeshData upperArm(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const float r = 0.052f * L.limb;
    b.color(L.sleeve);
    b.sphere({0, 0, 0}, glm::vec3(r * 1.18f), 1);
    if (L.jacket) {
        b.cylinder({0, -kUpperArm, 0}, r * 0.9f, kUpperArm, 8, r * 1.1f);
    } else {
        // The short sleeve ends at -0.13 and the bare arm starts at -0.27 + 0.17 = -0.1, so the
        // skin runs 0.03 up inside the cloth.
        b.cylinder({0, -0.13f, 0}, r * 1.08f, 0.13f, 8, r * 1.15f);
        b.color(L.skin);
        b.cylinder({0, -kUpperArm, 0}, r * 0.85f, kUpperArm - 0.1f, 8, r * 0.95f, false, true, false);
    }
    return b.take();
}

kv::MeshData lowerArm(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const float r = 0.043f * L.limb;
    b.color(L.jacket ? L.sleeve : L.skin);
    b.sphere({0, 0, 0}, glm::vec3(r * 0.98f), 1);
    b.cylinder({0, -0.24f, 0}, r * 0.85f, 0.24f, 8, r);
    if (L.jacket) {
        b.color(L.topAccent);
        b.cylinder({0, -0.245f, 0}, r * 1.0f, 0.04f, 8);
    } else {
        b.color(pal::gold);
        b.cylinder({0, -0.225f, 0}, r * 0.98f, 0.018f, 8);
        b.cylinder({0, -0.197f, 0}, r * 0.97f, 0.014f, 8);
    }
    b.color(L.skin);
    b.box({0, -0.29f, 0.005f}, {0.06f, 0.09f, 0.075f}, 0.018f);
    return b.take();
}

kv::MeshData upperLeg(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const float r = 0.075f * L.limb;
    b.color(L.bottoms);
    b.sphere({0, 0, 0}, glm::vec3(r * 1.05f), 1);
    b.cylinder({0, -kUpperLeg, 0}, r * 0.82f, kUpperLeg, 8, r * 1.08f);
    return b.take();
}

kv::MeshData lowerLeg(const CharacterLook& L, float k) {
    PartBuilder p(k);
    MeshBuilder& b = p.b;
    const float r = 0.058f * L.limb;
    b.color(L.bottoms);
    b.sphere({0, 0, 0}, glm::vec3(r * 1.0f), 1);
    b.cylinder({0, -kLowerLeg + 0.02f, 0}, r * 0.9f, kLowerLeg - 0.02f, 8, r);
    if (!L.longTop) {
        b.color(shade(L.bottoms, 0.85f));
        b.cylinder({0, -kLowerLeg + 0.01f, 0}, r * 1.08f, 0.06f, 8);  // turned-up hem
    }
    // Trainer: upper, toe cap, sole.
    b.color(L.shoes);
    b.box({0, -kLowerLeg - 0.035f, 0.04f}, {0.11f, 0.085f, 0.22f}, 0.03f);
    b.color(L.soles);
    // The underside lies 0.38 + 0.075 + 0.015 = 0.47 below the knee, the figure kHipY depends on.
    b.box({0, -kLowerLeg - 0.075f, 0.042f}, {0.118f, 0.03f, 0.235f});
    b.box({0, -kLowerLeg - 0.035f, 0.152f}, {0.098f, 0.045f, 0.03f});
    return b.take();
}

}  // namespace

const CharacterLook& janLook() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const CharacterLook look = [] {
        CharacterLook l;
        l.name = "Jan";
        l.height = 1.82f;
        l.chestWidth = 0.44f;
        l.waistWidth = 0.34f;
        l.hipWidth = 0.34f;
        l.shoulderHalf = 0.265f;
        l.limb = 1.08f;
        l.skin = rgb(0xc98b65);
        l.hair = rgb(0x2b1d16);
        l.top = rgb(0xf25f3a);
        l.topAccent = rgb(0xf4f4f0);
        l.sleeve = rgb(0x2f6fd6);
        l.bottoms = rgb(0x34435e);
        l.shoes = rgb(0xe63946);
        l.soles = rgb(0xf5f5f5);
        l.hairStyle = HairStyle::ShortCrop;
        l.jacket = true;
        return l;
    }();
    return look;
}

const CharacterLook& avniLook() {
    static const CharacterLook look = [] {
        CharacterLook l;
        l.name = "Avni";
        l.height = 1.74f;
        l.chestWidth = 0.36f;
        l.waistWidth = 0.27f;
        l.hipWidth = 0.31f;
        l.shoulderHalf = 0.215f;
        l.limb = 0.88f;
        l.skin = rgb(0xb8785a);
        l.hair = rgb(0x1c1412);
        l.top = rgb(0xe0457b);
        l.topAccent = rgb(0xf7c948);
        // Copies top, so it has to come after that assignment.
        l.sleeve = l.top;
        l.bottoms = rgb(0x2a9d8f);
        l.shoes = rgb(0xf4f1fa);
        l.soles = rgb(0xe0457b);
        l.hairStyle = HairStyle::Ponytail;
        l.longTop = true;
        return l;
    }();
    return look;
}

Model buildCharacter(const CharacterLook& L) {
    // Jan gets 1.82 / 1.8 = 1.011 and Avni 1.74 / 1.8 = 0.967. Widths shrink with it: Avni's 0.36
    // chest comes out 0.348 wide.
    const float k = L.height / kDesignHeight;
    Model m;
    m.name = L.name;
    // The pivot is relative to the parent's joint and is scaled here, while the mesh arrives
    // already scaled.
    auto add = [&](Joint j, int parent, glm::vec3 pivot, kv::MeshData mesh) {
        m.parts.push_back(ModelPart{std::string(jointName(j)), parent, pivot * k, std::move(mesh)});
        return static_cast<int>(m.parts.size() - 1);
    };
    // The calls follow the order of the Joint enum, so a part's index equals its joint's value,
    // from 0 for the hips to 10 for the right lower leg. Keep the two in step.
    const int h = add(Joint::Hips, -1, {0, kHipY, 0}, hips(L, k));
    const int t = add(Joint::Torso, h, {0, kTorsoOnHips, 0}, torso(L, k));
    const int hd = add(Joint::Head, t, {0, kNeckOnTorso, 0}, head(L, k));
    const int ual = add(Joint::UpperArmL, t, {-L.shoulderHalf, kShoulderY, 0}, upperArm(L, k));
    add(Joint::LowerArmL, ual, {0, -kUpperArm, 0}, lowerArm(L, k));
    const int uar = add(Joint::UpperArmR, t, {L.shoulderHalf, kShoulderY, 0}, upperArm(L, k));
    const int lar = add(Joint::LowerArmR, uar, {0, -kUpperArm, 0}, lowerArm(L, k));
    const int ull = add(Joint::UpperLegL, h, {-kLegSide, -0.04f, 0}, upperLeg(L, k));
    add(Joint::LowerLegL, ull, {0, -kUpperLeg, 0}, lowerLeg(L, k));
    const int ulr = add(Joint::UpperLegR, h, {kLegSide, -0.04f, 0}, upperLeg(L, k));
    add(Joint::LowerLegR, ulr, {0, -kUpperLeg, 0}, lowerLeg(L, k));
    // Offsets are measured from the joint of the part they ride on. Jan's back is 0.22 * 0.56 =
    // 0.123 deep at y = 0.3, so the "back" socket at -0.13 lies just behind it.
    m.sockets = {{"back", t, glm::vec3(0, 0.3f, -0.13f) * k},
                 {"handR", lar, glm::vec3(0, -0.3f, 0.05f) * k},
                 {"chest", t, glm::vec3(0, 0.32f, 0.16f) * k},
                 {"aboveHead", hd, glm::vec3(0, 0.42f, 0) * k}};
    return m;
}

Model buildJan() {
    return buildCharacter(janLook());
}
Model buildAvni() {
    return buildCharacter(avniLook());
}

}  // namespace content

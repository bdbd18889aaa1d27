/*
 * Builds car park meshes from boxes, cylinders and spheres, either as separate pieces or merged
 * into one sample lot. The helpers in the unnamed namespace add geometry to a builder passed in,
 * while the public functions create the builder, run helpers on it and wrap the result as a
 * single-part model. Colour and maxEdge are state on that builder, so a colour is set before the
 * shapes that use it, and helpers that raise maxEdge put it back to 0. The sample lot reuses the
 * same helpers, placed through at().
 */
#include "content/parking_models.h"

#include <algorithm>
#include <cmath>

#include "content/mesh_builder.h"
#include "content/palette.h"
#include "content/street_parts.h"
#include "content/traffic_models.h"

namespace content {
namespace {

constexpr float kPaintTop = 0.02f;

// Uses whatever colour is current. The box starts 1 cm below the ground, so its underside never
// lies in the same plane as the asphalt top at y = 0.
void paint(MeshBuilder& b, float x0, float z0, float x1, float z1) {
    b.boxMinMax({x0, -0.01f, z0}, {x1, kPaintTop, z1});
}

void ground(MeshBuilder& b, float w, float d) {
    b.maxEdge(6.0f);
    b.color(pal::lotAsphalt);
    b.boxMinMax({-w / 2, -0.3f, -d / 2}, {w / 2, 0.0f, d / 2});
    // Grass verge in four strips around the lot so no two tops overlap.
    const float m = 16.0f;
    b.color(pal::grass);
    // The two end strips take in the corners and the side strips fill only the depth between. For
    // a 20 by 26 lot the ends run x -26..26 and the sides z -13..13.
    b.boxMinMax({-w / 2 - m, -0.35f, -d / 2 - m}, {w / 2 + m, -0.05f, -d / 2});
    b.boxMinMax({-w / 2 - m, -0.35f, d / 2}, {w / 2 + m, -0.05f, d / 2 + m});
    b.boxMinMax({-w / 2 - m, -0.35f, -d / 2}, {-w / 2, -0.05f, d / 2});
    b.boxMinMax({w / 2, -0.35f, -d / 2}, {w / 2 + m, -0.05f, d / 2});
    b.maxEdge(0.0f);
}

void spot(MeshBuilder& b, float w = 2.8f, float d = 5.2f) {
    const float t = 0.12f;
    b.color(pal::bayPaint);
    paint(b, -w / 2, -d / 2, -w / 2 + t, d / 2);
    paint(b, w / 2 - t, -d / 2, w / 2, d / 2);
    paint(b, -w / 2 + t, -d / 2, w / 2 - t, -d / 2 + t);
    // A blue "P" on a white square.
    b.color(pal::bayPaint);
    paint(b, -0.6f, -0.9f, 0.6f, 0.3f);
    b.color(pal::bayBlue);
    // The layers rise 1 cm at a time to keep their tops apart: white square at 0.02, blue at 0.03,
    // letter at 0.04.
    b.boxMinMax({-0.5f, kPaintTop - 0.01f, -0.8f}, {0.5f, kPaintTop + 0.01f, 0.2f});
    b.color(pal::bayPaint);
    const float y0 = kPaintTop, y1 = kPaintTop + 0.02f;
    b.boxMinMax({-0.28f, y0, -0.62f}, {-0.14f, y1, 0.05f});  // stem (P read from the open end)
    b.boxMinMax({-0.14f, y0, -0.62f}, {0.2f, y1, -0.5f});
    b.boxMinMax({-0.14f, y0, -0.26f}, {0.2f, y1, -0.14f});
    b.boxMinMax({0.14f, y0, -0.5f}, {0.28f, y1, -0.26f});
    // Wheel stop at the closed end.
    b.color(pal::concrete);
    b.boxMinMax({-0.9f, 0.0f, -d / 2 + 0.35f}, {0.9f, 0.14f, -d / 2 + 0.6f}, 0.03f);
    b.color(pal::hazardYellow);
    // Reaches 2 cm past the concrete at front and back and 1.5 cm above it, so the yellow band
    // shows around the stop.
    b.boxMinMax({-0.5f, 0.02f, -d / 2 + 0.33f}, {0.5f, 0.155f, -d / 2 + 0.62f});
}

void roadPiece(MeshBuilder& b, float len) {
    b.maxEdge(6.0f);
    b.color(shade(pal::asphalt, 1.05f));
    b.boxMinMax({-3.0f, -0.3f, 0.0f}, {3.0f, 0.0f, len});
    b.color(pal::bayPaint);
    // x is the left edge of a 10 cm line, hence the uneven pair: the lines cover -2.8..-2.7 and
    // 2.7..2.8.
    for (float x : {-2.8f, 2.7f}) paint(b, x, 0.02f, x + 0.1f, len - 0.02f);
    b.color(pal::laneYellow);
    // Only whole dashes are drawn. A length of 6 gets them at 0.75 and 3.75, leaving 0.75 free at
    // both ends, so lengths in multiples of 3 join with an even rhythm; below 2.25 there are none.
    for (float z = 0.75f; z + 1.5f <= len; z += 3.0f) paint(b, -0.06f, z, 0.06f, z + 1.5f);
    b.maxEdge(0.0f);
}

void wall(MeshBuilder& b, float len) {
    b.maxEdge(6.0f);
    b.color(pal::concrete);
    b.boxMinMax({-len / 2, 0.0f, -0.18f}, {len / 2, 0.7f, 0.18f}, 0.04f);
    b.maxEdge(0.0f);
    // Rounds down, so blocks are stretched to fill the wall: length 3 gives 3 blocks of 1 m.
    // Length 1 would give one, and the minimum of 2 keeps both colours.
    const int blocks = std::max(2, static_cast<int>(len / 0.8f));
    for (int i = 0; i < blocks; ++i) {
        b.color(i % 2 ? pal::hazardBlack : pal::hazardYellow);
        const float x0 = -len / 2 + len * i / blocks, x1 = -len / 2 + len * (i + 1) / blocks;
        b.boxMinMax({x0, 0.7f, -0.2f}, {x1, 0.82f, 0.2f});
    }
}

void bollard(MeshBuilder& b) {
    b.color(pal::hazardYellow);
    b.cylinder({0, 0, 0}, 0.16f, 0.9f, 10, 0.15f, true);
    b.sphere({0, 0.9f, 0}, glm::vec3(0.15f), 1, true);
    b.color(pal::hazardBlack);
    // Slightly wider than the tapering post, so the black bands stand out from its surface.
    for (float y : {0.25f, 0.6f}) b.cylinder({0, y, 0}, 0.165f, 0.12f, 10, 0.163f, true, false, false);
}

void planter(MeshBuilder& b) {
    Rng rng(77);
    b.color(pal::concrete);
    b.boxMinMax({-0.8f, 0.0f, -0.8f}, {0.8f, 0.7f, 0.8f}, 0.08f);
    b.color(pal::soil);
    b.boxMinMax({-0.66f, 0.7f, -0.66f}, {0.66f, 0.74f, 0.66f});
    b.push();
    b.translate({0, 0.7f, 0});
    parts::bush(b, rng, 1.0f);
    // Adds to the translation above, putting the flowers at (0.2, 1.05, 0.1) from the planter's
    // origin.
    b.translate({0.2f, 0.35f, 0.1f});
    parts::flowerPatch(b, rng, 0.5f);
    b.pop();
}

void boom(MeshBuilder& b) {
    b.color(pal::metalDark);
    b.boxMinMax({-0.25f, 0.0f, -0.25f}, {0.25f, 1.0f, 0.25f}, 0.05f);
    b.color(pal::hazardYellow);
    b.boxMinMax({-0.3f, 0.9f, -0.3f}, {0.3f, 1.2f, 0.3f}, 0.05f);
    for (int i = 0; i < 8; ++i) {
        b.color(i % 2 ? pal::hazardWhite : pal::hazardRed);
        // Eight half-metre segments run from the housing's side at x = 0.3 to 4.3; the rest post
        // below meets the arm's underside at 0.98.
        b.boxMinMax({0.3f + 0.5f * i, 0.98f, -0.06f}, {0.8f + 0.5f * i, 1.1f, 0.06f}, 0.0f);
    }
    b.color(pal::metalDark);
    b.boxMinMax({4.05f, 0.0f, -0.05f}, {4.15f, 0.98f, 0.05f});
}

// Turns the piece about its own origin, then moves it to p; yaw is in degrees. The push and pop
// keep one placement from leaking into the next.
template <typename F>
void at(MeshBuilder& b, const glm::vec3& p, float yaw, F&& build) {
    b.push();
    b.translate(p);
    b.rotate(yaw, {0, 1, 0});
    build();
    b.pop();
}

}  // namespace

Model buildParkingGround(float width, float depth) {
    MeshBuilder b;
    ground(b, std::max(width, 1.0f), std::max(depth, 1.0f));
    return singlePart("parking_ground", b.take());
}

Model buildParkingSpot(float width, float depth) {
    MeshBuilder b;
    spot(b, std::max(width, 2.0f), std::max(depth, 2.0f));
    return singlePart("parking_spot", b.take());
}

Model buildParkingRoad(float length) {
    MeshBuilder b;
    roadPiece(b, std::max(length, 1.0f));
    return singlePart("parking_road", b.take());
}

Model buildParkingWall(float length) {
    MeshBuilder b;
    wall(b, std::max(length, 1.0f));
    return singlePart("parking_wall", b.take());
}

Model buildBollard() {
    MeshBuilder b;
    bollard(b);
    return singlePart("bollard", b.take());
}

Model buildPlanter() {
    MeshBuilder b;
    planter(b);
    return singlePart("planter", b.take());
}

Model buildBoomBarrier() {
    MeshBuilder b;
    boom(b);
    return singlePart("boom_barrier", b.take());
}

Model buildParkingLot() {
    const float W = 20.0f, D = 26.0f;
    MeshBuilder b;
    ground(b, W, D);
    // Walls on the lot's edges.
    at(b, {0, 0, D / 2 + 0.2f}, 0.0f, [&] { wall(b, W + 0.8f); });
    // The extra 0.8 covers the corners: end walls span x -10.4..10.4, while the side walls stop at
    // z = -13 and 13, where the end walls' caps begin.
    at(b, {0, 0, -D / 2 - 0.2f}, 0.0f, [&] { wall(b, W + 0.8f); });
    at(b, {-W / 2 - 0.2f, 0, 0}, 90.0f, [&] { wall(b, D); });
    at(b, {W / 2 + 0.2f, 0, 0}, 90.0f, [&] { wall(b, D); });
    // Roads round the lot: the long ones run the full length, the short ones fit between them.
    const float roadX = W / 2 + 3.6f, roadZ = D / 2 + 3.6f, longLen = D + 2 * 6.6f;
    // A road piece starts at its origin instead of being centred, so it is shifted back by half
    // its length, here 39.2 / 2 = 19.6.
    at(b, {-roadX, 0, -longLen / 2}, 0.0f, [&] { roadPiece(b, longLen); });
    at(b, {roadX, 0, -longLen / 2}, 0.0f, [&] { roadPiece(b, longLen); });
    // Starts at the long road's inner edge, half a road width (3) in from its middle: x = -10.6,
    // running 21.2 to 10.6.
    at(b, {-roadX + 3.0f, 0, roadZ}, 90.0f, [&] { roadPiece(b, 2 * roadX - 6.0f); });
    at(b, {-roadX + 3.0f, 0, -roadZ}, 90.0f, [&] { roadPiece(b, 2 * roadX - 6.0f); });
    // Parking bays beyond the top road, open towards it; the grass there gets an asphalt apron.
    b.color(shade(pal::lotAsphalt, 1.05f));
    b.maxEdge(6.0f);
    b.boxMinMax({-10.0f, -0.3f, roadZ + 3.0f}, {10.0f, 0.0f, roadZ + 9.0f});
    b.maxEdge(0.0f);
    // The spacing equals the default bay width, so neighbours touch without overlapping. The half
    // turn points the open end, +Z in spot(), back at the road.
    for (int i = 0; i < 6; ++i) at(b, {-7.0f + 2.8f * i, 0, roadZ + 5.8f}, 180.0f, [&] { spot(b); });
    // The jam: cars standing along both axes.
    struct Placed {
        glm::vec3 p;
        float yaw;
        CarStyle style;
        int colour;
    };
    const Placed cars[] = {
        {{-6.5f, 0, -8.5f}, 0.0f, CarStyle::Hatchback, 0},  {{-3.5f, 0, -9.0f}, 0.0f, CarStyle::Sedan, 1},
        {{2.0f, 0, -10.0f}, 90.0f, CarStyle::Van, 3},       {{6.5f, 0, -6.0f}, 0.0f, CarStyle::Taxi, 2},
        {{-6.0f, 0, -1.0f}, 90.0f, CarStyle::Hatchback, 4}, {{0.0f, 0, -3.0f}, 0.0f, CarStyle::Hatchback, 5},
        {{3.5f, 0, 0.5f}, 0.0f, CarStyle::Sedan, 6},        {{-2.5f, 0, 4.0f}, 90.0f, CarStyle::Hatchback, 7},
        {{6.8f, 0, 4.5f}, 0.0f, CarStyle::Van, 1},          {{-6.5f, 0, 8.5f}, 0.0f, CarStyle::Sedan, 0},
        {{1.5f, 0, 9.5f}, 90.0f, CarStyle::Hatchback, 3},   {{5.5f, 0, 10.0f}, 90.0f, CarStyle::Taxi, 2},
    };
    // Merges only the first part of each car's model, which keeps the whole lot in one mesh.
    for (const Placed& c : cars)
        at(b, c.p, c.yaw, [&] { b.append(buildCar(c.style, c.colour).parts[0].mesh); });
    at(b, {-1.0f, 0, -6.2f}, 0.0f, [&] { bollard(b); });
    at(b, {3.0f, 0, 6.2f}, 0.0f, [&] { bollard(b); });
    at(b, {-4.5f, 0, 1.8f}, 0.0f, [&] { planter(b); });
    at(b, {8.0f, 0, -1.5f}, 0.0f, [&] { b.append(buildTrafficCone().parts[0].mesh); });
    // Trees on the verge.
    Rng rng(4242);
    // Trees come in left and right pairs: the integer division i / 2 gives both the same row, with
    // z at -17, -8.5, 0, 8.5 and 17. Their base of -0.05 is the top of the grass.
    for (int i = 0; i < 10; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        at(b, {side * (roadX + 5.5f + rng.range(0, 3)), -0.05f, -D / 2 - 4.0f + (D + 8.0f) * (i / 2) / 4.0f},
           rng.range(0, 360), [&] { parts::roundTree(b, rng, rng.range(3.5f, 5.0f)); });
    }
    return singlePart("parking_lot", b.take());
}

}  // namespace content

/*
 * Builds the meshes of the street's obstacles and vehicles from boxes, cylinders, spheres, tubes
 * and extruded outlines. Each public builder fills a MeshBuilder of its own and hands the result
 * to singlePart under a name, so calls share no mutable state. Colour is builder state: color()
 * applies to the shapes added after it, which makes the order of statements matter. Models stand
 * on y = 0 and are centred on x = 0, and the vehicles face +Z. Parts turned on their side sit
 * between push() and pop(), with the translation before the rotation so that they turn about their
 * own origin.
 */
#include "content/traffic_models.h"

#include <cmath>
#include <string>

#include "content/mesh_builder.h"
#include "content/palette.h"

namespace content {
namespace {

// A wheel turning about X, centred at `c`.
void wheel(MeshBuilder& b, const glm::vec3& c, float r, float w, const glm::vec4& hub = pal::hubcap) {
    // The cylinders are built along local Y, and the quarter turn about Z lays that axis along X.
    // Hub and cap are longer than the tyre by 0.012 and 0.022 at each end, so they show on both
    // faces and their ends never coincide with the tyre's.
    b.push();
    b.translate(c);
    b.rotate(90.0f, {0, 0, 1});
    b.color(pal::tyre);
    b.cylinder({0, -w / 2, 0}, r, w, 12);
    b.color(hub);
    b.cylinder({0, -w / 2 - 0.012f, 0}, r * 0.55f, w + 0.024f, 8);
    b.color(shade(hub, 0.7f));
    b.cylinder({0, -w / 2 - 0.022f, 0}, r * 0.2f, w + 0.044f, 6);
    b.pop();
}

// Red and white stripes across a board lying along X.
void stripedBoard(MeshBuilder& b, float y0, float y1, float halfWidth, float z0, float z1, int stripes,
                  const glm::vec4& a = pal::hazardRed, const glm::vec4& c = pal::hazardWhite) {
    // Colours alternate starting with a, so an odd count gives both ends the same colour. Seven
    // stripes over a half width of 1.1 are each 2.2 / 7, about 0.314 wide. A count of zero or less
    // adds nothing.
    for (int i = 0; i < stripes; ++i) {
        b.color(i % 2 ? c : a);
        const float x0 = -halfWidth + 2 * halfWidth * i / stripes,
                    x1 = -halfWidth + 2 * halfWidth * (i + 1) / stripes;
        // Only the two end stripes pass a nonzero last argument; the inner ones butt against
        // neighbours on both sides.
        b.boxMinMax({x0, y0, z0}, {x1, y1, z1}, i == 0 || i == stripes - 1 ? 0.02f : 0.0f);
    }
}

}  // namespace

// The height comes from kHurdleHeight: the leg apex lies 0.05 below it and the top board ends
// exactly at it. The two yellow balls are centred 0.06 above it, so the drawn model is slightly
// taller than the constant.
Model buildHurdle() {
    MeshBuilder b;
    // A-frame legs of steel tube.
    b.color(pal::metalLight);
    for (float x : {-1.0f, 1.0f}) {
        b.tube({{x, 0.0f, -0.35f}, {x, kHurdleHeight - 0.05f, 0.0f}, {x, 0.0f, 0.35f}}, 0.045f, 6);
        b.color(pal::hazardBlack);
        b.boxMinMax({x - 0.08f, 0.0f, -0.42f}, {x + 0.08f, 0.05f, -0.28f}, 0.01f);
        b.boxMinMax({x - 0.08f, 0.0f, 0.28f}, {x + 0.08f, 0.05f, 0.42f}, 0.01f);
        // Puts the steel colour back for the next leg, because the feet have just switched the
        // builder to black.
        b.color(pal::metalLight);
    }
    stripedBoard(b, kHurdleHeight - 0.3f, kHurdleHeight, 1.1f, -0.04f, 0.04f, 7);
    // The swapped colours start this lower board with white where the upper one starts with red.
    stripedBoard(b, 0.3f, 0.45f, 1.02f, -0.03f, 0.03f, 7, pal::hazardWhite, pal::hazardRed);
    b.color(pal::hazardYellow);
    b.sphere({-1.0f, kHurdleHeight + 0.06f, 0}, glm::vec3(0.07f), 1);
    b.sphere({1.0f, kHurdleHeight + 0.06f, 0}, glm::vec3(0.07f), 1);
    return singlePart("hurdle", b.take());
}

// The underside of the bar lies exactly at kOverheadClearance and everything across the lane is
// built upwards from there, so changing the constant moves the bar, its chevrons and the post tops
// together.
Model buildOverheadBar() {
    MeshBuilder b;
    const float top = kOverheadClearance + 0.5f;
    // Posts and their feet stay inside the lane, so bars in neighbouring lanes never touch.
    for (float x : {-1.08f, 1.08f}) {
        b.color(pal::metalDark);
        // The feet reach x = 1.08 + 0.16 = 1.24, just inside half the lane spacing of 2.5.
        // Widening them by more than 0.01 would make neighbouring bars meet.
        b.boxMinMax({x - 0.16f, 0.0f, -0.2f}, {x + 0.16f, 0.12f, 0.2f}, 0.03f);
        b.color(pal::hazardYellow);
        b.boxMinMax({x - 0.09f, 0.12f, -0.09f}, {x + 0.09f, top + 0.25f, 0.09f}, 0.02f);
        b.color(pal::hazardBlack);
        // Bands start below top and are 0.2 high, so even the last one ends under the post's own
        // end at top + 0.25. They are 0.01 wider than the post on each side to cover its yellow.
        for (float y = 0.35f; y < top; y += 0.5f)
            b.boxMinMax({x - 0.1f, y, -0.1f}, {x + 0.1f, y + 0.2f, 0.1f}, 0.02f);
    }
    // The bar: yellow and black chevrons on both faces.
    b.color(pal::hazardBlack);
    b.boxMinMax({-1.0f, kOverheadClearance, -0.1f}, {1.0f, top, 0.1f}, 0.04f);
    b.color(pal::hazardYellow);
    for (int i = 0; i < 6; ++i) {
        // Centres run from -0.8 to 0.8 and each chevron reaches 0.14 either way, so the row ends
        // at 0.94, inside the bar's half width of 1.0.
        const float x = -0.8f + 0.32f * i;
        for (float face : {-1.0f, 1.0f}) {
            b.push();
            // With a half thickness of 0.015 around 0.11, a chevron spans 0.095 to 0.125 and so
            // sinks slightly into the bar's face at 0.1 instead of floating. The outline is not
            // mirrored for the back, so both faces point towards +X.
            b.translate({x, (kOverheadClearance + top) * 0.5f, face * 0.11f});
            b.extrude(
                {{-0.14f, -0.2f}, {0.0f, -0.2f}, {0.14f, 0.0f}, {0.0f, 0.2f}, {-0.14f, 0.2f}, {0.0f, 0.0f}},
                -0.015f, 0.015f);
            b.pop();
        }
    }
    b.color(pal::hazardRed);
    b.sphere({0, top + 0.12f, 0}, glm::vec3(0.1f), 1);
    return singlePart("overhead_bar", b.take());
}

// Stacked from the ground up: the block ends at 0.95, short posts bridge to 1.15, and the board
// fills the rest up to kBarrierHeight - 0.1. The chevrons are 0.5 high, so kBarrierHeight has to
// stay at 1.75 or more for them to fit on the board.
Model buildBarrier() {
    MeshBuilder b;
    // Concrete road block with a warning board standing on it.
    b.color(pal::concrete);
    b.push();
    b.rotate(90.0f, {0, 1, 0});
    // The outline is the block's cross-section, and the quarter turn about Y sends the extrusion
    // along X. The section is symmetric, so the turn's mapping of local x to -z makes no
    // difference here.
    b.extrude(
        {{-0.42f, 0.04f}, {0.42f, 0.04f}, {0.3f, 0.25f}, {0.14f, 0.95f}, {-0.14f, 0.95f}, {-0.3f, 0.25f}},
        -1.15f, 1.15f, 0.03f);
    b.pop();
    b.color(shade(pal::concrete, 0.8f));
    b.boxMinMax({-1.16f, 0.0f, -0.43f}, {1.16f, 0.08f, 0.43f});
    b.color(pal::metalDark);
    for (float x : {-0.8f, 0.8f}) b.boxMinMax({x - 0.05f, 0.95f, -0.05f}, {x + 0.05f, 1.15f, 0.05f});
    b.color(pal::hazardWhite);
    b.boxMinMax({-1.1f, 1.15f, -0.05f}, {1.1f, kBarrierHeight - 0.1f, 0.05f}, 0.03f);
    b.color(pal::hazardRed);
    for (int i = 0; i < 5; ++i)
        for (float face : {-1.0f, 1.0f}) {
            b.push();
            // The chevron is centred between the board's lower and upper edges, so it follows
            // kBarrierHeight. Its depth, 0.055 plus or minus 0.012, straddles the board's face at
            // 0.05.
            b.translate({-0.84f + 0.42f * i, (1.15f + kBarrierHeight - 0.1f) * 0.5f, face * 0.055f});
            b.extrude({{-0.1f, -0.25f},
                       {0.06f, -0.25f},
                       {0.2f, 0.0f},
                       {0.06f, 0.25f},
                       {-0.1f, 0.25f},
                       {0.04f, 0.0f}},
                      -0.012f, 0.012f);
            b.pop();
        }
    b.color(pal::hazardYellow);
    for (float x : {-1.0f, 1.0f}) {
        b.cylinder({x, kBarrierHeight - 0.1f, 0}, 0.09f, 0.05f, 8);
        b.sphere({x, kBarrierHeight - 0.0f, 0}, glm::vec3(0.09f, 0.07f, 0.09f), 1);
    }
    return singlePart("barrier", b.take());
}

// Three tapering sections stacked without gaps: each starts at the height and radius where the one
// below ends (0.06, 0.26, 0.39, with the tip at 0.70). Changing one section means changing the
// next to match.
Model buildTrafficCone() {
    MeshBuilder b;
    b.color(pal::hazardBlack);
    b.boxMinMax({-0.3f, 0.0f, -0.3f}, {0.3f, 0.06f, 0.3f}, 0.03f);
    b.color(pal::coneOrange);
    b.cylinder({0, 0.06f, 0}, 0.22f, 0.2f, 10, 0.17f, false, false, false);
    b.color(pal::hazardWhite);
    b.cylinder({0, 0.26f, 0}, 0.17f, 0.13f, 10, 0.135f, false, false, false);
    b.color(pal::coneOrange);
    // The final flag is set only for this section, whose upper end no other section covers.
    b.cylinder({0, 0.39f, 0}, 0.135f, 0.31f, 10, 0.03f, false, false, true);
    return singlePart("traffic_cone", b.take());
}

// Built around a tub whose top is at y = 0.92, where the pillars, rear panels and seats begin. The
// sides stay open between the pillars, since only the part behind z = -0.2 is panelled.
Model buildRickshaw() {
    MeshBuilder b;
    const glm::vec4 body = pal::rickshawGreen, roof = pal::rickshawYellow;
    // Lower tub and floor.
    b.color(body);
    b.boxMinMax({-0.66f, 0.32f, -1.15f}, {0.66f, 0.92f, 0.75f}, 0.1f);
    b.color(pal::hazardBlack);
    b.boxMinMax({-0.68f, 0.28f, -1.17f}, {0.68f, 0.4f, 0.77f}, 0.03f);
    b.color(roof);
    b.boxMinMax({-0.675f, 0.62f, -1.1f}, {0.675f, 0.7f, 0.7f});
    // Nose with the front wheel under it.
    b.color(body);
    b.push();
    b.translate({0, 0, 0.7f});
    b.rotate(90.0f, {0, 1, 0});
    // In the turned frame local x is -z, so the negative values point forwards: -0.7 becomes z =
    // 0.7 + 0.7 = 1.4, the tip of the nose.
    b.extrude({{0.0f, 0.35f}, {-0.62f, 0.42f}, {-0.7f, 0.7f}, {-0.6f, 1.05f}, {0.0f, 1.08f}}, -0.42f, 0.42f,
              0.06f);
    b.pop();
    b.color(pal::headlight);
    b.sphere({0, 0.9f, 1.38f}, glm::vec3(0.1f, 0.1f, 0.05f), 1);
    b.color(pal::chrome);
    b.cylinder({0, 0.9f, 1.3f}, 0.13f, 0.0f, 10, 0.13f, false, false, false);
    b.color(pal::hazardBlack);
    b.boxMinMax({-0.2f, 0.42f, 0.95f}, {0.2f, 0.52f, 1.38f}, 0.04f);  // mudguard
    // Each wheel is centred at a height equal to its radius, so the tyres touch y = 0.
    wheel(b, {0, 0.28f, 1.1f}, 0.28f, 0.14f);
    wheel(b, {-0.6f, 0.28f, -0.75f}, 0.28f, 0.14f);
    wheel(b, {0.6f, 0.28f, -0.75f}, 0.28f, 0.14f);
    // Windscreen, pillars and canopy.
    b.color(pal::glassDark);
    b.push();
    b.translate({0, 1.08f, 0.72f});
    // A negative turn about X leans the top backwards: the upper edge ends about 0.13 behind the
    // lower one and just under the canopy at 1.62.
    b.rotate(-14.0f, {1, 0, 0});
    b.boxMinMax({-0.56f, 0.0f, -0.03f}, {0.56f, 0.52f, 0.03f});
    b.pop();
    b.color(pal::hazardBlack);
    for (float x : {-0.62f, 0.62f}) {
        // The pillars run 0.04 up into the canopy, which starts at 1.62, so no gap shows at the
        // joint.
        b.boxMinMax({x - 0.035f, 0.92f, 0.63f}, {x + 0.035f, 1.66f, 0.71f});
        b.boxMinMax({x - 0.035f, 0.92f, -0.2f}, {x + 0.035f, 1.66f, -0.13f});
    }
    b.color(roof);
    b.boxMinMax({-0.72f, 1.62f, -1.3f}, {0.72f, 1.85f, 0.95f}, 0.1f);
    b.color(shade(roof, 0.85f));
    b.boxMinMax({-0.7f, 0.92f, -1.26f}, {-0.64f, 1.64f, -0.2f}, 0.02f);
    b.boxMinMax({0.64f, 0.92f, -1.26f}, {0.7f, 1.64f, -0.2f}, 0.02f);
    b.boxMinMax({-0.68f, 0.92f, -1.3f}, {0.68f, 1.64f, -1.2f}, 0.02f);
    b.color(pal::black);
    b.boxMinMax({-0.5f, 1.25f, -1.33f}, {0.5f, 1.5f, -1.29f});  // rear window
    // Bench seat and handlebar.
    b.color(pal::seat);
    b.boxMinMax({-0.58f, 0.92f, -1.05f}, {0.58f, 1.1f, -0.45f}, 0.05f);
    b.boxMinMax({-0.58f, 1.1f, -1.12f}, {0.58f, 1.5f, -0.98f}, 0.04f);
    b.boxMinMax({-0.2f, 0.92f, 0.1f}, {0.2f, 1.05f, 0.45f}, 0.04f);
    b.color(pal::metalDark);
    b.tube({{-0.35f, 1.22f, 0.55f}, {-0.15f, 1.25f, 0.62f}, {0.15f, 1.25f, 0.62f}, {0.35f, 1.22f, 0.55f}},
           0.025f, 5);
    // Lights and plates at the back.
    b.color(pal::taillight);
    b.boxMinMax({-0.6f, 0.6f, -1.2f}, {-0.42f, 0.72f, -1.14f});
    b.boxMinMax({0.42f, 0.6f, -1.2f}, {0.6f, 0.72f, -1.14f});
    b.color(pal::hazardYellow);
    b.boxMinMax({-0.22f, 0.48f, -1.21f}, {0.22f, 0.62f, -1.15f});
    b.color(roof);
    b.boxMinMax({-0.2f, 0.55f, 1.3f}, {0.2f, 0.66f, 1.35f});
    return singlePart("rickshaw", b.take());
}

// The cab fills z = 1.75 to 3.45 and the cargo body lies behind it, ending at about 1.67, which
// leaves a narrow gap between them.
Model buildTruck() {
    MeshBuilder b;
    // Chassis and wheels.
    b.color(pal::hazardBlack);
    b.boxMinMax({-1.0f, 0.45f, -3.5f}, {1.0f, 0.75f, 3.3f}, 0.05f);
    // One axle under the cab and two at the rear. The rear pair are 1.05 apart with wheels 1.0
    // across, so the tyres clear each other by 0.05.
    for (float z : {2.35f, -1.9f, -2.95f}) {
        wheel(b, {-1.0f, 0.5f, z}, 0.5f, 0.3f, pal::hubcap);
        wheel(b, {1.0f, 0.5f, z}, 0.5f, 0.3f, pal::hubcap);
    }
    // Cab.
    const glm::vec4 cab = pal::truckOrange;
    b.color(cab);
    b.boxMinMax({-1.18f, 0.75f, 1.75f}, {1.18f, 2.2f, 3.45f}, 0.12f);
    b.push();
    b.translate({0, 2.2f, 0});
    b.rotate(90.0f, {0, 1, 0});
    // Side outline of the upper cab, again with local x as -z. Its front slopes from z = 3.1 back
    // to 2.55 over a height of 0.85, about 33 degrees, which the windscreen's 32 degree tilt below
    // follows. Change the two together.
    b.extrude({{-3.1f, 0.0f}, {-1.75f, 0.0f}, {-1.75f, 0.85f}, {-2.55f, 0.85f}}, -1.14f, 1.14f, 0.06f);
    b.pop();
    b.color(pal::glassDark);
    b.push();
    b.translate({0, 2.22f, 3.1f});
    b.rotate(-32.0f, {1, 0, 0});
    b.boxMinMax({-1.0f, 0.0f, -0.04f}, {1.0f, 0.72f, 0.04f});
    b.pop();
    for (float x : {-1.19f, 1.19f}) b.boxMinMax({x - 0.03f, 1.55f, 2.2f}, {x + 0.03f, 2.1f, 3.1f});
    // Painted crown over the windscreen: the decorated look of a long-haul truck.
    b.color(pal::truckBlue);
    b.boxMinMax({-1.2f, 3.0f, 1.7f}, {1.2f, 3.35f, 2.55f}, 0.06f);
    const glm::vec4 deco[] = {pal::truckRed, pal::hazardYellow, pal::rickshawGreen, pal::white};
    for (int i = 0; i < 7; ++i) {
        b.color(deco[i % 4]);
        b.push();
        b.translate({-0.9f + 0.3f * i, 3.17f, 2.57f});
        b.extrude({{0.0f, -0.13f}, {0.11f, 0.0f}, {0.0f, 0.13f}, {-0.11f, 0.0f}}, -0.02f, 0.02f);
        b.pop();
    }
    b.color(pal::truckRed);
    b.boxMinMax({-1.21f, 0.95f, 1.8f}, {1.21f, 1.15f, 3.4f});
    b.color(pal::chrome);
    b.boxMinMax({-0.75f, 0.85f, 3.42f}, {0.75f, 1.6f, 3.5f}, 0.03f);
    b.color(pal::metalDark);
    // Gives five slats, from 0.95 to 1.51 in steps of 0.14. The last ends at 1.57, inside the
    // chrome panel that ends at 1.6.
    for (float y = 0.95f; y < 1.55f; y += 0.14f) b.boxMinMax({-0.68f, y, 3.46f}, {0.68f, y + 0.06f, 3.52f});
    b.color(pal::headlight);
    for (float x : {-0.95f, 0.95f}) b.boxMinMax({x - 0.15f, 1.1f, 3.42f}, {x + 0.15f, 1.35f, 3.5f}, 0.03f);
    b.color(pal::hazardBlack);
    b.boxMinMax({-1.25f, 0.55f, 3.45f}, {1.25f, 0.85f, 3.6f}, 0.04f);
    b.color(pal::chrome);
    for (float x : {-1.3f, 1.3f}) b.boxMinMax({x - 0.04f, 1.7f, 3.0f}, {x + 0.04f, 2.1f, 3.15f});
    // Cargo body: wooden sides painted in panels, a green tarpaulin over the top.
    const glm::vec4 panels[] = {pal::truckRed, pal::hazardYellow, pal::truckBlue, pal::rickshawGreen};
    b.color(pal::woodPlank);
    b.boxMinMax({-1.2f, 0.75f, -3.55f}, {1.2f, 0.95f, 1.65f}, 0.04f);
    for (int i = 0; i < 6; ++i) {
        // Six panels of 0.85 each from z = -3.5 to 1.6. One panel's z1 uses the same expression as
        // the next one's z0, so the edges meet exactly.
        const float z0 = -3.5f + 5.1f * i / 6.0f, z1 = -3.5f + 5.1f * (i + 1) / 6.0f;
        b.color(panels[i % 4]);
        b.boxMinMax({-1.2f, 0.95f, z0}, {1.2f, 2.45f, z1});
        b.color(pal::hazardWhite);
        // These x values are the lower edges of strips 0.03 thick, not centres, hence the uneven
        // pair: they give -1.215 to -1.185 and 1.185 to 1.215, each standing 0.015 out of its
        // side.
        for (float x : {-1.215f, 1.185f}) b.boxMinMax({x, 1.55f, z0 + 0.25f}, {x + 0.03f, 1.85f, z1 - 0.25f});
    }
    b.color(pal::woodPlank);
    b.boxMinMax({-1.22f, 2.45f, -3.57f}, {1.22f, 2.58f, 1.67f}, 0.03f);
    b.color(rgb(0x3b7d4a));
    b.boxMinMax({-1.15f, 2.58f, -3.5f}, {1.15f, 3.05f, 1.6f}, 0.2f);
    b.color(pal::truckRed);
    b.boxMinMax({-1.2f, 0.95f, -3.58f}, {1.2f, 2.45f, -3.5f});
    b.color(pal::hazardYellow);
    b.boxMinMax({-0.9f, 1.3f, -3.6f}, {0.9f, 2.1f, -3.57f});
    b.color(pal::taillight);
    for (float x : {-1.0f, 1.0f}) b.boxMinMax({x - 0.14f, 0.55f, -3.62f}, {x + 0.14f, 0.72f, -3.5f});
    b.color(pal::hazardBlack);
    for (float x : {-1.0f, 1.0f}) b.boxMinMax({x - 0.25f, 0.1f, -3.4f}, {x + 0.25f, 0.6f, -3.35f});
    return singlePart("truck", b.take());
}

// Lights, bumpers, plates and wheels are placed from the half length hz and half width hw, so a
// new length carries them along. A taxi matches neither the van nor the sedan test and therefore
// gets the hatchback's body, plus its own band, checks and roof sign.
Model buildCar(CarStyle style, int colourIndex) {
    // Wraps any index into 0 to kCarColourCount - 1. The remainder of a negative number is
    // negative or zero in C++, so the count is added before a second remainder: -1 picks the last
    // colour.
    const int ci = ((colourIndex % kCarColourCount) + kCarColourCount) % kCarColourCount;
    const glm::vec4 paint = pal::carColors[ci];
    const bool van = style == CarStyle::Van, sedan = style == CarStyle::Sedan;
    const float len = van ? 4.3f : (sedan ? 4.4f : 3.8f);
    const float hz = len * 0.5f, hw = 0.88f;
    MeshBuilder b;
    b.color(paint);
    b.boxMinMax({-hw, 0.28f, -hz}, {hw, 0.85f, hz}, 0.13f);
    b.color(pal::hazardBlack);
    b.boxMinMax({-hw - 0.02f, 0.25f, -hz + 0.55f}, {hw + 0.02f, 0.42f, hz - 0.55f}, 0.03f);
    // Cabin outline seen from the side (z forward, y up), extruded across the car.
    std::vector<glm::vec2> cabin;
    // Every outline lists rear bottom, front bottom, front top, rear top, with z stored in x. The
    // roof and pillars below read the points by position, so a new style must keep this order. The
    // bases lie at 0.85, the top of the body.
    if (van)
        cabin = {{-hz + 0.1f, 0.85f}, {hz - 0.7f, 0.85f}, {hz - 1.1f, 1.75f}, {-hz + 0.15f, 1.75f}};
    else if (sedan)
        cabin = {{-hz + 0.95f, 0.85f}, {hz - 1.2f, 0.85f}, {hz - 1.75f, 1.42f}, {-hz + 1.35f, 1.42f}};
    else
        cabin = {{-hz + 0.35f, 0.85f}, {hz - 1.0f, 0.85f}, {hz - 1.55f, 1.45f}, {-hz + 0.5f, 1.45f}};
    std::vector<glm::vec2> local;
    for (const glm::vec2& p : cabin) local.push_back({-p.x, p.y});  // rotated frame: local x = -z
    b.color(pal::glassDark);
    b.push();
    b.rotate(90.0f, {0, 1, 0});
    b.extrude(local, -hw + 0.12f, hw - 0.12f, 0.05f);
    b.pop();
    // Roof panel and pillars in the body colour.
    const float roofY = cabin[2].y;
    b.color(paint);
    // The roof spans the outline's two top points, less 0.02 at each end. For the sedan, with hz =
    // 2.2, that is z = -0.83 to 0.43.
    b.boxMinMax({-hw + 0.1f, roofY - 0.02f, cabin[3].x + 0.02f},
                {hw - 0.1f, roofY + 0.08f, cabin[2].x - 0.02f}, 0.04f);
    // Lower x edges of pillars 0.06 wide: -0.78 and 0.72 give a symmetric pair whose outer sides
    // stand 0.02 beyond the glass at 0.76.
    for (float x : {-hw + 0.1f, hw - 0.16f}) {
        const float midZ = (cabin[0].x + cabin[1].x) * 0.5f - 0.1f;
        b.boxMinMax({x, 0.85f, midZ - 0.06f}, {x + 0.06f, roofY, midZ + 0.06f});
    }
    // Lights, bumpers, plates.
    b.color(pal::headlight);
    for (float x : {-hw + 0.25f, hw - 0.25f})
        b.boxMinMax({x - 0.17f, 0.62f, hz - 0.04f}, {x + 0.17f, 0.76f, hz + 0.02f}, 0.02f);
    b.color(pal::taillight);
    for (float x : {-hw + 0.22f, hw - 0.22f})
        b.boxMinMax({x - 0.16f, 0.62f, -hz - 0.02f}, {x + 0.16f, 0.76f, -hz + 0.04f}, 0.02f);
    b.color(pal::metalDark);
    b.boxMinMax({-hw + 0.05f, 0.3f, hz - 0.1f}, {hw - 0.05f, 0.48f, hz + 0.06f}, 0.04f);
    b.boxMinMax({-hw + 0.05f, 0.3f, -hz - 0.06f}, {hw - 0.05f, 0.48f, -hz + 0.1f}, 0.04f);
    b.color(pal::white);
    b.boxMinMax({-0.25f, 0.5f, hz + 0.0f}, {0.25f, 0.6f, hz + 0.035f});
    b.boxMinMax({-0.25f, 0.5f, -hz - 0.035f}, {0.25f, 0.6f, -hz - 0.0f});
    // Distance of both axles from the middle: 1.35 for the sedan, 1.43 for the van and 1.18 for
    // the hatchback and taxi.
    const float wz = hz - (sedan ? 0.85f : 0.72f);
    for (float x : {-hw + 0.08f, hw - 0.08f})
        for (float z : {wz, -wz}) wheel(b, {x, 0.34f, z}, 0.34f, 0.24f);
    if (style == CarStyle::Taxi) {
        b.color(pal::black);
        b.boxMinMax({-hw - 0.005f, 0.55f, -1.0f}, {hw + 0.005f, 0.68f, 1.0f});
        // White checks: the body keeps its own paint, so a cab of any colour still reads as a cab.
        b.color(pal::white);
        // Each pass adds a lower check and an upper one shifted by its length of 0.245, so
        // stepping i by two yields a chequered pair of rows. The last upper check ends at 0.98,
        // inside the black band that ends at 1.0. The checks stand 0.005 further out than the band
        // to stay visible.
        for (int i = 0; i < 8; i += 2) {
            const float z0 = -0.98f + 0.245f * i;
            b.boxMinMax({-hw - 0.01f, 0.56f, z0}, {hw + 0.01f, 0.615f, z0 + 0.245f});
            b.boxMinMax({-hw - 0.01f, 0.615f, z0 + 0.245f}, {hw + 0.01f, 0.67f, z0 + 0.49f});
        }
        b.color(pal::white);
        // The sign starts at roofY + 0.08, exactly the top of the roof panel.
        b.boxMinMax({-0.3f, roofY + 0.08f, -0.2f}, {0.3f, roofY + 0.28f, 0.2f}, 0.04f);
    }
    if (van) {
        // Roof rails.
        b.color(pal::metalDark);
        // The rails start at 1.8, slightly below the van's roof top of 1.75 + 0.08 = 1.83, so they
        // sit in the roof without a gap.
        for (float x : {-hw + 0.25f, hw - 0.31f})
            b.boxMinMax({x, 1.8f, -hz + 0.45f}, {x + 0.06f, 1.9f, hz - 1.45f});
    }
    // Indexed by the numeric value of CarStyle, so the order must match the enum and a new style
    // needs an entry here, or the lookup reads past the end.
    static const char* styleNames[] = {"hatchback", "sedan", "taxi", "van"};
    // The name uses the wrapped index, so colour indices that wrap to the same paint also give the
    // same name.
    return singlePart(std::string("car_") + styleNames[static_cast<int>(style)] + "_" + std::to_string(ci),
                      b.take());
}

}  // namespace content

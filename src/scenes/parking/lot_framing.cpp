// The camera is fitted, not placed by rule: for the screen's own shape it takes the nearest view
// from which every point of the lot, its ring road and its bays is on the screen and under none
// of the in-game screen's buttons and bars (the corners they take are listed below, in units of
// the 720-tall canvas, as parking_jam_scene lays them out, with a margin).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "scenes/parking/parking_level.h"

namespace parking_scene {

namespace {

using L = LotLayout;

constexpr float kPitch = 70.0f;  // steep, so a swipe up the screen covers nearly as much lot as one across
constexpr float kFov = 40.0f;
constexpr float kCanvasHeight = 720.0f;
constexpr float kMargin = 10.0f;

// A box held at the screen's edges: x0..x1 from the left edge (from the right one, or from the
// middle, when `right` or `centred`), y0..y1 from the bottom edge (from the top one when `top`).
struct Taken {
    float x0, x1, y0, y1;
    bool right, top, centred;
};
// The level badge, restart and pause, HINT, the tutorial bar and the small banner under it.
constexpr Taken kTaken[] = {
    {24.0f, 354.0f, 20.0f, 124.0f, false, true, false},    // badge, top-left
    {64.0f, 248.0f, 62.0f, 146.0f, true, true, false},     // restart and pause, top-right
    {130.0f, 330.0f, 170.0f, 246.0f, true, false, false},  // HINT, bottom-right
    {-240.0f, 240.0f, 0.0f, 124.0f, false, false, true},   // the tutorial bar, bottom middle
    {0.0f, 320.0f, 0.0f, 50.0f, false, false, false},      // the small banner, bottom-left
};

struct Box {
    float x0, y0, x1, y1;
    bool holds(glm::vec2 p) const { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; }
};

std::vector<Box> takenBoxes(float width) {
    std::vector<Box> boxes;
    boxes.reserve(std::size(kTaken));
    for (const Taken& t : kTaken) {
        float x0 = t.x0, x1 = t.x1;
        if (t.centred) {
            x0 += width * 0.5f;
            x1 += width * 0.5f;
        } else if (t.right) {
            x0 = width - t.x1;
            x1 = width - t.x0;
        }
        float y0 = t.top ? kCanvasHeight - t.y1 : t.y0, y1 = t.top ? kCanvasHeight - t.y0 : t.y1;
        boxes.push_back({x0 - kMargin, y0 - kMargin, x1 + kMargin, y1 + kMargin});
    }
    return boxes;
}

// The ground that must be seen whole: the ring road's outline and middle lines, and each bay.
std::vector<glm::vec3> groundOutline(int width, int height) {
    LotLayout lot;
    lot.width = width;
    lot.height = height;
    std::vector<glm::vec3> points;
    points.reserve(64);
    const float rx = lot.roadX() + L::kRoad * 0.5f, rz = lot.roadZ() + L::kRoad * 0.5f;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
        const float f = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
        for (float s : {-1.0f, 1.0f}) {
            points.push_back({f * rx, 0.0f, s * rz});
            points.push_back({s * rx, 0.0f, f * rz});
        }
    }
    const float bayEnd = L::kBayLength * 0.5f + 0.5f, bayHalf = L::kBayWidth * 0.5f;
    for (float s : {-1.0f, 1.0f})
        for (float across : {-bayHalf, bayHalf}) {
            points.push_back({across, 0.0f, s * (lot.bayZ() + bayEnd)});
            points.push_back({s * (lot.bayX() + bayEnd), 0.0f, across});
        }
    return points;
}

void place(kv::GameObject& camera, float distance, float aimZ) {
    const float pitch = glm::radians(kPitch);
    camera.transform().setLocalPosition(
        {0.0f, distance * std::sin(pitch), aimZ - distance * std::cos(pitch)});
    camera.transform().setLocalEulerAngles({kPitch, 0.0f, 0.0f});
}

bool clear(const kv::Camera& lens, const std::vector<glm::vec3>& ground, const std::vector<Box>& taken,
           float width) {
    const float toCanvas = kCanvasHeight / static_cast<float>(kv::Screen::height());
    for (const glm::vec3& p : ground) {
        const glm::vec3 s = lens.worldToScreenPoint(p);
        const glm::vec2 at{s.x * toCanvas, s.y * toCanvas};
        if (s.z <= 0.0f || at.x < kMargin || at.y < kMargin || at.x > width - kMargin ||
            at.y > kCanvasHeight - kMargin)
            return false;
        for (const Box& b : taken)
            if (b.holds(at)) return false;
    }
    return true;
}

}  // namespace

void frameCamera(kv::GameObject& camera, int width, int height) {
    auto* lens = camera.getComponent<kv::Camera>();
    LotLayout lot;
    lot.width = width;
    lot.height = height;
    const float reachZ = lot.bayZ() + L::kBayLength * 0.5f + 0.5f;
    if (lens) lens->fieldOfView = kFov;
    float bestDistance = 0.0f, bestAim = 0.0f;
    if (lens) {
        const float canvasWidth = kCanvasHeight * kv::Screen::aspect();
        const std::vector<Box> taken = takenBoxes(canvasWidth);
        const std::vector<glm::vec3> ground = groundOutline(width, height);
        // Aimed a little off the lot's middle, at whichever point lets the camera come nearest.
        for (int step = -6; step <= 6; ++step) {
            const float aim = reachZ * 0.05f * static_cast<float>(step);
            float near = reachZ, far = reachZ * 12.0f;
            place(camera, far, aim);
            if (!clear(*lens, ground, taken, canvasWidth)) continue;
            for (int i = 0; i < 24; ++i) {
                const float mid = 0.5f * (near + far);
                place(camera, mid, aim);
                (clear(*lens, ground, taken, canvasWidth) ? far : near) = mid;
            }
            if (bestDistance == 0.0f || far < bestDistance) {
                bestDistance = far;
                bestAim = aim;
            }
        }
    }
    if (bestDistance == 0.0f) bestDistance = reachZ * 4.0f;  // no camera, or no view clears it all
    place(camera, bestDistance, bestAim);
    if (lens) lens->farClipPlane = bestDistance * 3.0f;
    if (auto* follow = camera.getComponent<LotFraming>()) {
        follow->width = width;
        follow->height = height;
        follow->aspect = kv::Screen::aspect();
    } else if (auto* added = camera.addComponent<LotFraming>()) {
        added->width = width;
        added->height = height;
        added->aspect = kv::Screen::aspect();
    }
}

void LotFraming::Update() {
    if (width > 0 && kv::Screen::aspect() != aspect) frameCamera(gameObject(), width, height);
}

}  // namespace parking_scene

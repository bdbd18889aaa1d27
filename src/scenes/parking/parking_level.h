// A parking level made from a lot: cars with their bodies, effects and sounds, the walls with their
// exit paths and zones, the road round the lot, markers, spots, hurdles and the level's root.
#pragma once

#include <glm/vec3.hpp>

#include "parking/board/level_file.h"
#include "platform/core/component.h"

namespace kv {
class GameObject;
class Scene;
}  // namespace kv

namespace parking_scene {

// Sizes of the lot in world units. Cells are square; a car is its cells long less a gap at each
// end, and narrower than a cell, so cars in neighbouring rows never touch.
struct LotLayout {
    static constexpr float kCell = 2.5f;
    static constexpr float kCarGap = 0.2f;    // at each end, between the car's box and its cells
    static constexpr float kCarWidth = 1.6f;  // box width; a cell is 2.5
    static constexpr float kEdge = 0.6f;      // paved margin between the outer cells and the lot's edge
    static constexpr float kRoad = 6.0f;      // road width
    static constexpr float kCarSpeed = 10.0f;
    // A bay beyond the middle of each road: deep enough for a van (three cells less the gaps),
    // a little way off the road's edge.
    static constexpr float kBayLength = 7.8f;
    static constexpr float kBayWidth = 2.8f;
    static constexpr float kBayOffRoad = 0.6f;

    int width = 0;
    int height = 0;
    float halfX() const { return width * kCell * 0.5f + kEdge; }  // lot edge from the centre
    float halfZ() const { return height * kCell * 0.5f + kEdge; }
    float roadX() const { return halfX() + kRoad * 0.5f; }  // centre lines of the side roads
    float roadZ() const { return halfZ() + kRoad * 0.5f; }
    // Bay centres beyond each road, at the middle of its side.
    static constexpr float kBayBeyondRoad = kRoad * 0.5f + kBayOffRoad + kBayLength * 0.5f;
    float bayX() const { return roadX() + kBayBeyondRoad; }
    float bayZ() const { return roadZ() + kBayBeyondRoad; }
    // Corner of cell (0, 0) in the level root's space.
    glm::vec3 origin() const { return {-width * kCell * 0.5f, 0.0f, -height * kCell * 0.5f}; }
};

// A level's root with everything under it, made in `scene` at the origin. The root carries
// LevelManagers (every car, totalParking, par, confetti), its success sound and a LotGrid.
kv::GameObject* buildLevel(kv::Scene& scene, const parking::Level& level);

// Places the camera object so the whole lot, its roads and spots are in view on the screen's own
// shape, clear of the in-game screen's buttons and bars, and as near as that allows. The camera
// keeps a LotFraming, which frames it again when the window changes shape.
void frameCamera(kv::GameObject& camera, int width, int height);

class LotFraming : public kv::Component {
  public:
    int width = 0, height = 0;  // the lot's cells
    float aspect = 0.0f;        // the screen's, when it was framed
    void Update() override;
};

}  // namespace parking_scene

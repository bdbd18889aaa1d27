// On the root of a built level: the lot it was built from and where its cells lie, so the lot as
// it stands now can be read back from the cars (for the hint and the pilot).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "parking/board/board.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {
class GameObject;
}

class LotGrid : public kv::Component {
  public:
    // The lot at level start; cars in the same order as `cars`.
    parking::Board board;
    std::vector<kv::Ref<kv::GameObject>> cars;
    float cell = 2.5f;
    // Corner of cell (0, 0) nearest the origin, in the root's space; x maps to X and y to Z.
    glm::vec3 origin{0.0f};

    // The lot now: a car that has left the lot (or whose object is gone) counts as gone, the others
    // stand in the cells nearest their position.
    parking::Board current() const;
    // Root-space centre of a board car placed at (x, y).
    glm::vec3 centreOf(const parking::BoardCar& car) const;
    // World centre of car i as it stands now.
    glm::vec3 worldCentre(int car) const;
    // True when every car still in the lot stands still.
    bool settled() const;
    // True when a move can be made as a careful player makes it: the lot is settled, no car on
    // its way out is still over the lot, and when the move drives the car out, the road beyond
    // that wall is free (a busy road holds the car at the edge, or sends it across the lot).
    bool clearFor(const parking::Move& move) const;
};

// The hint: lights the car and the direction of the next move of a shortest way out of the lot as
// it stands, and hides again once a car is launched or the level changes.
#pragma once

#include <optional>

#include "parking/board/board.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {
class GameObject;
}
class LevelManagers;

class ParkingHint : public kv::Component {
  public:
    // A glowing arrow laid over the hinted car; its +Z is turned along the move.
    kv::Ref<kv::GameObject> arrow;
    // A frame laid round the hinted car, one unit long along its +Z (stretched to the car).
    kv::Ref<kv::GameObject> ring;

    // Shows the next move of the way out the level keeps (LevelSolution): a lookup while the lot
    // is on that way, and as soon as a solve off the frame answers when it is not; false when
    // the lot has no way out left (nothing shown).
    bool Show();
    void Hide();
    // The move shown now, if any.
    const std::optional<parking::Move>& shown() const { return move_; }
    int hintsShown() const { return count_; }

    void Update() override;

  private:
    std::optional<parking::Move> move_;
    bool waiting_ = false;  // asked for while the lot was being solved
    kv::Ref<LevelManagers> level_;
    int movesAtShow_ = 0;
    int count_ = 0;
    float clock_ = 0.0f;
};

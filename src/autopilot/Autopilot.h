// Autopilot: plays the run like a player would — it reads the street ahead and sends real swipes
// (or tilts, when tilt control is chosen) through the input script; it never steers the runner directly.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

class PlayerMovement;
class TileManager2;
namespace kv {
class Animator;
}

class Autopilot : public kv::Component {
  public:
    // Seconds from asking for a gesture until the runner acts on it (the swipe's frames).
    float gestureLatency = 4.0f / 60.0f;
    // How far ahead, in seconds of closing time, a lane must be clear to be chosen.
    float laneHorizon = 1.5f;
    // Seconds of each stretch of a run the pilot keeps its eyes on the street; after that it lets
    // the street come at it until the runner falls, as a tiring player does. A revive starts a new
    // stretch. 0: it never tires (soak runs, benchmarks).
    float attentionSeconds = 0.0f;

    void Start() override;
    void Update() override;

    int swipesSent() const { return swipes_; }

    // What blocks a lane, as the pilot sees it.
    enum class HazardKind { Low, Overhead, Solid };
    struct Hazard {
        HazardKind kind;
        float xMin, xMax;
        float zMin, zMax;    // where it will be, measured now
        float closingSpeed;  // runner speed plus the vehicle's own
    };
    // Sorts a collider box into what the runner must do to pass it.
    static HazardKind classify(float bottom, float top);

  private:
    void findRunner();
    void gatherHazards(const PlayerMovement& runner);
    float goodiesIn(int lane) const {
        return lane < -1 || lane > 1 ? 0.0f : goodies_[static_cast<size_t>(lane + 1)];
    }
    bool overlapsLane(const Hazard& h, int lane) const;
    // Seconds until the runner's body meets the hazard (negative once inside it).
    float timeTo(const Hazard& h, float runnerZ) const;
    float clearTime(int lane, float runnerZ, bool solidOnly) const;
    void changeLane(int direction, int controls);
    void jump();
    void slide();

    kv::Ref<PlayerMovement> runner_;
    kv::Ref<kv::Animator> animator_;
    kv::Ref<TileManager2> track_;
    std::vector<Hazard> hazards_;
    // Coins and pickups ahead per lane (-1, 0, +1), nearer ones weighing more.
    std::array<float, 3> goodies_{};
    int swipes_ = 0;
    int tiltHeld_ = 0;
    uint64_t busyUntilFrame_ = 0;
    double stretchStart_ = -1.0;  // scaled time the runner last came to life; -1 while down
    // Normalised-time window of the jump in which the body clears a low barrier.
    float jumpClearFrom_ = 0.3f, jumpClearTo_ = 0.7f, jumpSeconds_ = 0.8f, slideSeconds_ = 0.9f;
};

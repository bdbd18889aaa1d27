// The pilot's rules: keep to a lane that stays clear; jump low barriers and slide under bars only
// when no neighbouring lane is clear; time each gesture so the body passes at the right moment.
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/character_pose.h"
#include "platform/anim/animator.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "progress/tag_names.h"
#include "runner/PlayerMovement.h"
#include "runner/RunnerBodyVolume.h"
#include "runner/TileManager2.h"
#include "runner/TrafficVehicle.h"

namespace {
constexpr float kLaneWidth = 2.5f;
constexpr float kBodyHalfWidth = 0.45f;  // the body's radius and a margin
constexpr float kBodyHalfDepth = 0.45f;
constexpr float kLowClearance = 0.85f;  // lift the body needs over a barrier
constexpr float kOverheadClearance = 1.2f;
constexpr float kVehicleSpeed = 10.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kGoodyRange = 40.0f;

bool isGoody(const kv::GameObject& piece) {
    return piece.compareTag(tag_names::kCoin) || piece.compareTag(tag_names::kCoin2) ||
           piece.compareTag(tag_names::kMagnet) || piece.compareTag(tag_names::kJetpack) ||
           piece.compareTag(tag_names::kShield);
}
}  // namespace

Autopilot::HazardKind Autopilot::classify(float bottom, float top) {
    if (bottom >= kOverheadClearance) return HazardKind::Overhead;
    if (top <= kLowClearance - 0.05f) return HazardKind::Low;
    return HazardKind::Solid;
}

void Autopilot::Start() {
    hazards_.reserve(128);
    // The jump window comes from the same pose that lifts the body volume.
    jumpSeconds_ = content::clipSeconds(content::PoseState::Jump);
    slideSeconds_ = content::clipSeconds(content::PoseState::Slide);
    bool inside = false;
    for (int i = 0; i <= 200; ++i) {
        const float t = static_cast<float>(i) / 200.0f;
        const bool clear = content::poseAt(content::PoseState::Jump, t).rootOffset.y >= kLowClearance;
        if (clear && !inside) jumpClearFrom_ = t;
        if (!clear && inside) jumpClearTo_ = t;
        inside = clear;
    }
    findRunner();
}

void Autopilot::findRunner() {
    kv::GameObject* player = engine().findWithTag(tag_names::kPlayer);
    runner_ = player ? player->getComponent<PlayerMovement>() : nullptr;
    animator_ = player ? player->getComponent<kv::Animator>() : nullptr;
    track_ = engine().findObjectOfType<TileManager2>();
}

void Autopilot::gatherHazards(const PlayerMovement& runner) {
    hazards_.clear();
    goodies_ = {};
    const float runnerZ = runner.transform().position().z;
    TileManager2* track = track_.get();
    if (!track) return;
    for (const kv::Ref<kv::GameObject>& tileRef : track->activeTile) {
        kv::GameObject* tile = tileRef.get();
        if (!tile) continue;
        for (kv::Transform* packT : tile->transform().children()) {
            kv::GameObject& pack = packT->gameObject();
            if (!pack.activeInHierarchy()) continue;
            for (kv::Transform* pieceT : pack.transform().children()) {
                kv::GameObject& piece = pieceT->gameObject();
                if (!piece.activeInHierarchy()) continue;
                if (isGoody(piece)) {
                    const glm::vec3 at = pieceT->position();
                    const float ahead = at.z - runnerZ;
                    const int lane = static_cast<int>(std::lround(at.x / kLaneWidth));
                    if (ahead > 2.0f && ahead < kGoodyRange && lane >= -1 && lane <= 1)
                        goodies_[static_cast<size_t>(lane + 1)] +=
                            (piece.compareTag(tag_names::kCoin) ? 1.0f : 3.0f) * (1.0f - ahead / kGoodyRange);
                    continue;
                }
                if (!piece.compareTag(tag_names::kObstacle) && !piece.compareTag(tag_names::kRikshaw))
                    continue;
                const auto* box = piece.getComponent<kv::BoxCollider>();
                if (!box) continue;
                const glm::vec3 c = pieceT->transformPoint(box->center);
                const glm::vec3 half = box->size * pieceT->lossyScale() * 0.5f;
                float closing = runner.speed;
                if (const auto* v = piece.getComponent<TrafficVehicle>(); v && v->currentspeed > 0.0f)
                    closing += v->currentspeed;
                hazards_.push_back({classify(c.y - half.y, c.y + half.y), c.x - half.x, c.x + half.x,
                                    c.z - half.z, c.z + half.z, closing});
            }
        }
    }
}

bool Autopilot::overlapsLane(const Hazard& h, int lane) const {
    const float x = lane * kLaneWidth;
    return h.xMax > x - kBodyHalfWidth && h.xMin < x + kBodyHalfWidth;
}

float Autopilot::timeTo(const Hazard& h, float runnerZ) const {
    if (h.closingSpeed <= 0.0f) return kInfinity;
    return (h.zMin - kBodyHalfDepth - runnerZ) / h.closingSpeed;
}

float Autopilot::clearTime(int lane, float runnerZ, bool solidOnly) const {
    float earliest = kInfinity;
    for (const Hazard& h : hazards_) {
        if (!overlapsLane(h, lane) || (solidOnly && h.kind != HazardKind::Solid)) continue;
        if (h.zMax + kBodyHalfDepth < runnerZ) continue;  // behind us
        earliest = std::min(earliest, std::max(0.0f, timeTo(h, runnerZ)));
    }
    return earliest;
}

void Autopilot::changeLane(int direction, int controls) {
    kv::InputScript& script = kv::InputSystem::of(engine()).script();
    if (controls == 0) {
        script.tilt(direction > 0 ? 0.5f : -0.5f);
        tiltHeld_ = direction;
    } else {
        script.swipe(direction > 0 ? kv::SwipeDirection::Right : kv::SwipeDirection::Left);
    }
    ++swipes_;
    busyUntilFrame_ = time().frameCount() + kv::InputScript::kSwipeFrames + 1;
}

void Autopilot::jump() {
    kv::InputSystem::of(engine()).script().swipe(kv::SwipeDirection::Up);
    ++swipes_;
    busyUntilFrame_ = time().frameCount() + kv::InputScript::kSwipeFrames + 1;
}

void Autopilot::slide() {
    kv::InputSystem::of(engine()).script().swipe(kv::SwipeDirection::Down);
    ++swipes_;
    busyUntilFrame_ = time().frameCount() + kv::InputScript::kSwipeFrames + 1;
}

void Autopilot::Update() {
    PlayerMovement* runner = runner_.get();
    if (!runner || !runner->gameObject().activeInHierarchy()) {
        findRunner();
        runner = runner_.get();
        if (!runner) return;
    }
    // A held tilt is let go as soon as the lane change it asked for has started.
    if (tiltHeld_ != 0 && runner->laneChangeRunning()) {
        kv::InputSystem::of(engine()).script().tilt(0.0f);
        tiltHeld_ = 0;
    }
    if (!runner->isAlive) {
        stretchStart_ = -1.0;
        return;
    }
    if (stretchStart_ < 0.0) stretchStart_ = time().time();
    if (attentionSeconds > 0.0f && time().time() - stretchStart_ >= attentionSeconds) return;
    if (runner->ispause || runner->isflying) return;
    if (time().frameCount() < busyUntilFrame_ || runner->laneChangeRunning()) return;
    // A jump or slide under way clears what it was started for; a new one can only follow it.
    kv::Animator* animator = animator_.get();
    float actionLeft = 0.0f;
    bool jumping = false, sliding = false;
    if (animator) {
        jumping = animator->isInState("Jump");
        sliding = animator->isInState("Slide");
        if (jumping || sliding)
            actionLeft = (1.0f - std::min(1.0f, animator->normalizedTime())) *
                         (jumping ? jumpSeconds_ : slideSeconds_);
    }

    gatherHazards(*runner);
    const float z = runner->transform().position().z;
    const int lane = runner->currentLane;

    // The nearest thing ahead in our own lane decides what happens next.
    const Hazard* next = nullptr;
    float nextTime = kInfinity;
    for (const Hazard& h : hazards_) {
        if (!overlapsLane(h, lane) || h.zMax + kBodyHalfDepth < z) continue;
        const float t = timeTo(h, z);
        const bool handled = t < actionLeft && ((jumping && h.kind == HazardKind::Low) ||
                                                (sliding && h.kind == HazardKind::Overhead));
        if (!handled && t < nextTime) nextTime = t, next = &h;
    }
    // The trigger of a gesture sent now would wait for the running action to end.
    const bool canAct = actionLeft <= gestureLatency;
    const float changeSeconds = kLaneWidth / runner->straifspeed + gestureLatency;
    // After a change there must still be time to time a jump or a slide over what comes next.
    const float gestureLead = gestureLatency + jumpSeconds_ * 0.5f * (jumpClearFrom_ + jumpClearTo_) + 0.1f;
    auto laneUsable = [&](int target) {
        if (target < -1 || target > 1) return false;
        return clearTime(target, z, false) > changeSeconds + gestureLead &&
               clearTime(target, z, true) > laneHorizon;
    };

    if (!next || nextTime > laneHorizon) {
        if (jumping || sliding) return;
        // Go for coins and pickups when a neighbouring lane is safe and clearly richer.
        for (int d : {-1, 1})
            if (goodiesIn(lane + d) > goodiesIn(lane) + 1.0f && laneUsable(lane + d) &&
                clearTime(lane + d, z, false) > laneHorizon) {
                changeLane(d, runner->ControlsType);
                return;
            }
        // Otherwise drift back to the middle when it is clear: it keeps both escapes open.
        if (lane != 0 && goodiesIn(lane) < 0.5f && laneUsable(0) &&
            clearTime(0, z, false) > laneHorizon * 1.5f)
            changeLane(lane < 0 ? 1 : -1, runner->ControlsType);
        return;
    }

    // Prefer a clear neighbouring lane; the better of the two when both are.
    int best = 0;
    float bestTime = -1.0f;
    for (int d : {-1, 1})
        if (laneUsable(lane + d)) {
            const float t = clearTime(lane + d, z, false);
            if (t > bestTime) bestTime = t, best = d;
        }
    if (best != 0) {
        changeLane(best, runner->ControlsType);
        return;
    }

    const float through = (next->zMax - next->zMin + 2.0f * kBodyHalfDepth) / next->closingSpeed;
    if (next->kind == HazardKind::Low) {
        // Start so that the middle of the pass lands in the middle of the clear part of the jump.
        const float passMiddle = nextTime + through * 0.5f;
        const float clearMiddle = gestureLatency + jumpSeconds_ * 0.5f * (jumpClearFrom_ + jumpClearTo_);
        if (passMiddle <= clearMiddle && canAct) jump();
    } else if (next->kind == HazardKind::Overhead) {
        if (nextTime <= gestureLatency + 0.1f && canAct) slide();
    } else {
        // Walled in: pass through a neighbour that is only clear for a moment on the way to the
        // lane beyond it; the second change is picked up as soon as the first has ended.
        for (int d : {-1, 1}) {
            const int through1 = lane + d, beyond = lane + 2 * d;
            if (through1 < -1 || through1 > 1 || beyond < -1 || beyond > 1) continue;
            if (clearTime(through1, z, false) > changeSeconds + 0.15f &&
                clearTime(through1, z, true) > 2.0f * changeSeconds + 0.2f &&
                clearTime(beyond, z, true) > laneHorizon) {
                changeLane(d, runner->ControlsType);
                return;
            }
        }
    }
}

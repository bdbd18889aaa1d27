#include "content/character_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/model.h"
#include "platform/core/transform.h"

namespace content {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

float smooth01(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Rises over [a, b], holds, falls over [c, d].
float envelope(float t, float a, float b, float c, float d) {
    return smooth01(a, b, t) * (1.0f - smooth01(c, d, t));
}

// Limb helpers in plain words; the signs follow the Pose convention.
void legs(Pose& p, float forwardR, float kneeR, float forwardL, float kneeL) {
    p[Joint::UpperLegR].x = -forwardR;
    p[Joint::LowerLegR].x = kneeR;
    p[Joint::UpperLegL].x = -forwardL;
    p[Joint::LowerLegL].x = kneeL;
}
void arms(Pose& p, float forwardR, float outR, float elbowR, float forwardL, float outL, float elbowL) {
    p[Joint::UpperArmR] = {-forwardR, 0.0f, outR};
    p[Joint::LowerArmR].x = -elbowR;
    p[Joint::UpperArmL] = {-forwardL, 0.0f, -outL};
    p[Joint::LowerArmL].x = -elbowL;
}

Pose idle(float t) {
    Pose p;
    const float ph = kTau * t;
    p[Joint::Torso].x = 2.0f + 1.5f * std::sin(ph);
    p[Joint::Head] = {-2.0f - 1.0f * std::sin(ph), 6.0f * std::sin(ph), 0.0f};
    arms(p, 4.0f, 7.0f + std::sin(ph), 12.0f, 4.0f, 7.0f + std::sin(ph), 12.0f);
    legs(p, 2.0f, 2.0f, -2.0f, 0.0f);
    p.rootOffset.y = -0.008f * (1.0f - std::cos(ph));
    return p;
}

Pose run(float t, const PoseInputs& in) {
    Pose p;
    const float ph = kTau * t;
    const float s = std::sin(ph), c = std::cos(ph);
    legs(p, 14.0f + 40.0f * s, 30.0f + 55.0f * (0.5f + 0.5f * c), 14.0f - 40.0f * s,
         30.0f + 55.0f * (0.5f - 0.5f * c));
    arms(p, -38.0f * s, 9.0f, 88.0f + 8.0f * s, 38.0f * s, 9.0f, 88.0f - 8.0f * s);
    p[Joint::Torso] = {13.0f, 9.0f * s, 0.0f};
    p[Joint::Hips] = {4.0f, -7.0f * s, 0.0f};
    p[Joint::Head] = {-6.0f, -5.0f * s, 0.0f};
    p.rootOffset.y = 0.06f * s * s - 0.03f;
    // Lean into the lane change: a move to the left rolls the body's top towards -X.
    const float lean = -std::clamp(in.blend, -1.0f, 1.0f) * 16.0f;
    p[Joint::Hips].z += lean * 0.6f;
    p[Joint::Torso].z += lean * 0.4f;
    return p;
}

// How far the hip joint comes down when a leg of design length bends (thigh forward, knee bent).
float legDrop(float forward, float knee) {
    const float f = glm::radians(forward), k = glm::radians(knee);
    return 0.89f - (0.42f * std::cos(f) + 0.47f * std::cos(f - k));
}

Pose jump(float t) {
    Pose p;
    const float air = envelope(t, 0.05f, 0.35f, 0.65f, 0.95f);
    const float crouch = envelope(t, 0.0f, 0.06f, 0.06f, 0.16f) + envelope(t, 0.86f, 0.93f, 0.93f, 1.0f);
    // On the ground the knees bend as far as the thighs come forward, keeping the shins upright
    // and the soles flat (the rig has no ankles); in the air the legs tuck.
    const float fR = 8.0f + 72.0f * air + 32.0f * crouch, kR = 8.0f + 85.0f * air + 32.0f * crouch;
    const float fL = 4.0f + 40.0f * air + 32.0f * crouch, kL = 4.0f + 100.0f * air + 32.0f * crouch;
    // Parabolic flight between take-off and landing; in the crouch the hips come down with the knees.
    const float u = std::clamp((t - 0.08f) / 0.84f, 0.0f, 1.0f);
    p.rootOffset.y = kJumpRise * 4.0f * u * (1.0f - u) - crouch * std::max(legDrop(fR, kR), legDrop(fL, kL));
    legs(p, fR, kR, fL, kL);
    arms(p, 15.0f + 110.0f * air, 12.0f + 45.0f * air, 40.0f - 25.0f * air, 15.0f + 110.0f * air,
         12.0f + 45.0f * air, 40.0f - 25.0f * air);
    p[Joint::Torso].x = 10.0f + 10.0f * crouch - 4.0f * air;
    p[Joint::Head].x = -8.0f * air;
    return p;
}

Pose slide(float t) {
    Pose p;
    const float e = envelope(t, 0.0f, 0.16f, 0.78f, 1.0f);
    // The hips drop a little behind the legs, which reach out first, so no heel digs in.
    p.rootOffset.y = -0.45f * e * std::sqrt(e);
    p.rootOffset.z = 0.10f * e;
    p[Joint::Hips].x = -20.0f * e;
    p[Joint::Torso].x = -34.0f * e + 8.0f * (1.0f - e);
    p[Joint::Head].x = 26.0f * e;
    // The hips lean back too (the legs swing forward with them): the leading leg reaches out
    // just off the ground, the trailing one folds right under with its shin along the road.
    // The trailing knee folds ahead of the drop (square root) so its toe never digs in on the way.
    legs(p, 56.0f * std::sqrt(e), 14.0f * e, 40.0f * e, 145.0f * std::sqrt(e));
    arms(p, 40.0f * e, 10.0f + 10.0f * e, 20.0f * e, -25.0f * e, 10.0f + 35.0f * e, 10.0f * e);
    return p;
}

// Lying on the back after a fall; death ends here and revive starts here.
Pose fallen(float s) {
    Pose p;
    const float theta = 90.0f * s;
    p.rootEuler.x = -theta;
    // The hips come down as the body tips, so the feet stay on the ground the whole way.
    p.rootOffset.y = -0.75f * (1.0f - std::cos(glm::radians(theta)));
    p.rootOffset.z = -0.25f * s;
    // Head turned to one side, so the back of the head (and a ponytail) stays off the ground.
    p[Joint::Head] = {20.0f * s, 55.0f * s, 0.0f};
    arms(p, 20.0f * s, 10.0f + 70.0f * s, 10.0f + 20.0f * s, 10.0f * s, 10.0f + 75.0f * s, 10.0f + 30.0f * s);
    legs(p, 10.0f * s, 10.0f + 20.0f * s, 25.0f * s, 10.0f + 40.0f * s);
    p[Joint::UpperLegR].z = 8.0f * s;
    p[Joint::UpperLegL].z = -8.0f * s;
    return p;
}

Pose death(float t) {
    // A stagger back, then the fall with a small bounce as the back hits the ground.
    const float fall = smooth01(0.08f, 0.7f, t);
    const float bounce = 0.05f * std::sin(kPi * smooth01(0.7f, 0.95f, t));
    Pose p = fallen(std::clamp(fall - bounce, 0.0f, 1.0f));
    const float stagger = envelope(t, 0.0f, 0.1f, 0.2f, 0.5f);
    p[Joint::Torso].x += -15.0f * stagger;
    p[Joint::Head].x += -20.0f * stagger;
    return p;
}

Pose revive(float t) {
    // Up from the ground in the first 60 %, then a cheer with both arms.
    Pose p = fallen(1.0f - smooth01(0.0f, 0.6f, t));
    const float cheer = envelope(t, 0.55f, 0.72f, 0.85f, 1.0f);
    if (cheer > 0.0f) {
        arms(p, 20.0f + 140.0f * cheer, 10.0f + 30.0f * cheer, 10.0f + 15.0f * cheer, 20.0f + 140.0f * cheer,
             10.0f + 30.0f * cheer, 10.0f + 15.0f * cheer);
        p.rootOffset.y += 0.08f * cheer;
        p[Joint::Head].x -= 12.0f * cheer;
    }
    return p;
}

Pose fly(float t) {
    Pose p;
    const float ph = kTau * t;
    const float s = std::sin(ph);
    p.rootEuler.x = 32.0f;
    p.rootOffset.y = 0.07f * s + 0.12f;
    p[Joint::Torso].x = 6.0f;
    p[Joint::Head].x = -32.0f;
    legs(p, -10.0f + 6.0f * s, 35.0f - 8.0f * s, -2.0f - 6.0f * s, 22.0f + 8.0f * s);
    arms(p, -25.0f + 4.0f * s, 22.0f, 15.0f, -25.0f - 4.0f * s, 22.0f, 15.0f);
    return p;
}

Pose selected(float t) {
    Pose p = idle(t);
    const float ph = kTau * t;
    p[Joint::UpperArmR] = {-10.0f, 0.0f, 150.0f};
    p[Joint::LowerArmR] = {-(25.0f + 30.0f * (0.5f + 0.5f * std::sin(2.0f * ph))), 0.0f, 0.0f};
    p[Joint::Torso].z = 4.0f;
    p[Joint::Head] = {-4.0f, -10.0f, -6.0f};
    p.rootOffset.y = 0.03f * std::max(0.0f, std::sin(ph));
    return p;
}

}  // namespace

std::string_view jointName(Joint joint) {
    static constexpr std::string_view names[kJointCount] = {
        "hips",      "torso",     "head",      "upperArmL", "lowerArmL", "upperArmR",
        "lowerArmR", "upperLegL", "lowerLegL", "upperLegR", "lowerLegR"};
    return names[static_cast<int>(joint)];
}

std::string_view poseStateName(PoseState state) {
    static constexpr std::string_view names[kPoseStateCount] = {"Idle",  "Run",    "Jump", "Slip",
                                                                "Death", "revive", "Fly",  "Selected"};
    return names[static_cast<int>(state)];
}

JointLimit jointLimit(Joint joint) {
    switch (joint) {
        case Joint::Hips:
            return {{-35, -30, -20}, {35, 30, 20}};
        case Joint::Torso:
            return {{-45, -45, -30}, {60, 45, 30}};
        case Joint::Head:
            return {{-40, -60, -30}, {45, 60, 30}};
        case Joint::UpperArmL:
            return {{-175, -60, -175}, {90, 60, 25}};
        case Joint::UpperArmR:
            return {{-175, -60, -25}, {90, 60, 175}};
        case Joint::LowerArmL:
        case Joint::LowerArmR:
            return {{-150, -10, -10}, {0, 10, 10}};
        case Joint::UpperLegL:
            return {{-115, -30, -45}, {50, 30, 20}};
        case Joint::UpperLegR:
            return {{-115, -30, -20}, {50, 30, 45}};
        case Joint::LowerLegL:
        case Joint::LowerLegR:
            return {{0, -5, -5}, {150, 5, 5}};
    }
    return {{0, 0, 0}, {0, 0, 0}};
}

float clipSeconds(PoseState state) {
    switch (state) {
        case PoseState::Idle:
            return 2.4f;
        case PoseState::Run:
            return 0.62f;
        case PoseState::Jump:
            return 0.8f;
        case PoseState::Slide:
            return 0.9f;
        case PoseState::Death:
            return 1.0f;
        case PoseState::Revive:
            return 1.4f;
        case PoseState::Fly:
            return 1.2f;
        case PoseState::Selected:
            return 1.6f;
    }
    return 1.0f;
}

bool clipLoops(PoseState state) {
    return state == PoseState::Idle || state == PoseState::Run || state == PoseState::Fly ||
           state == PoseState::Selected;
}

Pose poseAt(PoseState state, float t, const PoseInputs& inputs) {
    if (!std::isfinite(t)) t = 0.0f;
    if (clipLoops(state))
        t -= std::floor(t);
    else
        t = std::clamp(t, 0.0f, 1.0f);
    Pose p;
    switch (state) {
        case PoseState::Idle:
            p = idle(t);
            break;
        case PoseState::Run:
            p = run(t, inputs);
            break;
        case PoseState::Jump:
            p = jump(t);
            break;
        case PoseState::Slide:
            p = slide(t);
            break;
        case PoseState::Death:
            p = death(t);
            break;
        case PoseState::Revive:
            p = revive(t);
            break;
        case PoseState::Fly:
            p = fly(t);
            break;
        case PoseState::Selected:
            p = selected(t);
            break;
    }
    if (inputs.holdingMagnet && state != PoseState::Death && state != PoseState::Revive) {
        // The magnet is held out ahead of the body, whatever the legs do.
        p[Joint::UpperArmR] = {-75.0f, 0.0f, 12.0f};
        p[Joint::LowerArmR] = {-25.0f, 0.0f, 0.0f};
    }
    return p;
}

Pose mixPoses(const Pose& a, const Pose& b, float w) {
    Pose out;
    for (size_t i = 0; i < a.joints.size(); ++i) out.joints[i] = glm::mix(a.joints[i], b.joints[i], w);
    out.rootOffset = glm::mix(a.rootOffset, b.rootOffset, w);
    out.rootEuler = glm::mix(a.rootEuler, b.rootEuler, w);
    return out;
}

std::vector<glm::quat> partRotations(const Model& model, const Pose& pose) {
    std::vector<glm::quat> out;
    partRotations(model, pose, out);
    return out;
}

void partRotations(const Model& model, const Pose& pose, std::vector<glm::quat>& out) {
    out.assign(model.parts.size(), glm::quat(1, 0, 0, 0));
    for (int j = 0; j < kJointCount; ++j) {
        const int part = model.find(jointName(static_cast<Joint>(j)));
        if (part < 0) continue;
        glm::quat q = kv::Transform::fromEuler(pose.joints[static_cast<size_t>(j)]);
        // The whole-body turn is folded into the hips, the top of the hierarchy.
        if (static_cast<Joint>(j) == Joint::Hips) q = kv::Transform::fromEuler(pose.rootEuler) * q;
        out[static_cast<size_t>(part)] = q;
    }
}

glm::mat4 rootMatrix(const Pose& pose) {
    return glm::translate(glm::mat4(1.0f), pose.rootOffset);
}

}  // namespace content

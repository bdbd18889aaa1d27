// Poses of the jointed runner characters: joint rotations as pure functions of state and time.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace content {

struct Model;

enum class Joint {
    Hips,
    Torso,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR
};
inline constexpr int kJointCount = 11;

// Part name of a joint in the character models ("hips", "upperArmL", ...).
std::string_view jointName(Joint joint);

// What the character is doing; each maps to a state of its animator.
enum class PoseState { Idle, Run, Jump, Slide, Death, Revive, Fly, Selected };
inline constexpr int kPoseStateCount = 8;
std::string_view poseStateName(PoseState state);

// Continuous inputs the animator passes along with the state.
struct PoseInputs {
    float blend = 0.0f;          // lane-change lean: -0.6 moving left, 0.6 moving right
    bool holdingMagnet = false;  // the right hand holds the magnet out in front
};

// Joint rotations as Euler degrees in the engine's convention (kv::Transform::fromEuler: Y, then X,
// then Z). Positive X tips a part's +Y towards +Z: the torso leans forward, a hanging limb swings back.
struct Pose {
    std::array<glm::vec3, kJointCount> joints{};
    glm::vec3 rootOffset{0.0f};  // move of the hip joint from its rest place, model units
    glm::vec3 rootEuler{0.0f};   // turn of the whole body about the hip joint, degrees

    const glm::vec3& operator[](Joint j) const { return joints[static_cast<size_t>(j)]; }
    glm::vec3& operator[](Joint j) { return joints[static_cast<size_t>(j)]; }
};

struct JointLimit {
    glm::vec3 min;
    glm::vec3 max;
};
// The range each joint may take, in the Pose convention.
JointLimit jointLimit(Joint joint);

// Length of one play of the state's clip in seconds, and whether it repeats.
float clipSeconds(PoseState state);
bool clipLoops(PoseState state);

// The pose at normalised time t (0 to 1 over one clip; looping clips wrap, one-shots clamp).
Pose poseAt(PoseState state, float t, const PoseInputs& inputs = {});
// Linear mix of two poses, for cross-fades between states (w = 0 gives a, 1 gives b).
Pose mixPoses(const Pose& a, const Pose& b, float w);

// Height the hip joint rises at the top of a jump, and how low the top of the body gets while
// sliding: obstacles are sized against these.
inline constexpr float kJumpRise = 1.25f;
inline constexpr float kSlideTopHeight = 1.15f;

// Local rotations of the model's parts for a pose (rest for parts that are not joints). The
// whole-body turn rootEuler is already folded into the hips' rotation, so it turns about the hip
// joint: whoever applies these must not turn the model's root by rootEuler again.
std::vector<glm::quat> partRotations(const Model& model, const Pose& pose);
// The same into `out`, reusing its storage: nothing is allocated once it has the model's size, so
// a rig can call it every frame.
void partRotations(const Model& model, const Pose& pose, std::vector<glm::quat>& out);
// The move of the model's root for a pose: rootOffset only (see partRotations for rootEuler).
// Model::merged(partRotations(m, p), rootMatrix(p)) is the posed body.
glm::mat4 rootMatrix(const Pose& pose);

}  // namespace content

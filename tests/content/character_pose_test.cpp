// Poses: joints stay in their ranges, states look different, clips join up, and the posed bodies
// clear the obstacles they are meant to clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/character_pose.h"
#include "content/characters.h"
#include "content/traffic_models.h"
#include "platform/core/alloc_counter.h"

namespace {

using content::Joint;
using content::Pose;
using content::PoseState;

// Samples poses across clip time and checks them in two ways: as raw joint and root values, and as
// the bounds of a character mesh put into the pose. Rules that hold for each state in this list
// run through the EveryState suite; the plain tests compare particular states with each other or
// with obstacle heights. Both kinds rest on distance() for pose values and posedBounds() for body
// extent, using two models that are built once. A new state is covered only after it is added
// here.
constexpr PoseState kStates[] = {PoseState::Idle,  PoseState::Run,    PoseState::Jump, PoseState::Slide,
                                 PoseState::Death, PoseState::Revive, PoseState::Fly,  PoseState::Selected};

// Sums the gaps between joints, then adds the root's shift and turn. The shift is weighted by 100
// so that it counts beside angles: moving by 0.1 adds 10, as much as turning the root by 10
// degrees. Angles are subtracted as plain numbers, so 0 and 360 are far apart although they look
// alike.
float distance(const Pose& a, const Pose& b) {
    float d = 0.0f;
    for (int j = 0; j < content::kJointCount; ++j) d += glm::length(a.joints[j] - b.joints[j]);
    return d + 100.0f * glm::length(a.rootOffset - b.rootOffset) + glm::length(a.rootEuler - b.rootEuler);
}

const content::Model& character(int i) {
    static const content::Model jan = content::buildJan(), avni = content::buildAvni();
    return i == 0 ? jan : avni;
}

// Bakes the joint rotations and root movement into one mesh before measuring, so the box follows
// the bent limbs and not the rest pose.
kv::Bounds posedBounds(const content::Model& m, const Pose& p) {
    const kv::MeshData mesh = m.merged(content::partRotations(m, p), content::rootMatrix(p));
    return mesh.computeBounds();
}

class EveryState : public ::testing::TestWithParam<PoseState> {};

TEST_P(EveryState, KeepsEveryJointWithinItsLimits) {
    for (float blend : {-0.6f, 0.0f, 0.6f})
        for (bool magnet : {false, true})
            for (int i = 0; i <= 100; ++i) {
                const Pose p = content::poseAt(GetParam(), i / 100.0f, {blend, magnet});
                for (int j = 0; j < content::kJointCount; ++j) {
                    const content::JointLimit lim = content::jointLimit(static_cast<Joint>(j));
                    for (int axis = 0; axis < 3; ++axis) {
                        // A NaN or infinity stops this state's test at once, while a missed limit
                        // is recorded and the sampling goes on.
                        ASSERT_TRUE(std::isfinite(p.joints[j][axis]));
                        EXPECT_GE(p.joints[j][axis], lim.min[axis] - 1e-3f)
                            << content::jointName(static_cast<Joint>(j)) << " axis " << axis << " at t "
                            << i / 100.0f;
                        EXPECT_LE(p.joints[j][axis], lim.max[axis] + 1e-3f)
                            << content::jointName(static_cast<Joint>(j)) << " axis " << axis << " at t "
                            << i / 100.0f;
                    }
                }
            }
}

TEST_P(EveryState, KeepsBothBodiesOutOfTheGround) {
    for (int who = 0; who < 2; ++who)
        for (int i = 0; i <= 20; ++i) {
            const kv::Bounds b = posedBounds(character(who), content::poseAt(GetParam(), i / 20.0f));
            EXPECT_GT(b.min().y, -0.06f) << character(who).name << " at t " << i / 20.0f;
            EXPECT_LT(b.min().y, content::kJumpRise + 0.5f);
        }
}

TEST_P(EveryState, LoopsJoinUpAndOneShotsHoldTheirEnds) {
    const PoseState s = GetParam();
    EXPECT_GT(content::clipSeconds(s), 0.1f);
    if (content::clipLoops(s)) {
        // Looping time must wrap both ways: 1.3 lands on 0.3, and -0.3 on 0.7. A root turn that
        // ended at 360 instead of 0 would fail, since distance() does not wrap angles.
        EXPECT_LT(distance(content::poseAt(s, 0.0f), content::poseAt(s, 1.0f)), 1e-2f);
        EXPECT_LT(distance(content::poseAt(s, 0.3f), content::poseAt(s, 1.3f)), 1e-2f);
        EXPECT_LT(distance(content::poseAt(s, 0.7f), content::poseAt(s, -0.3f)), 1e-2f);
    } else {
        EXPECT_LT(distance(content::poseAt(s, 1.0f), content::poseAt(s, 1.7f)), 1e-4f);
        EXPECT_LT(distance(content::poseAt(s, 0.0f), content::poseAt(s, -2.0f)), 1e-4f);
    }
    // Garbage time gives a sound pose rather than NaN joints.
    const Pose p = content::poseAt(s, std::nanf(""));
    for (const glm::vec3& j : p.joints)
        EXPECT_TRUE(std::isfinite(j.x) && std::isfinite(j.y) && std::isfinite(j.z));
}

INSTANTIATE_TEST_SUITE_P(States, EveryState, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<PoseState>& info) {
                             return std::string(content::poseStateName(info.param));
                         });

TEST(Poses, EveryStateLooksUnlikeEveryOther) {
    for (PoseState a : kStates)
        for (PoseState b : kStates) {
            if (a == b) continue;
            // Compared over the middle of each clip, where the states are most themselves.
            float closest = 1e9f;
            // Both clips are read at the same time and the smallest gap counts, so one near match
            // among the three samples fails the pair. A root shift of 0.4 alone would give a gap
            // of 40.
            for (float t : {0.3f, 0.5f, 0.7f})
                closest = std::min(closest, distance(content::poseAt(a, t), content::poseAt(b, t)));
            EXPECT_GT(closest, 40.0f) << content::poseStateName(a) << " vs " << content::poseStateName(b);
        }
}

TEST(Poses, DeathEndsWhereReviveStartsAndReviveEndsStanding) {
    EXPECT_LT(distance(content::poseAt(PoseState::Death, 1.0f), content::poseAt(PoseState::Revive, 0.0f)),
              1e-3f);
    EXPECT_NEAR(content::poseAt(PoseState::Death, 1.0f).rootEuler.x, -90.0f, 1e-3f);
    const Pose end = content::poseAt(PoseState::Revive, 1.0f);
    EXPECT_NEAR(end.rootEuler.x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(end.rootOffset), 1e-3f);
    // Lying down, the whole body is below knee height.
    for (int who = 0; who < 2; ++who)
        EXPECT_LT(posedBounds(character(who), content::poseAt(PoseState::Death, 1.0f)).max().y, 0.6f);
}

TEST(Poses, AJumpClearsAHurdleAndASlideGoesUnderTheBar) {
    for (int who = 0; who < 2; ++who) {
        const content::Model& m = character(who);
        // Each clip is judged at its best moment: how high the lowest vertex gets in the jump, and
        // how low the highest vertex gets in the slide. A trailing leg therefore counts against
        // the jump, and feet that never rise leave the first value at 0.
        float highestFeet = 0.0f, lowestTop = 10.0f;
        for (int i = 0; i <= 40; ++i) {
            highestFeet =
                std::max(highestFeet, posedBounds(m, content::poseAt(PoseState::Jump, i / 40.0f)).min().y);
            lowestTop =
                std::min(lowestTop, posedBounds(m, content::poseAt(PoseState::Slide, i / 40.0f)).max().y);
        }
        EXPECT_GT(highestFeet, content::kHurdleHeight) << m.name;
        EXPECT_LT(lowestTop, content::kOverheadClearance) << m.name;
        EXPECT_LT(lowestTop, content::kSlideTopHeight + 0.05f) << m.name;
        // Standing up or running, the body does not fit under the bar: sliding is needed.
        for (int i = 0; i <= 10; ++i)
            EXPECT_GT(posedBounds(m, content::poseAt(PoseState::Run, i / 10.0f)).max().y,
                      content::kOverheadClearance + 0.2f);
    }
}

TEST(Poses, TheLaneChangeLeanRollsTheHeadTowardsTheNewLane) {
    const content::Model& m = character(0);
    const int head = m.find("head");
    auto headX = [&](float blend) {
        const Pose p = content::poseAt(PoseState::Run, 0.0f, {blend, false});
        return glm::vec3(m.partMatrices(content::partRotations(m, p), content::rootMatrix(p))[head][3]).x;
    };
    EXPECT_LT(headX(-0.6f), headX(0.0f) - 0.05f);
    EXPECT_GT(headX(0.6f), headX(0.0f) + 0.05f);
}

TEST(Poses, HoldingTheMagnetPutsTheRightHandOutInFront) {
    const content::Model& m = character(1);
    const content::Socket* hand = m.socket("handR");
    ASSERT_NE(hand, nullptr);
    auto handZ = [&](bool magnet) {
        const Pose p = content::poseAt(PoseState::Run, 0.25f, {0.0f, magnet});
        const glm::mat4 at = m.partMatrices(content::partRotations(m, p), content::rootMatrix(p))[hand->part];
        return glm::vec3(at * glm::vec4(hand->position, 1.0f)).z;
    };
    EXPECT_GT(handZ(true), 0.35f);
    // A running arm can swing forward by itself, so the reach is also compared with the same
    // instant without the magnet.
    EXPECT_GT(handZ(true), handZ(false) + 0.2f);
}

TEST(Poses, MixingGivesTheEndsAndTheMiddle) {
    const Pose a = content::poseAt(PoseState::Run, 0.2f), b = content::poseAt(PoseState::Fly, 0.6f);
    EXPECT_LT(distance(content::mixPoses(a, b, 0.0f), a), 1e-4f);
    EXPECT_LT(distance(content::mixPoses(a, b, 1.0f), b), 1e-4f);
    const Pose mid = content::mixPoses(a, b, 0.5f);
    // In an even blend each joint and root value is half the full difference from either end, so
    // the two distances agree up to rounding.
    EXPECT_NEAR(distance(mid, a), distance(mid, b), 1e-2f);
}

TEST(Poses, RootTurnIsAppliedOnceAboutTheHips) {
    // The hips' rotation carries the whole-body turn; the root matrix only moves.
    const content::Model& m = character(0);
    const Pose p = content::poseAt(PoseState::Death, 1.0f);
    const glm::mat4 root = content::rootMatrix(p);
    EXPECT_EQ(glm::mat3(root), glm::mat3(1.0f));
    const auto rotations = content::partRotations(m, p);
    // A turn of -90 degrees about X takes (0, 1, 0) to (0, 0, -1). If the root matrix turned the
    // body as well, the turn would count twice and the body would end up upside down.
    const glm::vec3 up = rotations[m.find("hips")] * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 0.0f, 1e-3f);
    EXPECT_NEAR(up.z, -1.0f, 1e-3f);  // fallen on the back: the body's up points backwards
}

TEST(Poses, ARigCanPoseEveryFrameWithoutAllocating) {
    const content::Model& m = character(1);
    std::vector<glm::quat> rotations;
    // This first call lets the vector grow to its full size. The count is read after it, so the
    // loop can reuse that storage.
    content::partRotations(m, content::poseAt(PoseState::Run, 0.0f), rotations);
    const uint64_t before = kv::heapAllocations();
    for (int frame = 0; frame < 100; ++frame) {
        const Pose p =
            content::poseAt(frame % 2 ? PoseState::Fly : PoseState::Run, frame / 60.0f, {0.6f, true});
        content::partRotations(m, p, rotations);
    }
    EXPECT_EQ(kv::heapAllocations() - before, 0u);
    // The last frame, 99, is odd and so posed Fly at time 99 / 60. Building that pose into a new
    // vector shows that reuse leaves nothing behind from earlier frames.
    const auto fresh = content::partRotations(m, content::poseAt(PoseState::Fly, 99 / 60.0f, {0.6f, true}));
    ASSERT_EQ(fresh.size(), rotations.size());
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], rotations[i]);
}

}  // namespace

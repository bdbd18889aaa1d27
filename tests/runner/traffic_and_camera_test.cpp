// Vehicles drive only when in view and in range; the camera keeps its offset with a clamped height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "runner/CameraMotor.h"
#include "runner/PlayerMovement.h"
#include "runner/RickshawMovement.h"
#include "runner/TruckMovement.h"
#include "runner/support/run_world.h"

namespace {

// Four corners and two triangles are enough here: the mesh spans -1 to 1 in x and z and 0 to 2 in
// y, which gives the renderer a size to be seen by.
kv::MeshPtr cube() {
    kv::MeshData data;
    for (glm::vec3 p : {glm::vec3(-1, 0, -1), glm::vec3(1, 0, -1), glm::vec3(1, 2, 1), glm::vec3(-1, 2, 1)})
        data.vertices.push_back({p, {0, 1, 0}, {1, 1, 1, 1}, {0, 0}});
    data.indices = {0, 1, 2, 0, 2, 3};
    return kv::makeMesh(data, "cube");
}

// A runner on the floor and a camera behind it that stays where it is put, since no motor is
// attached. The runner covers some ground while the fixture starts up, so tests place vehicles
// relative to its current position and not at fixed z values.
struct Traffic : RunWorld {
    PlayerMovement& runner = makeRunner();
    kv::GameObject* camera = nullptr;

    Traffic() {
        camera = engine.createObject("Camera");
        camera->transform().setPosition({0, 4, -6});
        camera->addComponent<kv::Camera>();
        frames(2);
    }
    // Builds a vehicle of the given type and runs one frame, so it has started when the caller
    // gets it. That frame may already have moved it, which is why tests read its position
    // afterwards and do not rely on the z they passed in.
    template <typename Vehicle>
    Vehicle& vehicle(float z, float x = 0.0f) {
        engine.beginBuild();
        kv::GameObject* car = engine.createObject("Vehicle");
        car->setTag("Rikshaw");
        car->transform().setPosition({x, 0, z});
        car->addComponent<kv::MeshRenderer>(cube(), kv::makeMaterial(glm::vec4(1)));
        car->addComponent<kv::AudioSource>()->playOnAwake = false;
        // Kinematic, so the vehicle moves as its script says and not through gravity or
        // collisions.
        car->addComponent<kv::Rigidbody>()->setIsKinematic(true);
        auto* box = car->addComponent<kv::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.6f, 2.0f, 2.6f};
        box->center = {0, 1, 0};
        Vehicle* v = car->addComponent<Vehicle>();
        engine.endBuild();
        frames(1);
        return *v;
    }
    float zOf(kv::Component& c) { return c.transform().position().z; }
};

// `ahead` is the distance in front of the runner in units. The names have underscores because they
// are used directly as test names.
struct GateCase {
    const char* name;
    bool truck;
    float ahead;
    bool inView;
    bool moves;
};

class VehicleGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(VehicleGate, DrivesOnlyInViewAndInRange) {
    const GateCase& c = GetParam();
    Traffic t;
    t.runner.isAlive = true;
    t.runner.speed = 0.0f;  // keep the distance as set
    const float z = t.runner.transform().position().z + c.ahead;
    // At 400 units to the side the vehicle is out of the camera's view while its distance along
    // the street is still in range, so the view check is tested by itself.
    const float x = c.inView ? 0.0f : 400.0f;
    // Both branches are cast to the common base because a conditional needs one type for its two
    // results.
    kv::Component& v = c.truck ? static_cast<kv::Component&>(t.vehicle<TruckMovement>(z, x))
                               : static_cast<kv::Component&>(t.vehicle<RickshawMovement>(z, x));
    const float before = t.zOf(v);
    t.seconds(0.5);
    // Half a second at 10 units per second is 5 units; the tolerance of 0.2 is a little more than
    // the 1/6 unit driven in one frame.
    if (c.moves)
        EXPECT_NEAR(before - t.zOf(v), 5.0f, 0.2f) << c.name << ": 10 units per second towards the runner";
    else
        EXPECT_FLOAT_EQ(t.zOf(v), before) << c.name;
}

// The pairs bracket each range: a rickshaw sets off somewhere between 45 and 39 units, a truck
// between 85 and 79, so a truck already drives where a rickshaw would still wait.
INSTANTIATE_TEST_SUITE_P(Traffic, VehicleGate,
                         ::testing::Values(GateCase{"rickshaw_45_ahead_waits", false, 45, true, false},
                                           GateCase{"rickshaw_39_ahead_drives", false, 39, true, true},
                                           GateCase{"rickshaw_out_of_view_waits", false, 20, false, false},
                                           GateCase{"truck_79_ahead_drives", true, 79, true, true},
                                           GateCase{"truck_85_ahead_waits", true, 85, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 20 units ahead and in view the rickshaw would otherwise drive, so only the cleared isAlive
// flag can hold it.
TEST(Traffic, VehiclesStandStillWhileTheRunnerIsDown) {
    Traffic t;
    t.runner.speed = 0.0f;
    t.runner.isAlive = false;
    auto& r = t.vehicle<RickshawMovement>(t.runner.transform().position().z + 20.0f);
    const float before = t.zOf(r);
    t.seconds(0.5);
    EXPECT_FLOAT_EQ(t.zOf(r), before);
}

TEST(Traffic, AVehicleStopsForGoodAtAnObstacle) {
    Traffic t;
    t.runner.speed = 0.0f;
    const float z = t.runner.transform().position().z + 30.0f;
    kv::GameObject* block = t.engine.createObject("Obstacle");
    block->setTag("obstacle");
    // The block stands 3 units in front of the rickshaw. With half lengths of 1.3 and 0.2 the
    // boxes meet once the centres are 1.5 apart, so contact comes after about 1.5 units, well
    // within the first second.
    block->transform().setPosition({0, 0, z - 3.0f});
    auto* box = block->addComponent<kv::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 0.4f};
    box->center = {0, 0.5f, 0};
    auto& r = t.vehicle<RickshawMovement>(z);
    t.seconds(1.0);
    EXPECT_EQ(r.currentspeed, 0.0f);
    const float stopped = t.zOf(r);
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(t.zOf(r), stopped);
    // Vehicles drive towards smaller z, so a larger z than the block's means it stopped on the
    // near side and did not pass through.
    EXPECT_GT(stopped, z - 3.0f);
}

TEST(Traffic, RickshawHornsOnceInsideItsWindow) {
    Traffic t;
    t.runner.speed = 0.0f;
    // From 30 units ahead, one second of driving ends near 20, so the rickshaw crosses the whole
    // window and spends about 18 frames in it.
    auto& r = t.vehicle<RickshawMovement>(t.runner.transform().position().z + 30.0f);
    t.seconds(1.0);
    EXPECT_TRUE(r.hornplay) << "passed 25 to 22 units at 1/6 unit per frame";
}

TEST(CameraMotor, FollowsRigidlyWithHeightClamped) {
    // The second height is below the lower limit: an offset of about 1 would put the camera near
    // 1, and it must be held at 2 instead.
    for (float startHeight : {4.0f, 1.0f}) {
        RunWorld w;
        PlayerMovement& runner = w.makeRunner();
        kv::GameObject* cam = w.engine.createObject("Camera");
        cam->transform().setPosition({0, startHeight, -6});
        w.engine.beginBuild();
        auto* motor = cam->addComponent<CameraMotor>();
        motor->janGameObject = &runner.gameObject();
        w.engine.endBuild();
        w.frames(2);
        const float expected = std::max(runner.transform().position().y + motor->StartOffset.y, 2.0f);
        EXPECT_NEAR(cam->transform().position().y, expected, 1e-3f)
            << "held at 2 or above from the first frame";
        EXPECT_GE(cam->transform().position().y, 2.0f);
        // Lifting the runner to 30 asks for a camera height far above the upper limit, while x and
        // z must still follow without a clamp.
        runner.transform().setPosition({2.5f, 30.0f, 40.0f});
        w.frames(1);
        const glm::vec3 p = cam->transform().position();
        EXPECT_FLOAT_EQ(p.x, 2.5f);
        EXPECT_FLOAT_EQ(p.y, 10.0f) << "never above 10";
        EXPECT_NEAR(p.z - runner.transform().position().z, -6.0f, 1e-3f);
    }
}

// Under the reduced-motion choice a lane change or a climb moves the view only a little at once and
// it settles where the rigid follow would have put it; along the street it keeps pace exactly.
TEST(CameraMotor, ReducedMotionEasesIntoLaneChangesAndClimbs) {
    struct Case {
        const char* name;
        int stored;  // -1: never written
        bool flip;   // switched in the run, to `flipTo`
        bool flipTo;
        bool eased;
    };
    // Only a stored 1 turns the easing on; a missing value and an unexpected one such as 7 both
    // leave it off. The last two cases check that a switch during the run wins over what was
    // stored.
    const Case cases[] = {
        {"never chosen", -1, false, false, false},
        {"stored off", 0, false, false, false},
        {"stored on", 1, false, false, true},
        {"damaged value", 7, false, false, false},
        {"switched on in the run", 0, true, true, true},
        {"switched off in the run", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunWorld w;
        if (c.stored >= 0) w.prefs->setInt("ReducedMotion", c.stored);
        PlayerMovement& runner = w.makeRunner();
        kv::GameObject* cam = w.engine.createObject("Camera");
        // The height leaves room for both climbs: 4.6 + 1.25 + 4 is 9.85, still under the upper
        // limit of 10, so the clamp does not hide the easing.
        cam->transform().setPosition({0.0f, 4.6f, -7.0f});
        w.engine.beginBuild();
        auto* motor = cam->addComponent<CameraMotor>();
        motor->janGameObject = &runner.gameObject();
        w.engine.endBuild();
        w.seconds(3);  // the runner settles on the floor and the view behind it
        if (c.flip) motor->setReducedMotion(c.flipTo);
        EXPECT_EQ(motor->reducedMotion, c.eased);

        // A step of half a lane and a small climb, then one like a jetpack's lift.
        for (const glm::vec3 step : {glm::vec3(1.25f, 1.25f, 3.0f), glm::vec3(0.0f, 4.0f, 3.0f)}) {
            const glm::vec3 before = cam->transform().position();
            runner.transform().setPosition(runner.transform().position() + step);
            w.frames(1);
            // Worked out after the frame from the runner's new position, because the runner also
            // moves by itself during that frame.
            glm::vec3 rigid = runner.transform().position() + motor->StartOffset;
            rigid.y = std::clamp(rigid.y, CameraMotor::kMinHeight, CameraMotor::kMaxHeight);
            const glm::vec3 p = cam->transform().position();
            EXPECT_NEAR(p.z, rigid.z, 1e-3f) << "along the street the view keeps pace";
            if (!c.eased) {
                EXPECT_NEAR(p.x, rigid.x, 1e-3f);
                EXPECT_NEAR(p.y, rigid.y, 1e-3f);
                continue;
            }
            for (int axis : {0, 1}) {
                // The second step has no sideways part, yet the view may still be catching up in x
                // from the first, so a share taken on that axis would say nothing about this step.
                if (step[axis] == 0.0f) continue;
                // The part of the way to the rigid position covered in this frame: moving 0.1 of a
                // distance of 1.25 gives 0.08, which passes the limit of 0.1.
                const float share = (p[axis] - before[axis]) / (rigid[axis] - before[axis]);
                EXPECT_GT(share, 0.0f) << "axis " << axis;
                // A step longer than the allowed lag has to be partly made up at once to stay
                // within it, so the small-share check applies only to shorter steps.
                if (step[axis] < CameraMotor::kSteadyMaxLag) {
                    EXPECT_LT(share, 0.1f) << "axis " << axis << ": a small part of the step in one frame";
                }
                EXPECT_LE(std::abs(rigid[axis] - p[axis]), CameraMotor::kSteadyMaxLag + 1e-3f)
                    << "axis " << axis << ": never far behind";
            }
        }
        // Long enough for the runner to drop back to the floor and the view to catch up. There the
        // camera height lies between the limits, so the target needs no clamp.
        w.seconds(6);
        const glm::vec3 settled = cam->transform().position();
        const glm::vec3 target = runner.transform().position() + motor->StartOffset;
        EXPECT_NEAR(settled.x, target.x, 0.02f) << "settles behind the runner";
        EXPECT_NEAR(settled.y, target.y, 0.02f);
    }
}

}  // namespace

// The one-off mesh bend: known vertices, its edge rules and the object's own mesh copy.
#include <cmath>

#include <gtest/gtest.h>

#include "look/Bend.h"
#include "platform/core/engine.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace {

using Axis = Bend::BendAxis;

// Checks the bend in two layers: bendPositions on bare point lists, then the Bend component inside
// a loaded scene. The point tests change a vector in place and compare it with worked sines and
// cosines, or with a fresh strip(). The component tests build a scene, run a frame so that the
// bend happens, and then look at the renderer's mesh, its bounds and its version.
std::vector<glm::vec3> strip() {
    // Points along z from -1 to 1 (length 2), off the centre line in x and y.
    return {{0, 0, -1}, {0, 0, 1}, {0.5f, 0.25f, 0.5f}, {-0.5f, 0.1f, 0}};
}

TEST(BendPositions, KnownVerticesOfAQuarterTurn) {
    // Axis X, 90 degrees about the middle: a point on the centre line at a = L/2 turns by
    // theta = -22.5 degrees: b = 1 * sin(-22.5), a = 1 * cos(-22.5).
    std::vector<glm::vec3> p = {{0, 7, 1}, {0, 7, -1}, {0, 7, 0}};
    // The angle that fits the expected values is half of `rotate` scaled by a / L: 45 * 1/2 = 22.5
    // degrees at z = 1. At z = -1 both the angle and a change sign, so x = -1 * sin(22.5) is again
    // -0.3827 while z becomes -0.9239.
    Bend::bendPositions(p, {0, 0, 2}, 90.0f, 0.5f, Axis::X);
    EXPECT_NEAR(p[0].x, -0.3826834f, 1e-5f);
    EXPECT_NEAR(p[0].z, 0.9238795f, 1e-5f);
    EXPECT_NEAR(p[1].x, -0.3826834f, 1e-5f) << "both ends bend the same way";
    EXPECT_NEAR(p[1].z, -0.9238795f, 1e-5f);
    EXPECT_NEAR(p[2].x, 0.0f, 1e-6f) << "the centre stays";
    EXPECT_NEAR(p[2].z, 0.0f, 1e-6f);
    for (const glm::vec3& v : p) EXPECT_EQ(v.y, 7.0f) << "the third coordinate is not touched";
}

TEST(BendPositions, AxesPickTheirCoordinates) {
    struct Case {
        // `along`, `bent` and `kept` are component indices (0 = x, 1 = y, 2 = z). Axes X and Y
        // both run along z and differ in the side they bend to; Z runs along x and bends to y.
        Axis axis;
        int along, bent, kept;
    } cases[] = {{Axis::X, 2, 0, 1}, {Axis::Y, 2, 1, 0}, {Axis::Z, 0, 1, 2}};
    for (const Case& c : cases) {
        glm::vec3 point(0.0f), size(0.0f);
        // The point sits at half the length, 1 of 2, so the quarter-turn numbers of the test above
        // hold for all three axes. The 3 in the kept coordinate shows up any mix-up of components.
        point[c.along] = 1.0f;
        point[c.kept] = 3.0f;
        size[c.along] = 2.0f;
        std::vector<glm::vec3> p = {point};
        Bend::bendPositions(p, size, 90.0f, 0.5f, c.axis);
        EXPECT_NEAR(p[0][c.bent], -0.3826834f, 1e-5f) << "axis " << int(c.axis);
        EXPECT_NEAR(p[0][c.along], 0.9238795f, 1e-5f) << "axis " << int(c.axis);
        EXPECT_EQ(p[0][c.kept], 3.0f) << "axis " << int(c.axis);
    }
}

TEST(BendPositions, CasesThatLeaveTheMeshAlone) {
    struct Case {
        const char* name;
        float rotate;
        Axis axis;
        glm::vec3 size;
    } cases[] = {
        {"no rotation", 0.0f, Axis::X, {1, 1, 2}},
        {"axis out of range", 90.0f, static_cast<Axis>(3), {1, 1, 2}},
        {"negative axis", 90.0f, static_cast<Axis>(-1), {1, 1, 2}},
        {"no length along the bend", 90.0f, Axis::Y, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<glm::vec3> p = strip();
        Bend::bendPositions(p, c.size, c.rotate, 0.5f, c.axis);
        // A NaN fails EXPECT_NEAR too, so dividing by the zero length of the last case could not
        // go unnoticed.
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(p[i].x, strip()[i].x, 1e-6f) << c.name;
            EXPECT_NEAR(p[i].y, strip()[i].y, 1e-6f) << c.name;
            EXPECT_NEAR(p[i].z, strip()[i].z, 1e-6f) << c.name;
        }
    }
}

TEST(BendPositions, FromPositionIsClampedToTheMesh) {
    struct Case {
        float given, actsAs;
    } cases[] = {{-3.0f, 0.0f}, {4.0f, 1.0f}, {1.0f, 1.0f}};
    // Both calls must end in the same arithmetic once the position is clamped, hence the exact
    // compare.
    for (const Case& c : cases) {
        std::vector<glm::vec3> a = strip(), b = strip();
        Bend::bendPositions(a, {1, 1, 2}, 60.0f, c.given, Axis::X);
        Bend::bendPositions(b, {1, 1, 2}, 60.0f, c.actsAs, Axis::X);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << c.given;
    }
    // At 0 the bend centres on the +z end (off = L/2), which therefore bends the most.
    std::vector<glm::vec3> p = {{0, 0, -1}, {0, 0, 1}};
    // With off = 1 the end at z = 1 has a' = 2 and turns by the full 45 degrees: x = 2 * sin(-45)
    // = -1.414. The end at z = -1 has a' = 0 and stays. The factor 0.017453292 turns degrees into
    // radians.
    Bend::bendPositions(p, {0, 0, 2}, 90.0f, 0.0f, Axis::X);
    EXPECT_NEAR(p[0].x, 0.0f, 1e-6f) << "a' = 0 at the -z end";
    EXPECT_NEAR(p[1].x, 2.0f * std::sin(-45.0f * 0.017453292f), 1e-5f);
}

TEST(BendComponent, BendsItsOwnCopyOnceAndRecomputesTheBounds) {
    kv::Engine engine;
    const kv::MeshPtr shared = kv::makeMesh(kv::primitives::plane(1, 4, 4));
    kv::MeshRenderer* renderer = nullptr;
    engine.registerScene("Bends", [&](kv::Scene& s) {
        kv::GameObject* o = s.createObject("Bent");
        renderer = o->addComponent<kv::MeshRenderer>(shared, kv::makeMaterial(glm::vec4(1.0f)));
        auto* bend = o->addComponent<Bend>();
        // Axis Y turns length along z into height, and the flat plane has no height of its own, so
        // what the bounds show in y below comes from the bend alone.
        bend->rotate = 90.0f;
        bend->axis = Bend::BendAxis::Y;
    });
    engine.loadSceneNow("Bends");
    engine.runFrame(1.0 / 60.0);
    // An assertion, because the bounds and version read below say nothing about a copy if the
    // renderer still holds the shared mesh.
    ASSERT_NE(renderer->sharedMesh, shared) << "the object works on its own copy";
    EXPECT_EQ(shared->bounds().size().y, 0.0f) << "the shared mesh is untouched";
    const kv::Bounds bent = renderer->sharedMesh->bounds();
    EXPECT_GT(bent.size().y, 0.5f) << "a flat plane bent about x rises out of its plane";
    EXPECT_LT(bent.size().z, 4.0f);
    const uint64_t version = renderer->sharedMesh->version();
    for (int i = 0; i < 10; ++i) engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(renderer->sharedMesh->version(), version) << "bent once, at scene start";
}

// An object with no renderer, or a renderer with no mesh: no mesh is made up for it, and the
// bend of its neighbour in the same scene start still happens.
TEST(BendComponent, WithoutAMeshLeavesTheObjectAsItIs) {
    for (const bool withRenderer : {false, true}) {
        SCOPED_TRACE(withRenderer ? "renderer without a mesh" : "no renderer");
        kv::Engine engine;
        const kv::MeshPtr shared = kv::makeMesh(kv::primitives::plane(1, 4, 4));
        kv::GameObject* bare = nullptr;
        kv::MeshRenderer* neighbour = nullptr;
        // The object without a mesh is created ahead of its neighbour, so a start-up that broke
        // off at the first would leave the second flat.
        engine.registerScene("Bare", [&](kv::Scene& s) {
            bare = s.createObject("Bent");
            if (withRenderer) bare->addComponent<kv::MeshRenderer>();
            bare->addComponent<Bend>();
            kv::GameObject* other = s.createObject("Neighbour");
            neighbour = other->addComponent<kv::MeshRenderer>(shared, kv::makeMaterial(glm::vec4(1.0f)));
            other->addComponent<Bend>()->axis = Bend::BendAxis::Y;
        });
        engine.loadSceneNow("Bare");
        engine.runFrame(1.0 / 60.0);
        // Looked up after the frame, when the bend has had its chance to run, so a renderer added
        // by it would be found here.
        kv::MeshRenderer* renderer = bare->getComponent<kv::MeshRenderer>();
        if (withRenderer) {
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->sharedMesh, nullptr);
        } else {
            EXPECT_EQ(renderer, nullptr) << "no renderer is added";
        }
        EXPECT_NE(neighbour->sharedMesh, shared) << "the neighbour is bent all the same";
        // `rotate` is not set in this scene: the component's default rotation has to lift the
        // plane by more than 0.5.
        EXPECT_GT(neighbour->sharedMesh->bounds().size().y, 0.5f);
    }
}

}  // namespace

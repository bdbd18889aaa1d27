// Coarser builds: small solids left out, thin boxes as cards, bevels squared, round solids with
// fewer sides, and the scope that hands a detail to every builder made inside it.
#include <gtest/gtest.h>

#include <functional>

#include "content/mesh_builder.h"
#include "content/support/mesh_checks.h"

namespace {

using content::Detail;
using content::MeshBuilder;

// Triangle counts are exact, so a change in how a primitive is cut into triangles shows up here
// even if its shape stays the same.
struct Case {
    const char* name;
    Detail detail;
    std::function<void(MeshBuilder&)> build;
    size_t triangles;
};

const Case kCases[] = {
    {"bevelled box in full",
     {},
     [](MeshBuilder& b) {
         // Two triangles for each of six faces and twelve bevel strips, and one for each of eight
         // corners: 12 + 24 + 8.
         b.box({0, 0, 0}, {1, 1, 1}, 0.05f);
     },
     44},
    {"bevel under the size is squared",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.box({0, 0, 0}, {1, 1, 1}, 0.05f);
     },
     12},
    {"bevel over the size stays",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.box({0, 0, 0}, {1, 1, 1}, 0.2f);
     },
     44},
    {"rod under the size goes",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         // Two of the three sizes are under 0.1, so the length of 3 does not save it; the slab
         // below has only one small size and keeps its two broad faces.
         b.box({0, 0, 0}, {0.05f, 0.05f, 3});
     },
     0},
    {"slab under the size is a card",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.box({0, 0, 0}, {2, 2, 0.05f});
     },
     4},
    {"scaled down below the size",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         // Sizes are judged after the transform: the unit box ends up 0.05 wide.
         b.scale(glm::vec3(0.05f));
         b.box({0, 0, 0}, {1, 1, 1});
     },
     0},
    {"thin pole goes",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.cylinder({0, 0, 0}, 0.02f, 3.0f, 8);
     },
     0},
    {"flat disc stays",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         // Only the height is small here, and the solid stays whole, not a card: 16 triangles in
         // the wall and 8 in each end.
         b.cylinder({0, 0, 0}, 0.5f, 0.02f, 8);
     },
     32},
    {"small ball goes",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.sphere({0, 0, 0}, glm::vec3(0.04f), 1);
     },
     0},
    {"thin cord goes",
     {.minFeature = 0.1f},
     [](MeshBuilder& b) {
         b.tube({{0, 0, 0}, {0, 0, 5}}, 0.02f, 6);
     },
     0},
    {"cylinder sides capped",
     {.maxSides = 8},
     [](MeshBuilder& b) {
         // Each side costs four triangles, two in the wall and one at each end, so a cap of 8
         // gives 32.
         b.cylinder({0, 0, 0}, 1.0f, 1.0f, 20);
     },
     32},
    {"fewer sides asked than the cap",
     {.maxSides = 8},
     [](MeshBuilder& b) {
         b.cylinder({0, 0, 0}, 1.0f, 1.0f, 6);
     },
     24},
    {"lathe sides capped",
     {.maxSides = 10},
     [](MeshBuilder& b) {
         // Ten triangles for the base disc and twenty for the wall. The profile ends off the axis,
         // so the top is open, which meshProblems does not look for.
         b.lathe({{0, 0}, {1, 0}, {1, 1}}, 20);
     },
     30},
    {"sphere split less often",
     {.maxSphereDetail = 1},
     [](MeshBuilder& b) {
         // An icosahedron's 20 faces split once into four; the two splits asked for would give
         // 320.
         b.sphere({0, 0, 0}, glm::vec3(1.0f), 2);
     },
     80},
};

TEST(MeshDetail, CoarserBuildsLeaveOutWhatIsUnderTheirSizes) {
    for (const Case& c : kCases) {
        MeshBuilder b;
        b.detail(c.detail);
        c.build(b);
        const kv::MeshData m = b.take();
        EXPECT_EQ(m.triangleCount(), c.triangles) << c.name;
        // An empty mesh has no problems to report, so the cases that leave everything out pass
        // this as well.
        EXPECT_EQ(content_test::meshProblems(m), "") << c.name;
    }
}

TEST(MeshDetail, ACardKeepsItsBroadFacesFacingOut) {
    MeshBuilder b;
    b.detail({.minFeature = 0.1f});
    b.box({0, 0, 0}, {2, 0.05f, 2});
    const kv::MeshData m = b.take();
    ASSERT_EQ(m.triangleCount(), 4u);
    int up = 0, down = 0;
    for (const kv::Vertex& v : m.vertices) {
        if (v.normal.y > 0.99f && v.position.y > 0.0f) ++up;
        if (v.normal.y < -0.99f && v.position.y < 0.0f) ++down;
    }
    // Every vertex must belong to one of the two broad faces, so any side wall left in breaks the
    // sum. The position test also keeps the faces on their own sides of the middle.
    EXPECT_EQ(up + down, static_cast<int>(m.vertices.size()))
        << "only the top and the bottom, each facing out";
    // The sum above would also hold with one face missing, so both are checked.
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}

TEST(MeshDetail, AScopeHandsItsDetailToBuildersMadeInsideIt) {
    // A new builder on every call picks up the detail in force at that moment. With these flags
    // the cylinder is only a wall of two triangles a side, so half the count is the number of
    // sides.
    auto sides = [] {
        MeshBuilder b;
        b.cylinder({0, 0, 0}, 1.0f, 1.0f, 20, -1.0f, false, false, false);
        return b.triangleCount() / 2;
    };
    EXPECT_EQ(sides(), 20u);
    MeshBuilder before;
    {
        const content::DetailScope outer({.maxSides = 10});
        EXPECT_EQ(sides(), 10u);
        {
            const content::DetailScope inner({.maxSides = 5});
            EXPECT_EQ(sides(), 5u);
        }
        EXPECT_EQ(sides(), 10u) << "the outer scope is back";
        // Zero means no cap. This builder was made outside both scopes, and a detail is taken when
        // the builder is made, not when it is used.
        EXPECT_EQ(before.detail().maxSides, 0) << "a builder made before keeps its own";
    }
    EXPECT_EQ(sides(), 20u) << "in full again once the scope ends";
}

}  // namespace

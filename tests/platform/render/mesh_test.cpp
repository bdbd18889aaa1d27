// Mesh geometry without GL: bounds, building helpers, winding of the plain shapes, own copies.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/alloc_counter.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

// Compares axis by axis, so a failure names the component that is off, though it reports a line in
// this helper and not the caller's. eps is an absolute margin.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Bounds, TransformedBoxHoldsTheTurnedAndMovedCorners) {
    const Bounds b = Bounds::fromMinMax({-1, -2, -3}, {1, 2, 3});
    // The rotation is applied first and the move second. In the other order the centre would be
    // swung around the origin too and would not end at (10, 0, 5).
    const glm::mat4 m =
        glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 5}), glm::radians(90.0f), {0, 1, 0});
    const Bounds t = b.transformed(m);
    expectNear(t.center, {10, 0, 5});
    // A quarter turn about Y swaps the X and Z sizes: 2 x 4 x 6 becomes 6 x 4 x 2.
    expectNear(t.size(), {6, 4, 2});
    // A 45-degree turn widens the box to hold the corners.
    const Bounds d = Bounds::fromMinMax({-1, 0, -1}, {1, 0, 1})
                         .transformed(glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), {0, 1, 0}));
    // The corner (1, 0, 1) lands at x = cos 45 + sin 45 = 1.414, beyond the old extent of 1.
    EXPECT_NEAR(d.extents.x, std::sqrt(2.0f), 1e-4f);
}

TEST(Bounds, EncapsulateAndIntersect) {
    Bounds b = Bounds::fromMinMax({0, 0, 0}, {1, 1, 1});
    b.encapsulate(glm::vec3(3, -1, 0.5f));
    // The new point stretches X up to 3 and Y down to -1. Its z of 0.5 already lies within 0 to 1,
    // so that axis keeps its range.
    expectNear(b.min(), {0, -1, 0});
    expectNear(b.max(), {3, 1, 1});
    EXPECT_TRUE(b.contains({2, 0, 0.5f}));
    EXPECT_FALSE(b.contains({2, 0, 1.5f}));
    EXPECT_TRUE(b.intersects(Bounds::fromMinMax({2.9f, 0.9f, 0.9f}, {5, 5, 5})));
    // Y and Z overlap here, but a gap on one axis (3 against 3.1) is enough to keep two boxes
    // apart.
    EXPECT_FALSE(b.intersects(Bounds::fromMinMax({3.1f, 0, 0}, {5, 5, 5})));
}

// Every face must point out: the renderer culls the other side.
struct ShapeCase {
    const char* name;
    // A function and not a finished mesh, so the geometry is built when the test runs and not
    // while the cases are being registered.
    std::function<MeshData()> make;
    bool closed;  // faces also point away from the centre
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter; otherwise
// it would dump the bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeWinding : public ::testing::TestWithParam<ShapeCase> {};

// Takes the direction of a face from its index order alone, through the cross product of two
// edges, and compares it with the stored normals. A shape with wrong winding or with wrong normals
// fails.
TEST_P(ShapeWinding, FacesPointOutwards) {
    const MeshData m = GetParam().make();
    // Must stop the test on failure: the loop below reads three indices at a time and uses them
    // unchecked to reach the vertices.
    ASSERT_STREQ(m.validate(), "");
    ASSERT_GT(m.triangleCount(), 0u);
    const glm::vec3 centre = m.computeBounds().center;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle without area has no direction; its dot product would be about 0 and fail the
        // strict comparison.
        if (glm::length(n) < 1e-6f) continue;  // the poles of a sphere
        EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << GetParam().name << " face " << i / 3;
        // In a flat shape the middle of a face lies in the same plane as the centre, so this
        // product would be 0. That is why the plane and the quad are marked as not closed.
        if (GetParam().closed) {
            EXPECT_GT(glm::dot(n, (a.position + b.position + c.position) / 3.0f - centre), 0.0f)
                << GetParam().name << " face " << i / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, ShapeWinding,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                    return primitives::box({1, 2, 3});
                                },
                                true},
                      ShapeCase{"sphere", [] { return primitives::sphere(1.5f, 8); }, true},
                      ShapeCase{"plane", [] { return primitives::plane(4, 6, 3); }, false},
                      ShapeCase{"quad", [] { return primitives::quad(2, 1); }, false},
                      ShapeCase{
                          "mirrored box",
                          [] {
                              MeshData m;
                              // Mirroring one axis reverses the winding of a triangle, so this
                              // case passes only if append turns the index order back.
                              m.append(primitives::box({1, 1, 1}), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
                              return m;
                          },
                          true},
                      ShapeCase{"box with recomputed normals",
                                [] {
                                    MeshData m = primitives::box({2, 1, 1});
                                    m.recalculateNormals();
                                    return m;
                                },
                                true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so
        // "mirrored box" becomes "mirrored_box".
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST(MeshData, AppendMovesVerticesAndOffsetsIndices) {
    MeshData m = primitives::quad(1, 1);
    // The second quad's indices must be shifted by this count, or they would name the first quad's
    // vertices.
    const size_t before = m.vertices.size();
    m.append(primitives::quad(1, 1), glm::translate(glm::mat4(1.0f), {5, 0, 0}));
    ASSERT_EQ(m.vertices.size(), before * 2);
    EXPECT_EQ(m.indices[6], before);  // second quad's first index names its own first vertex
    expectNear(m.computeBounds().max(), {5.5f, 0.5f, 0});
}

TEST(MeshData, ValidateNamesWhatIsWrong) {
    struct Case {
        std::function<void(MeshData&)> spoil;
        std::string expected;
    } cases[] = {
        {[](MeshData&) {}, ""},
        {[](MeshData& m) { m.indices.pop_back(); }, "index count is not a multiple of 3"},
        {[](MeshData& m) { m.indices[4] = 99; }, "an index names a vertex that does not exist"},
        {[](MeshData& m) { m.vertices[1].position.y = std::nanf(""); },
         "a vertex position is not a finite number"},
    };
    for (const Case& c : cases) {
        // A fresh quad for each case, so one kind of damage cannot hide or cause the message of
        // the next.
        MeshData m = primitives::quad(1, 1);
        c.spoil(m);
        EXPECT_EQ(m.validate(), c.expected);
    }
}

TEST(Mesh, ChangesBumpTheVersionAndTheBounds) {
    const MeshPtr mesh = makeMesh(primitives::box({2, 2, 2}), "cube");
    const uint64_t v = mesh->version();
    // Edits go straight into the vertex data; markModified() then makes the version and the bounds
    // follow. Doubling the positions turns the size of 2 into 4.
    for (Vertex& vertex : mesh->editData().vertices) vertex.position *= 2.0f;
    mesh->markModified();
    EXPECT_GT(mesh->version(), v);
    expectNear(mesh->bounds().size(), {4, 4, 4});
    const MeshPtr copy = mesh->clone();
    // Emptying the copy would empty the original as well if clone() shared the vertex storage.
    copy->editData().vertices.clear();
    copy->markModified();
    EXPECT_FALSE(mesh->data().vertices.empty());
    EXPECT_EQ(copy->name(), "cube");
}

TEST(MeshRenderer, OwnCopiesLeaveTheSharedMeshAndMaterialAlone) {
    SceneFixture f;
    const MeshPtr shared = makeMesh(primitives::box({1, 1, 1}));
    const MaterialPtr sharedMaterial = makeMaterial({1, 0, 0, 1});
    auto* r = f.object("a")->addComponent<MeshRenderer>(shared, sharedMaterial);
    // The first call to mesh() gives the renderer a copy of its own, and later calls return that
    // same copy, so edits through it stay with this object.
    Mesh* own = r->mesh();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(r->mesh(), own) << "the copy is kept";
    own->editData().vertices.front().position = {9, 9, 9};
    own->markModified();
    EXPECT_NE(shared->data().vertices.front().position, glm::vec3(9, 9, 9));
    r->material()->setColor({0, 1, 0, 1});
    EXPECT_EQ(sharedMaterial->color(), glm::vec4(1, 0, 0, 1));

    // A mesh assigned later is copied again rather than edited in place.
    const MeshPtr other = makeMesh(primitives::quad(1, 1));
    r->sharedMesh = other;
    EXPECT_NE(r->mesh(), other.get());
}

TEST(Material, VectorsByNameAndNoAllocationOnUpdate) {
    Material m;
    EXPECT_EQ(m.getVector("_QOffset"), glm::vec4(0.0f));
    // An unset name reads as zero, so hasVector() is what tells it from a vector set to zero.
    EXPECT_FALSE(m.hasVector("_QOffset"));
    m.setVector("_QOffset", {1, 2, 0, 0});
    m.setVector("_Other", {5, 5, 5, 5});
    EXPECT_EQ(m.getVector("_QOffset"), glm::vec4(1, 2, 0, 0));
    // Counted after both names exist: adding a name may allocate, but overwriting one must not,
    // since this can happen every frame.
    const uint64_t before = heapAllocations();
    for (int i = 0; i < 100; ++i) m.setVector("_QOffset", {static_cast<float>(i), 0, 0, 0});
    EXPECT_EQ(heapAllocations(), before);
    EXPECT_EQ(m.getVector("_QOffset").x, 99.0f);
    // The hundred updates replaced one entry and added none.
    EXPECT_EQ(m.vectors().size(), 2u);
}

}  // namespace
}  // namespace kv::test

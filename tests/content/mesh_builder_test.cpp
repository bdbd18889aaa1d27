// The mesh builder: closed primitives face outwards under any transform, splitting keeps faces
// whole, and the polygon cutter handles concave outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/mesh_builder.h"
#include "content/support/mesh_checks.h"

namespace {

using content::MeshBuilder;
constexpr float kPi = 3.14159265f;

// The test only moves, turns and mirrors the shapes, none of which changes the size of a volume,
// so the expected figure is that of the untransformed shape.
struct Closed {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    double volume;     // of the ideal shape
    // A 32-sided polygon inscribed in a circle covers about 99.4 percent of it, which fits the
    // 0.02 given to the cylinders.
    double tolerance;  // relative: faceting makes curved shapes a little smaller
};

const Closed kClosed[] = {
    {"box",
     [](MeshBuilder& b) {
         b.box({1, 2, 3}, {2, 1, 4});
     },
     8.0, 1e-4},
    // A 2-cube less twelve edge wedges (b*b/2 by 2-2b) and eight corners (5/6 of b cubed).
    {"bevelledBox",
     [](MeshBuilder& b) {
         b.box({0, 0, 0}, {2, 2, 2}, 0.2f);
     },
     8.0 - 12 * 0.02 * 1.6 - 8 * 0.008 * 5.0 / 6.0, 1e-4},
    {"cylinder",
     [](MeshBuilder& b) {
         b.cylinder({0, 0, 0}, 1.0f, 2.0f, 32);
     },
     2.0 * kPi, 0.02},
    {"smoothFrustum",
     [](MeshBuilder& b) {
         // A frustum of height 1 between radii 1 and 0.5 holds pi / 3 * (1 + 0.5 + 0.25), or 7 /
         // 12 of pi.
         b.cylinder({0, 0, 0}, 1.0f, 1.0f, 32, 0.5f, true);
     },
     kPi * 7.0 / 12.0, 0.02},
    {"cone",
     [](MeshBuilder& b) {
         b.cone({0, 0, 0}, 1.0f, 3.0f, 32);
     },
     kPi, 0.02},
    {"sphere",
     [](MeshBuilder& b) {
         b.sphere({0, 0, 0}, glm::vec3(1.0f), 3);
     },
     4.0 / 3.0 * kPi, 0.03},
    {"smoothEllipsoid",
     [](MeshBuilder& b) {
         // The three sizes are half-axes: 4 / 3 * pi * 2 * 1 * 1 gives 8 / 3 of pi.
         b.sphere({0, 0, 0}, {2, 1, 1}, 3, true);
     },
     8.0 / 3.0 * kPi, 0.03},
    {"wedge",
     [](MeshBuilder& b) {
         // Half of the 2 by 1 by 3 block around it.
         b.wedge({0, 0, 0}, {2, 1, 3});
     },
     3.0, 1e-4},
    {"extrudedL",
     [](MeshBuilder& b) {
         b.extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.0f, 1.0f);
     },
     3.0, 1e-4},
    {"clockwiseBevelledExtrusion",
     // Straight walls over 0.8 of the depth and two square frustums of 0.1 from side 2 to side 1.8.
     [](MeshBuilder& b) {
         // Listed clockwise, unlike the L above, so faces must come out right for either winding
         // of the outline.
         b.extrude({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 0.0f, 1.0f, 0.1f);
     },
     3.2 + 2.0 * 0.1 / 3.0 * (4.0 + 3.24 + 3.6), 1e-4},
    {"latheCup",
     [](MeshBuilder& b) {
         // The profile starts and ends on the axis, so turning it closes the solid: a cylinder of
         // radius 1 and height 1.
         b.lathe({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 48);
     },
     kPi, 0.01},
    {"tube",
     [](MeshBuilder& b) {
         // The centre line is 2 + sqrt(2) long and the section pi * 0.2 * 0.2. An inscribed
         // 24-sided section alone loses about 1 percent.
         b.tube({{0, 0, 0}, {0, 0, 2}, {0, 1, 3}}, 0.2f, 24);
     },
     kPi * 0.04 * (2.0 + std::sqrt(2.0)), 0.08},
};

class ClosedShape : public ::testing::TestWithParam<Closed> {};

// The signed volume is positive only if the faces point outwards, so comparing it with a positive
// figure checks size and facing at once; a shape turned inside out would give the negative of its
// volume. Standing the shape away from the origin matters too: the sum is independent of position
// only for a closed surface, so a missing face shifts the result.
TEST_P(ClosedShape, EnclosesItsVolumeFacingOutwards) {
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        MeshBuilder b;
        // The transform is set before the shape is built, because it applies to what is added
        // after it.
        b.translate({5, -2, 1});
        b.rotate(37.0f, {1, 1, 0});
        if (mirrored) b.scale({-1, 1, 1});  // a mirror must not turn the faces inside out
        GetParam().build(b);
        const kv::MeshData m = b.take();
        EXPECT_EQ(content_test::meshProblems(m), "") << (mirrored ? "mirrored" : "");
        EXPECT_NEAR(content_test::signedVolume(m), GetParam().volume,
                    GetParam().volume * GetParam().tolerance)
            << (mirrored ? "mirrored" : "");
    }
}

// Each name becomes part of a test name, so entries in the table need unique names of letters,
// digits and underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Primitives, ClosedShape, ::testing::ValuesIn(kClosed),
                         [](const ::testing::TestParamInfo<Closed>& info) {
                             return std::string(info.param.name);
                         });

TEST(MeshBuilder, MaxEdgeSplitsLongFacesWithoutChangingTheirArea) {
    MeshBuilder b;
    b.maxEdge(2.0f);
    b.floor(0.0f, 0.0f, 3.0f, 10.0f, 0.0f);
    const kv::MeshData m = b.take();
    // A side of 3 needs two pieces to stay within 2 and a side of 10 needs five, with two
    // triangles in each cell: 20.
    EXPECT_EQ(m.triangleCount(), 2u * 2u * 5u);
    double area = 0.0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, c = m.vertices[m.indices[t + 1]].position,
                        d = m.vertices[m.indices[t + 2]].position;
        area += 0.5 * glm::length(glm::cross(c - a, d - a));
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = m.vertices[m.indices[t + k]].position,
                            q = m.vertices[m.indices[t + (k + 1) % 3]].position;
            // The limit holds for the sides of a cell, not its diagonal: a 1.5 by 2 cell has a
            // diagonal of 2.5.
            EXPECT_LE(glm::length(p - q), std::sqrt(1.5f * 1.5f + 2.0f * 2.0f) + 1e-4f);
        }
        EXPECT_GT(m.vertices[m.indices[t]].normal.y, 0.999f);
    }
    EXPECT_NEAR(area, 30.0, 1e-3);
    // A bevelled box split the same way stays closed.
    MeshBuilder box;
    box.maxEdge(1.0f);
    box.box({0, 0, 0}, {1.5f, 4.0f, 7.0f}, 0.1f);
    const kv::MeshData bm = box.take();
    // 44 is the count of a bevelled box that is not split.
    EXPECT_GT(bm.triangleCount(), 44u);
    // The full box is 1.5 * 4 * 7 = 42. Each direction has four edges, shortened by 0.1 at both
    // ends, that lose a wedge of 0.1 * 0.1 / 2 = 0.005 in section; the eight corners lose 5 / 6 of
    // 0.001 each.
    EXPECT_NEAR(content_test::signedVolume(bm), 42.0 - 4 * (1.3 + 3.8 + 6.8) * 0.005 - 8 * 0.001 * 5.0 / 6.0,
                1e-3);
}

TEST(MeshBuilder, TransformStackRestoresAndColoursStickToTheirFaces) {
    MeshBuilder b;
    b.color(glm::vec4(1, 0, 0, 1));
    b.push();
    b.translate({10, 0, 0});
    b.box({0, 0, 0}, {1, 1, 1});
    b.pop();
    b.pop();  // one pop too many leaves the identity in place
    b.color(glm::vec3(0, 0, 1));
    b.box({0, 0, 0}, {1, 1, 1});
    const kv::MeshData m = b.take();
    // Each box has six faces with four vertices of their own, 24 in all. The loops below index up
    // to 47, so a wrong count has to stop the test here.
    ASSERT_EQ(m.vertices.size(), 48u);
    // Vertices keep the order of the calls, so the first 24 belong to the moved box, and the later
    // colour change must not repaint them.
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_NEAR(m.vertices[i].position.x, 10.0f, 0.5f + 1e-4f);
        EXPECT_EQ(m.vertices[i].color, glm::vec4(1, 0, 0, 1));
    }
    for (size_t i = 24; i < 48; ++i) {
        EXPECT_NEAR(m.vertices[i].position.x, 0.0f, 0.5f + 1e-4f);
        EXPECT_EQ(m.vertices[i].color, glm::vec4(0, 0, 1, 1));
    }
    EXPECT_EQ(b.triangleCount(), 0u) << "take() leaves the builder empty";
}

TEST(MeshBuilder, DegenerateInputIsDroppedNotEmitted) {
    MeshBuilder b;
    b.triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});         // collinear
    b.quad({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});  // a point
    b.cylinder({0, 0, 0}, 0.0f, 1.0f, 8, 0.0f);          // a line
    b.extrude({{0, 0}, {1, 0}}, 0.0f, 1.0f);             // not a polygon
    b.extrude({{0, 0}, {1, 0}, {0, 1}}, 1.0f, 0.0f);     // no depth
    b.tube({{0, 0, 0}}, 1.0f, 6);                        // one point
    // All the calls share one builder, so a triangle from any of them fails the test without
    // telling which.
    EXPECT_EQ(b.take().triangleCount(), 0u);
}

TEST(Triangulate, CutsConcaveOutlinesIntoTrianglesCoveringTheirArea) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> outline;
        float area;
    };
    std::vector<glm::vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Tips at radius 1 alternate with inner corners at 0.4, anticlockwise from the top, so
        // every second corner is concave.
        const float a = kPi * 0.5f + kPi * i / 5.0f, r = i % 2 ? 0.4f : 1.0f;
        star.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    float starArea = 0.0f;
    for (size_t i = 0; i < star.size(); ++i) {
        const glm::vec2 p = star[i], q = star[(i + 1) % star.size()];
        // Shoelace sum, positive for this anticlockwise order: ten slices of 0.5 * 1 * 0.4 *
        // sin(36 degrees), about 1.18 together.
        starArea += 0.5f * (p.x * q.y - q.x * p.y);
    }
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 0.5f},
        {"ell", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f},
        {"star", star, starArea},
        {"comb",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         11.0f},
    };
    for (const Case& c : cases) {
        const auto tris = content::triangulate(c.outline);
        // An outline of n corners cuts into n - 2 triangles of three indices: the six-cornered ell
        // gives 12.
        ASSERT_EQ(tris.size(), 3 * (c.outline.size() - 2)) << c.name;
        float area = 0.0f;
        for (size_t t = 0; t < tris.size(); t += 3) {
            const glm::vec2 a = c.outline[tris[t]], b = c.outline[tris[t + 1]], d = c.outline[tris[t + 2]];
            // Checked for each piece, since in the sum alone a flipped triangle could cancel an
            // overlap.
            const float signedArea = 0.5f * ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
            EXPECT_GT(signedArea, 0.0f) << c.name << ": every piece keeps the outline's winding";
            area += signedArea;
        }
        EXPECT_NEAR(area, c.area, 1e-4f) << c.name;
    }
    EXPECT_TRUE(content::triangulate({{0, 0}, {1, 1}}).empty());
}

}  // namespace

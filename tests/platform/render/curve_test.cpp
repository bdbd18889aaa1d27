// The world shader's bend: the CPU reference against the picture the GPU draws, and its rules.
#include <gtest/gtest.h>

#include "platform/render/curve.h"
#include "platform/render/render_system.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

TEST(CurveReference, BendGrowsWithTheSquareOfTheDepthAhead) {
    const glm::vec2 q(-20.0f, -10.0f);
    EXPECT_EQ(bendViewPosition({1, 2, 0}, q), glm::vec3(1, 2, 0)) << "at the camera";
    EXPECT_EQ(bendViewPosition({1, 2, -50}, q), glm::vec3(1, 2, -50)) << "behind the camera";
    const glm::vec3 at100 = bendViewPosition({1, 2, kCurveDistance}, q);
    EXPECT_FLOAT_EQ(at100.x, 1 - 20.0f);
    EXPECT_FLOAT_EQ(at100.y, 2 - 10.0f);
    const glm::vec3 at200 = bendViewPosition({0, 0, 2 * kCurveDistance}, q);
    EXPECT_FLOAT_EQ(at200.x, -80.0f);
    EXPECT_FLOAT_EQ(at200.z, 2 * kCurveDistance) << "depth is kept";
    EXPECT_EQ(bendViewPosition({3, 4, 70}, {0, 0}), glm::vec3(3, 4, 70)) << "no offset, no bend";
}

TEST(CurveReference, WorldBendFollowsTheCamera) {
    SceneFixture f;
    const glm::vec3 target(100, 0, 0);
    Camera* cam = f.camera({0, 0, 0}, &target);  // looks along +X: its right is -Z
    const glm::vec3 bent = bendWorldPosition({100, 0, 0}, cam->viewMatrix(), {10, 0});
    EXPECT_NEAR(bent.x, 100.0f, 1e-3f);
    EXPECT_NEAR(bent.z, -10.0f, 1e-3f) << "a sideways bend moves the point to the camera's right";
}

struct GpuCase {
    glm::vec2 q;
    glm::vec3 point;
};

void PrintTo(const GpuCase& c, std::ostream* os) {
    *os << "q(" << c.q.x << "," << c.q.y << ") at (" << c.point.x << "," << c.point.y << "," << c.point.z
        << ")";
}

class CurveOnGpu : public ::testing::TestWithParam<GpuCase> {};

// A small white marker drawn by the bent shader on black: the centre of its pixels must sit where
// the CPU reference puts the bent point, within one pixel.
TEST_P(CurveOnGpu, MarkerLandsWhereTheReferenceSays) {
    KV_REQUIRE_WINDOW(window);
    SceneFixture f;
    const glm::vec3 target(0, -2, 60);
    Camera* cam = f.camera({0, 6, -4}, &target);
    cam->backgroundColor = {0, 0, 0, 1};
    const MaterialPtr world = makeMaterial({1, 1, 1, 1}, Shader::WorldUnlit);
    world->setDoubleSided(true);
    world->setVector("_QOffset", glm::vec4(GetParam().q, 0, 0));
    const glm::vec3 p = GetParam().point;
    f.object("Marker", p)
        ->addComponent<MeshRenderer>(makeMesh(primitives::box({0.25f, 0.25f, 0.25f})), world);

    RenderSystem renderer;
    renderer.drawFrame(f.engine);
    const Pixels image = readFramebuffer(window->width(), window->height());

    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).r > 128) sx += x + 0.5, sy += y + 0.5, ++count;
    ASSERT_GT(count, 0) << "the marker was not drawn (or was culled)";
    const glm::vec2 gpu(sx / count, image.height - sy / count);  // back to y up

    const glm::vec3 expected = cam->worldToScreenPoint(bendWorldPosition(p, cam->viewMatrix(), GetParam().q));
    EXPECT_NEAR(gpu.x, expected.x, 1.0);
    EXPECT_NEAR(gpu.y, expected.y, 1.0);
    if (GetParam().q != glm::vec2(0.0f)) {
        // The bend is really there: the unbent point is well away from the drawn one.
        const glm::vec3 straight = cam->worldToScreenPoint(p);
        EXPECT_GT(glm::length(glm::vec2(straight) - gpu), 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, CurveOnGpu,
                         ::testing::Values(GpuCase{{0, 0}, {1, 0, 30}}, GpuCase{{-20, -10}, {0, 0, 40}},
                                           GpuCase{{20, -10}, {2, 0, 55}}, GpuCase{{20, -10}, {-3, 1, 25}},
                                           GpuCase{{-20, -10}, {4, 0, 70}}, GpuCase{{5, 8}, {0, -1, 50}}));

TEST(CurveOnGpuCulling, ABentObjectOutsideTheStraightViewIsStillDrawn) {
    KV_REQUIRE_WINDOW(window);
    SceneFixture f;
    Camera* cam = f.camera({0, 0, 0});
    cam->backgroundColor = {0, 0, 0, 1};
    const MaterialPtr world = makeMaterial({1, 1, 1, 1}, Shader::WorldUnlit);
    world->setVector("_QOffset", {-40, 0, 0, 0});
    // Unbent it is far to the right of the view; the bend pulls it 40 units left, into view.
    MeshRenderer* r = f.object("Far", {120, 0, 100})
                          ->addComponent<MeshRenderer>(makeMesh(primitives::box({6, 6, 6})), world);
    EXPECT_FALSE(r->isVisible()) << "visibility is the plain frustum test";
    RenderSystem renderer;
    renderer.drawFrame(f.engine);
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_EQ(renderer.stats().culled, 0);
}

}  // namespace
}  // namespace kv::test
